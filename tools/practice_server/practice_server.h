// A practice game server for the table clients: speaks the record layer of the network
// library over plain POSIX sockets, answers the platform's session requests, sends
// notifications on command and records every request it decodes.
//
// Requests go to a chain of handlers; the session protocol is one of them, and a table
// model (the mahjong protocol) is plugged in later as another handler in front of it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/krn_message.h"
#include "net/krn_record_codec.h"

struct PracticeConfig {
  int port = 0;              // 0: any free port
  int controlPort = -1;      // -1: no control port; 0: any free port
  std::vector<uint8_t> key;  // 16 bytes, the game-connection key
  int versionMajor = 1, versionMinor = 0;
  bool enterWithState = false;  // the enter reply carries a table state
  int enterResult = 200500;
  bool gameRunning = false;
  // Chat, call and start notices go back to their sender too (a client shows its own at once).
  bool echoToActor = false;
  std::string recordPath;  // every decoded request, one line each; empty: none
  // Limits that keep one client from holding up the others (0: none).
  int helloTimeoutMs = 10000;           // from the connect to the whole hello
  int idleTimeoutMs = 30 * 60 * 1000;   // since the last byte from the client
  int maxSessions = 256;                // more connections are refused
  size_t maxUnsentBytes = 1024 * 1024;  // output a client has not read yet
};

class PracticeServer;

// One client connection.
struct PracticeSession {
  int fd = -1;
  int id = 0;
  bool greeted = false;  // the raw hello arrived
  std::string hello;
  CKrnRecordReader reader;
  std::vector<uint8_t> pending;  // bytes not yet sent
  int nextMessageId = 0;
  std::atomic<int> sequence{0};  // record sequence numbers count per connection
  std::chrono::steady_clock::time_point connected, lastInput;
  bool closing = false;
  bool left = false;                              // the handlers heard of the closing
  std::chrono::steady_clock::time_point closeBy;  // the link closes then unless the client reads on
};

struct PracticeRequest {
  int code = 0;
  int messageId = 0;
  bool replyWanted = false;
  std::vector<uint8_t> body;
};

struct PracticeReply {
  int result = 0;
  std::vector<uint8_t> payload;
  bool deferred = false;  // the handler answers later (PracticeServer::Reply)
};

// Answers requests; Handle returns false for a code it does not know.
class IRequestHandler {
 public:
  virtual ~IRequestHandler() = default;
  virtual bool Handle(PracticeServer& server, PracticeSession& session, const PracticeRequest& request,
                      PracticeReply* reply) = 0;
  // After every poll round: the handler's own deadlines.
  virtual void OnTick(PracticeServer&) {}
  // The session's link is about to close.
  virtual void OnClosing(PracticeServer&, PracticeSession&) {}
  // A control command; false when the handler does not know it.
  virtual bool OnCommand(PracticeServer&, const std::string&, std::string*) { return false; }
};

class PracticeServer {
 public:
  explicit PracticeServer(PracticeConfig config);
  ~PracticeServer();

  // false with Error() naming the port and the reason
  bool Listen();
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  int ControlPort() const { return controlPort_; }
  // Handlers are asked in the order they were added.
  void AddHandler(std::unique_ptr<IRequestHandler> handler) { handlers_.push_back(std::move(handler)); }
  // One round of poll (up to timeoutMs); false once the server was told to stop.
  bool Poll(int timeoutMs);
  void Stop() { running_ = false; }

  // A notification to one session or to all (null).
  void Notify(PracticeSession* session, int code, const std::vector<uint8_t>& payload);
  // A control command line ("notify <code> <hex payload>", "drop", "quit", "set ..."); the
  // answer goes back to the control client.
  std::string RunCommand(const std::string& line);
  // A reply a handler deferred; nothing when the session is gone.
  void Reply(int sessionId, int messageId, const PracticeReply& reply);
  PracticeSession* FindSession(int sessionId);
  // One line of the record (none without a record file).
  void RecordLine(const std::string& line);
  const PracticeConfig& Config() const { return config_; }
  PracticeConfig& MutableConfig() { return config_; }
  const std::vector<std::unique_ptr<PracticeSession>>& Sessions() const { return sessions_; }
  KrnFilterParams Params() const;
  // Logs an input of the session that was refused, and why (the session goes on).
  void Refuse(const PracticeSession& session, const std::string& why);

 private:
  void Accept();
  void AcceptControl();
  // Whether the accepted descriptor is kept: false for a failed accept (short of descriptors,
  // the listeners rest) and for one that would leave too few spare (closed at once).
  bool Accepted(int fd);
  void OutOfDescriptors(const std::string& why);
  void ReadSession(PracticeSession& session);
  void ReadControl(size_t index);
  void Flush(PracticeSession& session);
  bool OnMessage(PracticeSession& session, const uint8_t* data, size_t length);  // false: undecodable
  void Drop(PracticeSession& session, const std::string& why);  // logs the session and why, then closes it
  void Log(const std::string& line, const std::string& recordLine);
  void CheckTimeouts();
  int NextTimeoutMs() const;  // until the next time-out, or -1 for none
  void Record(const PracticeSession& session, const PracticeRequest& request);
  void Send(PracticeSession& session, int type, int messageId, int code, const std::vector<uint8_t>& payload);
  void CloseFinished();
  void CloseLink(PracticeSession& session);

  friend class SessionSink;
  PracticeConfig config_;
  int listener_ = -1, controlListener_ = -1;
  int port_ = 0, controlPort_ = 0;
  std::string error_;
  bool running_ = true;
  // Out of descriptors, the listeners stay readable: they are left out of poll until a link
  // closes or the pause ends, instead of spinning on them.
  bool acceptStarved_ = false;
  std::chrono::steady_clock::time_point acceptRestsUntil_;
  int descriptorLimit_ = 0;  // the process's, 0: none known
  int nextSessionId_ = 0;
  std::vector<std::unique_ptr<PracticeSession>> sessions_;
  struct Control {
    int fd;
    std::string buffer;
  };
  std::vector<Control> controls_;
  std::vector<std::unique_ptr<IRequestHandler>> handlers_;
};

// Hexadecimal text of bytes and back (false for odd length or a non-digit).
std::string ToHex(const std::vector<uint8_t>& bytes);
bool FromHex(const std::string& text, std::vector<uint8_t>* bytes);
