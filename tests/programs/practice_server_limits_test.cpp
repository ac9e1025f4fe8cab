// The practice server holds up against clients that misbehave: undecodable messages,
// silence, too many connections, output nobody reads, a crowd and a flood. Each of them
// costs only its own session, with a line saying which and why; the others are served.
#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <functional>

#include "tests/programs/practice_client.h"

namespace {

using namespace practice_test;
using PracticeLimitsTest = PracticeServerFixture;
using Bytes = std::vector<uint8_t>;

// The request codes the tests send, and the result code that a served version check answers with.
constexpr int kCheckVersion = 201001, kEnterGame = 200110, kResultOk = 10;

// A filter stage: its header, then its data.
Bytes Stage(int flags, int inputLength, const Bytes& data) {
  // The header is zeroed, then flags go at offset 0, the declared input length at 4 and the data
  // size at 16, with the data following it; Stage(0x100, 100, 32 bytes) thus claims 100 bytes of
  // input over only 32.
  Bytes bytes(sizeof(KrnStageHeader), 0);
  KrnStore32(&bytes[0], static_cast<uint32_t>(flags));
  KrnStore32(&bytes[4], static_cast<uint32_t>(inputLength));
  KrnStore32(&bytes[16], static_cast<uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// The records of a message whose one chunk holds this data.
Bytes OneChunk(Client& client, const Bytes& data) {
  // The chunk is a 4-byte size word followed by the data, so 40 bytes of data make a 44-byte
  // chunk; the client then wraps it in records of one message that waits for a reply.
  CKrnBuffer chunks;
  uint8_t word[4];
  KrnStore32(word, static_cast<uint32_t>(data.size()));
  chunks.Append(word, 4);
  chunks.Append(data.data(), data.size());
  return client.RecordsOfChunks(chunks, true);
}

// Spins on `done` with no sleep until it is true or kReadTimeoutSeconds pass, and tells which; a
// caller that needs pacing must supply it inside `done`.
template <class Done>
bool WaitUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kReadTimeoutSeconds);
  while (!done())
    if (std::chrono::steady_clock::now() > end) return false;
  return true;
}

// Each connection keeps its own record sequence: a's second ask gets 2 while b's first still gets
// 1.
TEST_F(PracticeLimitsTest, RecordSequenceNumbersCountPerConnection) {
  Start(config_);
  Client a(server_->Port(), server_->Config()), b(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(a, kCheckVersion, {}).sequences, std::vector<int>{1});
  EXPECT_EQ(Ask(a, kCheckVersion, {}).sequences, std::vector<int>{2});
  EXPECT_EQ(Ask(b, kCheckVersion, {}).sequences, std::vector<int>{1});
  // A reply of two records counts on from the connection's last one.
  Received state = Ask(b, 201140, Bytes(32, 0));
  // b's first reply took 1, so the two records of the state reply take 2 and 3.
  EXPECT_EQ(state.sequences, (std::vector<int>{2, 3}));
}

// Each case builds its records through the bad client itself, because the records are made with
// that client's settings.
TEST_F(PracticeLimitsTest, AMessageThatCannotBeUnpackedClosesItsSession) {
  Start(config_);
  const std::string undecodable = "a message does not decode with the server's key";
  const struct {
    const char* name;
    std::function<Bytes(Client&)> records;
    std::string why;
  } cases[] = {
      {"unknown cipher", [](Client& c) { return OneChunk(c, Stage(0x200, 32, Bytes(32, 7))); }, undecodable},
      {"cipher input beyond its data", [](Client& c) { return OneChunk(c, Stage(0x100, 100, Bytes(32, 7))); },
       undecodable},
      {"bad deflate",
       [](Client& c) {
         // The inner stage declares 100 bytes of input over the case's eight bytes; the outer
         // stage, with no flags, declares the inner stage's whole size as its input.
         const Bytes inner = Stage(0x400, 100, {0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4});
         return OneChunk(c, Stage(0, static_cast<int>(inner.size()), inner));
       },
       undecodable},
      {"a message's second fragment without its first",
       [](Client& c) {
         // Fragment 2, marked last, of message 1 arrives with no fragment 1 before it.
         KrnRecordHeader header{};
         header.nType = kKrnRecordTypeMessage;
         header.nSequence = 1;
         header.nMessageId = 1;
         header.nFragment = 2;
         header.nLast = 1;
         header.nReplyWanted = 1;
         CKrnBuffer wire;
         // The data of a correctly built version request, from kKrnRecordDataAt on, is re-wrapped
         // under the header above.
         const Bytes chunk = c.Records(kCheckVersion, {}, true);
         BuildRecord(chunk.data() + kKrnRecordDataAt, static_cast<int>(chunk.size()) - kKrnRecordDataAt, header, true,
                     wire);
         return Bytes(wire.Data(), wire.Data() + wire.Size());
       },
       "message fragments out of order"},
  };
  // Each case opens a bad session and then a good one, so the bad sessions are numbered 1, 3, 5
  // and 7.
  int session = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client bad(server_->Port(), server_->Config());
    bad.Send(c.records(bad));
    bad.ExpectReply(1);
    EXPECT_TRUE(bad.WaitClosed());  // the link goes: the client does not wait for a reply
    EXPECT_TRUE(RecordHas("session=" + std::to_string(session + 1) + " closed: " + c.why)) << RecordText();
    Client good(server_->Port(), server_->Config());
    // After every refusal a new client is still answered.
    EXPECT_EQ(Ask(good, kCheckVersion, {}).code, kResultOk);
    session += 2;
  }
}

// Another program's greeting, of the right length or not, costs only its own session.
TEST_F(PracticeLimitsTest, AWrongHelloClosesItsSession) {
  Start(config_);
  Bytes otherText = GameHello();
  // Byte 4 lies inside the greeting's text, so the length stays right and only the text differs.
  otherText[4] = 'J';
  Bytes noZero = GameHello();
  // The last byte, which the case names as the closing zero, is overwritten.
  noZero.back() = '!';
  const struct {
    const char* name;
    Bytes hello;
    std::string why;
  } cases[] = {
      {"another text", otherText, "a wrong hello"},
      {"no closing zero", noZero, "a wrong hello"},
      {"nothing", Bytes(4, 0), "a wrong hello"},
      {"too long", Bytes{0xe9, 0x03, 0, 0}, "a hello of a wrong length (1001)"},
  };
  // Only bad clients connect inside the loop, so their sessions run 1 to 4, and the good client
  // comes after.
  int session = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A client built on a bare connection sends no hello, which lets each case send its own.
    Client bad(Connected{ConnectTo(server_->Port())}, server_->Config());
    bad.Send(c.hello);
    EXPECT_TRUE(bad.WaitClosed());
    EXPECT_TRUE(RecordHas("session=" + std::to_string(++session) + " closed: " + c.why + "\n")) << RecordText();
  }
  Client good(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(good, kCheckVersion, {}).code, kResultOk);
}

TEST_F(PracticeLimitsTest, RefusedRequestsAreLoggedWithTheSessionAndWhy) {
  Start(config_);
  Client c(server_->Port(), server_->Config());
  // An unknown code is answered 10000; an enter body of 12 bytes instead of 208 is refused with
  // 1010, and each refusal leaves a log line.
  EXPECT_EQ(Ask(c, 999, {}).code, 10000);
  EXPECT_EQ(Ask(c, kEnterGame, Bytes(12, 1)).code, 1010);
  EXPECT_TRUE(RecordHas("session=1 refused: request code 999 is unknown: answered 10000\n")) << RecordText();
  EXPECT_TRUE(RecordHas("session=1 refused: an enter request of 12 bytes (208 expected)\n")) << RecordText();
}

TEST_F(PracticeLimitsTest, SilentClientsAndHalfRecordsTimeOutWhileOthersPlay) {
  // The hello must come within 300 ms, and a session that has said hello is closed after 600 ms
  // with nothing received.
  config_.helloTimeoutMs = 300;
  config_.idleTimeoutMs = 600;
  Start(config_);
  Client silent(Connected{ConnectTo(server_->Port())}, server_->Config());  // no hello
  Client quiet(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(quiet, kCheckVersion, {}).code, kResultOk);
  Client half(server_->Port(), server_->Config());
  const Bytes records = half.Records(kCheckVersion, {}, true);
  // Only the first half of the request's records is sent, so session 3 has received something but
  // never a whole request.
  half.Send(Bytes(records.begin(), records.begin() + records.size() / 2));

  // A client that keeps asking is served all along.
  std::atomic<bool> done{false};
  int answers = 0, wrong = 0;
  Client busy(server_->Port(), server_->Config());
  // The busy session keeps asking on its own thread; each reply is counted as right or wrong until
  // `done` is set.
  std::thread player([&] {
    while (!done) (Ask(busy, kCheckVersion, {}).code == kResultOk ? answers : wrong)++;
  });
  EXPECT_TRUE(silent.WaitClosed());
  EXPECT_TRUE(quiet.WaitClosed());
  EXPECT_TRUE(half.WaitClosed());
  // `done` is set only once all three quiet sessions have closed, so the busy one asked through
  // every timeout.
  done = true;
  player.join();
  EXPECT_GT(answers, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(RecordHas("session=1 closed: no hello within 300 ms\n")) << RecordText();
  EXPECT_TRUE(RecordHas("session=2 closed: nothing received for 600 ms\n")) << RecordText();
  EXPECT_TRUE(RecordHas("session=3 closed: nothing received for 600 ms\n")) << RecordText();
  EXPECT_FALSE(RecordHas("session=4 closed")) << RecordText();
}

TEST_F(PracticeLimitsTest, ConnectionsBeyondTheCapAreRefusedAndTheRestPlayOn) {
  // Two sessions at most, so a third connection is closed as soon as it arrives.
  config_.maxSessions = 2;
  Start(config_);
  // Held by a pointer, so that it can be closed in the middle of the test by reset().
  auto a = std::make_unique<Client>(server_->Port(), server_->Config());
  Client b(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(*a, kCheckVersion, {}).code, kResultOk);
  EXPECT_EQ(Ask(b, kCheckVersion, {}).code, kResultOk);
  Client refused(server_->Port(), server_->Config());
  EXPECT_TRUE(refused.WaitClosed());
  // The log line is matched without a session number.
  EXPECT_TRUE(RecordHas(" refused: 2 sessions open, the most allowed\n")) << RecordText();
  EXPECT_EQ(Ask(b, kCheckVersion, {}).code, kResultOk);
  // A seat that leaves makes room.
  a.reset();
  // The server sees the close only some time later, so the next client waits for the count to fall
  // to 1; without that wait it could be refused.
  EXPECT_TRUE(WaitUntil([&] { return Command("sessions") == "1"; }));
  Client next(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(next, kCheckVersion, {}).code, kResultOk);
}

TEST_F(PracticeLimitsTest, AClientThatNeverReadsIsClosedAtTheOutputCap) {
  config_.maxUnsentBytes = 64 * 1024;
  Start(config_);
  // A small receive window, so that the output stays with the server.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int window = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
  const sockaddr_in address = Loopback(server_->Port());
  ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  Client hog(Connected{fd}, server_->Config());
  hog.Send(GameHello());
  EXPECT_EQ(Ask(hog, kCheckVersion, {}).code, kResultOk);
  // Each notice carries 60000 bytes, so two that go unread already pass the 65536-byte cap once
  // the socket buffers are full.
  const std::string notify = "notify 211110 " + ToHex(Bytes(60000, 0x5a));
  // Far more than the kernel's buffers hold; the server must give up well before.
  for (int i = 0; i < 1000 && !RecordHas("session=1 closed: "); ++i) ASSERT_EQ(Command(notify), "ok");
  EXPECT_TRUE(RecordHas("more than 65536: the client does not read\n")) << RecordText();
  Client other(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(other, kCheckVersion, {}).code, kResultOk);
}

TEST_F(PracticeLimitsTest, ACrowdOf200ConnectingAtOnceIsServed) {
  constexpr int kCrowd = 200;
  // The server is not serving yet; Serve() below begins only once all 200 connections are made.
  Start(config_, false);
  // They all connect before the server takes any: the listen backlog holds them.
  std::vector<pollfd> connecting;
  for (int i = 0; i < kCrowd; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // A non-blocking connect lets all 200 be in flight at once.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    const sockaddr_in address = Loopback(server_->Port());
    connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    connecting.push_back({fd, POLLOUT, 0});
  }
  int connected = 0;
  // Each pass polls for up to 50 ms, which paces WaitUntil's loop, and counts again from zero the
  // sockets that are writable with no pending error.
  WaitUntil([&] {
    poll(connecting.data(), connecting.size(), 50);
    connected = 0;
    for (const pollfd& p : connecting) {
      int error = -1;
      socklen_t size = sizeof error;
      getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      connected += (p.revents & POLLOUT) && error == 0;
    }
    return connected == kCrowd;
  });
  // WaitUntil's result is ignored, so the count is checked here.
  ASSERT_EQ(connected, kCrowd);
  std::vector<std::unique_ptr<Client>> crowd;
  for (const pollfd& p : connecting) {
    // Each socket goes back to blocking before a Client wraps it.
    fcntl(p.fd, F_SETFL, 0);
    crowd.push_back(std::make_unique<Client>(Connected{p.fd}, server_->Config()));
    crowd.back()->Send(GameHello());
    // The hello and a request are queued on every socket before the server accepts any of them.
    crowd.back()->Request(kCheckVersion, {}, true);
  }
  Serve();
  int served = 0;
  for (auto& c : crowd) {
    c->ExpectReply();
    served += c->Next().code == kResultOk;
  }
  EXPECT_EQ(served, kCrowd);
}

TEST_F(PracticeLimitsTest, TenThousandRequestsInABurstAreAllAnsweredAndOthersServed) {
  constexpr int kBurst = 10000;
  Start(config_);
  Client flood(server_->Port(), server_->Config());
  int answered = 0;
  // Replies must come back with ids 1 to 10000 in order; the first wrong code or id stops the
  // count.
  std::thread reader([&] {
    for (int id = 1; id <= kBurst; ++id) {
      flood.ExpectReply(id);
      const Received r = flood.Next();
      if (r.code != kResultOk || r.id != id) break;
      ++answered;
    }
  });
  // A separate sender thread writes the burst without waiting for replies, so the requests pile up
  // at the server.
  std::thread sender([&] {
    for (int i = 0; i < kBurst; ++i) flood.Request(kCheckVersion, {}, true);
  });
  Client other(server_->Port(), server_->Config());
  // Asked while the burst is running, and again after it.
  EXPECT_EQ(Ask(other, kCheckVersion, {}).code, kResultOk);
  sender.join();
  reader.join();
  EXPECT_EQ(answered, kBurst);
  EXPECT_EQ(Ask(other, kCheckVersion, {}).code, kResultOk);
}

}  // namespace
