// The practice server end to end over loopback: the hello, the session requests and their
// replies, notifications on command and the record of decoded requests.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tools/practice_server/session_protocol.h"

namespace {

int ConnectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

bool ReadExactly(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t got = recv(fd, p, n, 0);
    if (got <= 0) return false;
    p += got, n -= static_cast<size_t>(got);
  }
  return true;
}

struct Received {
  int type = 0, id = 0, code = 0;
  std::vector<uint8_t> payload;
};

// A client as the game speaks: hello, then AES-encrypted messages in records.
class Client : IKrnRecordSink {
 public:
  Client(int port, const PracticeConfig& config) : fd_(ConnectTo(port)), key_(config.key) {
    std::vector<uint8_t> hello(4);
    KrnStore32(hello.data(), 21);
    hello.insert(hello.end(), "Hello! Quendaltrove.", "Hello! Quendaltrove." + 21);
    send(fd_, hello.data(), hello.size(), 0);
  }
  ~Client() { close(fd_); }
  void Request(int code, const std::vector<uint8_t>& body, bool wait) {
    KrnMessage m{};
    KrnStore32(m.header + 4, static_cast<uint32_t>(code));
    m.nLength = static_cast<int32_t>(body.size());
    m.pPayload = const_cast<uint8_t*>(body.data());
    CKrnBuffer chunks, wire;
    ASSERT_TRUE(EncodeMessage(m, Params(), kKrnMaxChunk, chunks));
    ASSERT_GT(ComposeRecords(chunks, {kKrnRecordTypeMessage, ++id_, wait ? 1 : 0, true}, sequence_, wire), 0);
    send(fd_, wire.Data(), wire.Size(), 0);
  }
  // Reads records until one message or reply is complete.
  Received Next() {
    got_ = false;
    while (!got_) {
      uint8_t word[4];
      if (!ReadExactly(fd_, word, 4)) return {};
      std::vector<uint8_t> record(word, word + 4);
      record.resize(4 + static_cast<size_t>(KrnLoad32(word)));
      if (!ReadExactly(fd_, record.data() + 4, record.size() - 4)) return {};
      if (reader_.Feed(record.data(), record.size(), *this) != KrnLinkError::kNone) return {};
    }
    return last_;
  }
  void ExpectReply() { reader_.ExpectReply(id_); }

 private:
  KrnFilterParams Params() const { return {key_.data(), 128, kKrnCipherAes, 0}; }
  bool Take(int type, const uint8_t* data, size_t length) {
    KrnTransportHeader* h;
    KrnMessage* m;
    if (!UnpackMessage(data, length, &h, &m, Params(), kKrnMaxChunk)) return false;
    last_ = {type, h->nMessageId, KrnLoad32(m->header + 4),
             std::vector<uint8_t>(m->pPayload, m->pPayload + m->nLength)};
    FreeNetEvent(h, m);
    got_ = true;
    return true;
  }
  bool OnMessageData(const uint8_t* d, size_t n) override { return Take(kKrnRecordTypeMessage, d, n); }
  bool OnReplyData(const uint8_t* d, size_t n) override { return Take(kKrnRecordTypeReply, d, n); }

  int fd_;
  std::vector<uint8_t> key_;
  int id_ = 0;
  std::atomic<int> sequence_{0};
  CKrnRecordReader reader_;
  Received last_;
  bool got_ = false;
};

class PracticeServerTest : public ::testing::Test {
 protected:
  void Start(PracticeConfig config) {
    FromHex("9e4c7a21d85f03b6e2a94c17f0b58d3e", &config.key);
    config.recordPath = record_;
    config.controlPort = 0;
    std::remove(record_.c_str());
    server_ = std::make_unique<PracticeServer>(config);
    server_->AddHandler(std::make_unique<SessionProtocol>());
    ASSERT_TRUE(server_->Listen());
    thread_ = std::thread([this] {
      while (server_->Poll(20) && !stop_) {
      }
    });
  }
  void TearDown() override {
    if (control_ >= 0) close(control_);
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // The reply to a synchronous request.
  Received Ask(Client& c, int code, const std::vector<uint8_t>& body) {
    c.Request(code, body, true);
    c.ExpectReply();
    return c.Next();
  }
  // A control command through the control port (the server's own thread runs it).
  std::string Command(const std::string& line) {
    if (control_ < 0) control_ = ConnectTo(server_->ControlPort());
    const std::string text = line + "\n";
    send(control_, text.data(), text.size(), 0);
    std::string answer;
    char c;
    while (recv(control_, &c, 1, 0) == 1 && c != '\n') answer += c;
    return answer;
  }
  std::string RecordText() {
    std::ifstream in(record_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  PracticeConfig config_;
  std::unique_ptr<PracticeServer> server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  int control_ = -1;
  std::string record_ = ::testing::TempDir() + "practice_record.txt";
};

TEST_F(PracticeServerTest, AnswersTheSessionRequests) {
  config_.versionMajor = 2;
  config_.versionMinor = 3;
  Start(config_);
  Client c(server_->Port(), server_->Config());
  Received version = Ask(c, 201001, {});
  EXPECT_EQ(version.type, kKrnRecordTypeReply);
  EXPECT_EQ(version.code, 10);
  ASSERT_EQ(version.payload.size(), 28u);
  EXPECT_EQ(KrnLoad32(version.payload.data()), 2);
  EXPECT_EQ(KrnLoad32(version.payload.data() + 4), 3);

  Received enter = Ask(c, 200110, std::vector<uint8_t>(208, 1));
  EXPECT_EQ(enter.code, 200500);
  EXPECT_TRUE(enter.payload.empty());
  EXPECT_EQ(Ask(c, 200110, std::vector<uint8_t>(12, 1)).code, 1010);  // not an enter record

  Received state = Ask(c, 201140, std::vector<uint8_t>(32, 0));
  EXPECT_EQ(state.code, 10);
  ASSERT_EQ(state.payload.size(), 5048u);
  EXPECT_EQ(KrnLoad32(state.payload.data() + 400), 100);
  EXPECT_EQ(Ask(c, 201130, std::vector<uint8_t>(32, 0)).code, 10100);  // no game running
  EXPECT_EQ(Ask(c, 999, {}).code, 10000);
}

TEST_F(PracticeServerTest, SettingsChangeTheAnswers) {
  Start(config_);
  EXPECT_EQ(Command("set running 1"), "ok");
  EXPECT_EQ(Command("set state 1"), "ok");
  EXPECT_EQ(Command("set nonsense 1"), "error");
  Client c(server_->Port(), server_->Config());
  EXPECT_EQ(Ask(c, 201130, std::vector<uint8_t>(32, 0)).code, 210030);
  EXPECT_EQ(Ask(c, 200110, std::vector<uint8_t>(208, 0)).payload.size(), 5048u);
}

TEST_F(PracticeServerTest, ChatGoesToEveryClientAndNotificationsOnCommand) {
  Start(config_);
  Client a(server_->Port(), server_->Config()), b(server_->Port(), server_->Config());
  Ask(a, 201001, {});  // both sessions are up before the chat
  Ask(b, 201001, {});
  std::vector<uint8_t> chat(128, 0);
  chat[48] = 'h';
  a.Request(201210, chat, false);
  for (Client* c : {&a, &b}) {
    Received r = c->Next();
    EXPECT_EQ(r.type, kKrnRecordTypeMessage);
    EXPECT_EQ(r.code, 201210);
    EXPECT_EQ(r.payload, chat);
  }
  EXPECT_EQ(Command("notify 211110 e9030000"), "ok");
  Received silver = b.Next();
  EXPECT_EQ(silver.code, 211110);
  EXPECT_EQ(KrnLoad32(silver.payload.data()), 1001);
  EXPECT_EQ(Command("notify 211110 e9z3"), "error");
}

TEST_F(PracticeServerTest, RecordsEveryDecodedRequest) {
  Start(config_);
  {
    Client c(server_->Port(), server_->Config());
    Ask(c, 201001, {});
    c.Request(201120, {1, 2, 3, 4}, false);
    Ask(c, 201001, {});  // the leave request was handled before this reply
  }
  const std::string text = RecordText();
  EXPECT_NE(text.find("session=1 hello=48656c6c6f21205175656e64616c74726f76652e00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("session=1 code=201001 wait=1 length=0 body=\n"), std::string::npos) << text;
  EXPECT_NE(text.find("session=1 code=201120 wait=0 length=4 body=01020304\n"), std::string::npos) << text;
}

TEST_F(PracticeServerTest, ClosesASessionWhoseMessagesDoNotDecode) {
  Start(config_);
  PracticeConfig otherKey = server_->Config();
  FromHex("00112233445566778899aabbccddeeff", &otherKey.key);
  Client wrong(server_->Port(), otherKey);
  wrong.Request(201001, {}, true);
  wrong.ExpectReply();
  EXPECT_EQ(wrong.Next().type, 0);  // the link closes: no reply, no waiting for one
  EXPECT_NE(RecordText().find("session=1 closed: a message does not decode with the server's key"), std::string::npos)
      << RecordText();
  Client right(server_->Port(), server_->Config());  // the server goes on serving others
  EXPECT_EQ(Ask(right, 201001, {}).code, 10);
}

}  // namespace
