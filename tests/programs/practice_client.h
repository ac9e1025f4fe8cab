// A client of the practice server as the game speaks (hello, then AES-encrypted messages
// in records) and a fixture that runs a server on its own thread with a control port and a
// record file: shared by the server's tests.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/practice_server/session_protocol.h"

namespace practice_test {
inline int ConnectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// false when the link closed or nothing came for 10 s.
inline bool ReadExactly(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    pollfd one{fd, POLLIN, 0};
    if (poll(&one, 1, 10000) <= 0) return false;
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
  // The next notification or reply: those that came while a reply was awaited first. A
  // type of 0 when the link closed or nothing came in time.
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
  void ExpectReply() { reader_.ExpectReply(id_); }
  // A request without waiting.
  void Post(int code, const std::vector<uint8_t>& body) { Request(code, body, false); }
  // A synchronous request and its reply.
  Received Ask(int code, const std::vector<uint8_t>& body) {
    Request(code, body, true);
    ExpectReply();
    return Reply();
  }

 private:
  // Reads records until one message or reply is complete.
  Received Read() {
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
  std::vector<Received> queued_;
};

class PracticeServerTest : public ::testing::Test {
 protected:
  // The handlers in front of the session protocol.
  virtual void AddHandlers(PracticeServer&) {}
  void Start(PracticeConfig config) {
    FromHex("9e4c7a21d85f03b6e2a94c17f0b58d3e", &config.key);
    config.recordPath = record_;
    config.controlPort = 0;
    std::remove(record_.c_str());
    server_ = std::make_unique<PracticeServer>(config);
    AddHandlers(*server_);
    server_->AddHandler(std::make_unique<SessionProtocol>());
    ASSERT_TRUE(server_->Listen());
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
  PracticeConfig config_;
  std::unique_ptr<PracticeServer> server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  int control_ = -1;
  // One record file per test.
  std::string record_ =
      ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_record.txt";
};

}  // namespace practice_test
