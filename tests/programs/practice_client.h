// A client of the practice server as the game speaks to it (the hello, then encrypted
// messages in records), and a fixture that runs the server on a thread of its own. Every
// wait is bounded: a socket read gives up after kReadTimeoutSeconds.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/game_hello.h"
#include "tools/practice_server/session_protocol.h"

namespace practice_test {

constexpr int kReadTimeoutSeconds = 10;

inline void BoundReads(int fd) {
  timeval bound{kReadTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
}

inline sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

inline int ConnectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  BoundReads(fd);
  return fd;
}

inline bool ReadExactly(int fd, uint8_t* p, size_t n) {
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
  std::vector<int> sequences;  // of its records
};

inline const std::vector<uint8_t>& GameHello() {
  static const std::vector<uint8_t> hello = [] {
    std::vector<uint8_t> bytes(4);
    KrnStore32(bytes.data(), kGameHelloLength);
    bytes.insert(bytes.end(), kGameHello, kGameHello + kGameHelloLength);
    return bytes;
  }();
  return hello;
}

// A socket that is connected already.
struct Connected {
  int fd;
};

class Client : IKrnRecordSink {
 public:
  // Connects and says hello, or takes a connected socket as it is.
  Client(int port, const PracticeConfig& config) : Client(Connected{ConnectTo(port)}, config) { Send(GameHello()); }
  Client(Connected socket, const PracticeConfig& config) : fd_(socket.fd), key_(config.key) { BoundReads(fd_); }
  ~Client() { close(fd_); }
  int Fd() const { return fd_; }
  void Send(const std::vector<uint8_t>& bytes) { send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // The records of a message as the game builds them.
  std::vector<uint8_t> Records(int code, const std::vector<uint8_t>& body, bool wait) {
    KrnMessage m{};
    KrnStore32(m.header + 4, static_cast<uint32_t>(code));
    m.nLength = static_cast<int32_t>(body.size());
    m.pPayload = const_cast<uint8_t*>(body.data());
    CKrnBuffer chunks;
    EXPECT_TRUE(EncodeMessage(m, Params(), kKrnMaxChunk, chunks));
    return RecordsOfChunks(chunks, wait);
  }
  // Records around a chunk stream that may not decode.
  std::vector<uint8_t> RecordsOfChunks(const CKrnBuffer& chunks, bool wait) {
    CKrnBuffer wire;
    EXPECT_GT(ComposeRecords(chunks, {kKrnRecordTypeMessage, ++id_, wait ? 1 : 0, true}, sequence_, wire), 0);
    return std::vector<uint8_t>(wire.Data(), wire.Data() + wire.Size());
  }
  void Request(int code, const std::vector<uint8_t>& body, bool wait) { Send(Records(code, body, wait)); }
  // The next notification or reply: those that came while a reply was awaited first.
  Received Next() {
    if (!queued_.empty()) {
      Received first = queued_.front();
      queued_.erase(queued_.begin());
      return first;
    }
    return Read();
  }
  // The reply awaited; notifications that come first are kept for Next.
  Received Reply() {
    for (;;) {
      Received r = Read();
      if (r.type != kKrnRecordTypeMessage) return r;
      queued_.push_back(r);
    }
  }
  // The next notification of the code, skipping others (at most 2000).
  Received NextOf(int code) {
    for (int i = 0; i < 2000; ++i) {
      Received r = Next();
      if (r.type == 0 || r.code == code) return r;
    }
    return {};
  }
  // A request without waiting.
  void Post(int code, const std::vector<uint8_t>& body) { Request(code, body, false); }
  // A synchronous request and its reply.
  Received Ask(int code, const std::vector<uint8_t>& body) {
    Request(code, body, true);
    ExpectReply();
    return Reply();
  }
  void ExpectReply() { reader_.ExpectReply(id_); }
  void ExpectReply(int id) { reader_.ExpectReply(id); }
  // The server closed the link (rather than the read timing out); what came before is skipped.
  bool WaitClosed() {
    uint8_t buffer[4096];
    for (;;) {
      const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
      if (got == 0 || (got < 0 && errno == ECONNRESET)) return true;
      if (got < 0) return false;
    }
  }

 private:
  // Reads records until one message or reply is complete; type 0 when the link closed or
  // nothing came in time.
  Received Read() {
    got_ = false;
    std::vector<int> sequences;
    while (!got_) {
      uint8_t word[4];
      if (!ReadExactly(fd_, word, 4)) return {};
      std::vector<uint8_t> record(word, word + 4);
      record.resize(4 + static_cast<size_t>(KrnLoad32(word)));
      if (!ReadExactly(fd_, record.data() + 4, record.size() - 4)) return {};
      sequences.push_back(KrnLoad32(record.data() + kKrnRecordHeaderAt + offsetof(KrnRecordHeader, nSequence)));
      if (reader_.Feed(record.data(), record.size(), *this) != KrnLinkError::kNone) return {};
    }
    last_.sequences = sequences;
    return last_;
  }
  KrnFilterParams Params() const { return {key_.data(), 128, kKrnCipherAes, 0}; }
  bool Take(int type, const uint8_t* data, size_t length) {
    KrnTransportHeader* h;
    KrnMessage* m;
    if (!UnpackMessage(data, length, &h, &m, Params(), kKrnMaxChunk)) return false;
    last_ = {
        type, h->nMessageId, KrnLoad32(m->header + 4), std::vector<uint8_t>(m->pPayload, m->pPayload + m->nLength), {}};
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
  std::vector<Received> queued_;
};

// The server with the session protocol, its record in the test's scratch folder.
class PracticeServerFixture : public ::testing::Test {
 protected:
  // The handlers in front of the session protocol.
  virtual void AddHandlers(PracticeServer&) {}
  // Listens; serves on its own thread unless told to wait for Serve().
  void Start(PracticeConfig config, bool serve = true) {
    FromHex("9e4c7a21d85f03b6e2a94c17f0b58d3e", &config.key);
    config.recordPath = record_;
    config.controlPort = 0;
    std::remove(record_.c_str());
    server_ = std::make_unique<PracticeServer>(config);
    AddHandlers(*server_);
    server_->AddHandler(std::make_unique<SessionProtocol>());
    ASSERT_TRUE(server_->Listen());
    if (serve) Serve();
  }
  void Serve() {
    thread_ = std::thread([this] {
      while (server_->Poll(20) && !stop_) {
      }
    });
  }
  void TearDown() override { StopServer(); }
  // The server's thread ends; its state may be read from the test's thread then.
  void StopServer() {
    if (control_ >= 0) close(control_);
    control_ = -1;
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // The reply to a synchronous request.
  Received Ask(Client& c, int code, const std::vector<uint8_t>& body) { return c.Ask(code, body); }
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
  bool RecordHas(const std::string& line) { return RecordText().find(line) != std::string::npos; }
  PracticeConfig config_;
  std::unique_ptr<PracticeServer> server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  int control_ = -1;
  // One record file per test.
  std::string record_ =
      ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_record.txt";
};

using PracticeServerTest = PracticeServerFixture;

}  // namespace practice_test
