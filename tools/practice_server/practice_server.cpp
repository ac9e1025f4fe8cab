/*
 * Runs a single-threaded poll loop that serves game clients and a line-based control port, both on
 * the loopback address. Listen opens the sockets, and each Poll call waits on them, reads and
 * flushes sessions, reads control lines, accepts new connections, applies timeouts, ticks the
 * handlers and then closes the sessions marked closing. A session must first send an unframed
 * hello equal to the game greeting. After that its bytes go through its record reader, and each
 * complete message reaches OnMessage, is decoded and recorded, and is offered to the handlers in
 * order. Replies and notifications are encoded into records, queued in the session's pending bytes
 * and flushed as the socket takes them.
 */
#include "tools/practice_server/practice_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "net/game_hello.h"

namespace {

// The largest hello body accepted: a length word above it, or a negative one, drops the session
// before more is buffered.
constexpr size_t kMaxHello = 1000;
// What the game programs greet with, its zero included.
const std::string kGameHelloText(kGameHello, kGameHelloLength);
// Room for a crowd connecting at once (the kernel caps it at its somaxconn).
constexpr int kListenBacklog = 1024;

using Clock = std::chrono::steady_clock;
// How long a dropped link may go without reading what is still queued for it.
constexpr auto kCloseFlushTime = std::chrono::seconds(10);
// How long the listeners rest after an accept found no descriptor (unless a link closes).
constexpr auto kAcceptRest = std::chrono::seconds(1);
// Descriptors kept free for the record file, the control port and the runtime's own.
constexpr int kSpareDescriptors = 8;

// When the session times out unless it sends something; max() for never.
Clock::time_point Deadline(const PracticeSession& session, const PracticeConfig& config) {
  // Before the hello the clock runs from the connect, after it from the last input; a timeout of 0
  // or less switches that phase's limit off. For example, helloTimeoutMs 10000 gives connected +
  // 10 s.
  if (!session.greeted && config.helloTimeoutMs > 0)
    return session.connected + std::chrono::milliseconds(config.helloTimeoutMs);
  if (session.greeted && config.idleTimeoutMs > 0)
    return session.lastInput + std::chrono::milliseconds(config.idleTimeoutMs);
  return Clock::time_point::max();
}

// Binds the loopback address only; port 0 lets the kernel choose, and getsockname reads back the
// port actually bound into *boundPort. Returns -1 if any step fails, with the descriptor closed.
int ListenOn(int port, int* boundPort) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, kListenBacklog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  // Non-blocking, so the loop in Accept ends with a failed accept once the queue is empty instead
  // of blocking.
  fcntl(fd, F_SETFL, O_NONBLOCK);
  *boundPort = ntohs(address.sin_port);
  return fd;
}

// Maps a reader error to the text logged when the session is dropped; kNone falls through to "no
// error".
const char* LinkErrorText(KrnLinkError error) {
  switch (error) {
    case KrnLinkError::kNone:
      break;
    case KrnLinkError::kBadLength:
      return "a record's length word is out of range";
    case KrnLinkError::kBadDataLength:
      return "a record's data length does not match its length";
    case KrnLinkError::kBadCrc:
      return "a record fails its CRC";
    case KrnLinkError::kBadType:
      return "a record of unknown type";
    case KrnLinkError::kBadId:
      return "a record with a message id or fragment number below 1";
    case KrnLinkError::kTooLarge:
      return "a message larger than the reassembly cap";
    case KrnLinkError::kUnexpectedReply:
    case KrnLinkError::kReplyOutOfOrder:
      return "a reply record from a client";
    case KrnLinkError::kUnpackFailed:
      return "a message does not decode with the server's key (a client with another key, or corrupt data)";
  }
  return "no error";
}

}  // namespace

// Two lowercase digits per byte, high nibble first: the byte 0x3c gives "3c"; an empty vector
// gives an empty string.
std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) text += {digits[b >> 4], digits[b & 15]};
  return text;
}

// Accepts both letter cases. On a bad digit it returns false with *bytes holding the pairs decoded
// before it; empty text gives true and no bytes.
bool FromHex(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bytes->clear();
  bytes->reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return true;
}

// Complete reassemblies of one session go to the server.
class SessionSink : public IKrnRecordSink {
 public:
  // Built for a single Feed call in ReadSession, so its references never outlive the session.
  SessionSink(PracticeServer& server, PracticeSession& session) : server_(server), session_(session) {}
  bool OnMessageData(const uint8_t* data, size_t length) override { return server_.OnMessage(session_, data, length); }
  bool OnReplyData(const uint8_t*, size_t) override { return false; }  // clients send no replies

 private:
  PracticeServer& server_;
  PracticeSession& session_;
};

PracticeServer::PracticeServer(PracticeConfig config) : config_(std::move(config)) {}

// Closes every session descriptor, including those marked closing but not yet removed, without
// flushing or calling OnClosing.
PracticeServer::~PracticeServer() {
  for (auto& s : sessions_) close(s->fd);
  for (auto& c : controls_) close(c.fd);
  if (listener_ >= 0) close(listener_);
  if (controlListener_ >= 0) close(controlListener_);
}

// Built on each call from config_.key, so a key changed through MutableConfig takes effect on the
// next encode or decode.
KrnFilterParams PracticeServer::Params() const { return {config_.key.data(), 128, kKrnCipherAes, 0}; }

bool PracticeServer::Listen() {
  auto fail = [this](const char* what, int port) {
    error_ =
        std::string("cannot listen on 127.0.0.1:") + std::to_string(port) + " (" + what + "): " + std::strerror(errno);
    return false;
  };
  // An unlimited or very large soft limit leaves descriptorLimit_ at 0, which switches off the
  // spare-descriptor check in Accepted.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < INT32_MAX)
    descriptorLimit_ = static_cast<int>(limit.rlim_cur);
  listener_ = ListenOn(config_.port, &port_);
  if (listener_ < 0) return fail("game port", config_.port);
  // A failed game port returns before the control port is tried; a control port of -1 means none
  // is opened.
  if (config_.controlPort < 0) return true;
  controlListener_ = ListenOn(config_.controlPort, &controlPort_);
  return controlListener_ >= 0 || fail("control port", config_.controlPort);
}

bool PracticeServer::Poll(int timeoutMs) {
  std::vector<pollfd> fds;
  // Resting applies only while starved for descriptors and before the rest time; a closed link
  // sets the rest time to now and so ends it.
  const bool resting = acceptStarved_ && Clock::now() < acceptRestsUntil_;
  fds.push_back({resting ? -1 : listener_, POLLIN, 0});  // poll skips a negative descriptor
  fds.push_back({resting ? -1 : controlListener_, POLLIN, 0});
  // POLLOUT is asked for only while output is queued; otherwise a writable socket would wake poll
  // on every round.
  for (auto& s : sessions_) fds.push_back({s->fd, short(POLLIN | (s->pending.empty() ? 0 : POLLOUT)), 0});
  for (auto& c : controls_) fds.push_back({c.fd, POLLIN, 0});
  // The wait is the shortest of the caller's timeout, the nearest session deadline and the
  // remaining rest. For example, a caller's 1000 with a deadline 250 ms away waits 250 ms; -1 with
  // no deadlines waits without limit.
  int untilTimeout = NextTimeoutMs();
  if (resting) {
    // Rounded up so poll does not wake just before the rest ends and spin.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(acceptRestsUntil_ - Clock::now()).count();
    untilTimeout = untilTimeout < 0 ? static_cast<int>(rest) : std::min(untilTimeout, static_cast<int>(rest));
  }
  if (untilTimeout >= 0 && (timeoutMs < 0 || untilTimeout < timeoutMs)) timeoutMs = untilTimeout;
  // On EINTR every revents is still 0, so no socket is touched, but timeouts, ticks and closing
  // still run.
  if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) return false;
  // The counts are taken before any handling: Accept appends sessions that have no pollfd, and
  // ReadControl erases controls.
  const size_t sessionCount = sessions_.size(), controlCount = controls_.size();
  for (size_t i = 0; i < sessionCount; ++i) {
    // Hang-up and error also go to ReadSession, where recv reports them and marks the session
    // closing.
    if (fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) ReadSession(*sessions_[i]);
    if (fds[2 + i].revents & POLLOUT) Flush(*sessions_[i]);
  }
  // Walked backwards, so a control link erased at index i does not shift the lower indices still
  // to be visited.
  for (size_t i = controlCount; i-- > 0;)
    if (fds[2 + sessionCount + i].revents) ReadControl(i);
  // Accepting after the session loop keeps new sessions out of the fds indexing for this round.
  if (fds[0].revents & POLLIN) Accept();
  if (fds[1].revents & POLLIN) AcceptControl();
  CheckTimeouts();
  for (auto& handler : handlers_) handler->OnTick(*this);
  // Runs last, so a session dropped by a timeout or a handler in this round gets OnClosing in the
  // same round.
  CloseFinished();
  return running_;
}

// Takes every connection that is waiting, so that a crowd is not let in one per round.
void PracticeServer::Accept() {
  for (;;) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    int fd = accept(listener_, reinterpret_cast<sockaddr*>(&peer), &size);
    // A failed accept ends the loop; a descriptor Accepted rejected for too few spares is already
    // closed, and the loop goes on draining the queue.
    if (!Accepted(fd)) {
      if (fd < 0) return;
      continue;
    }
    // Sessions already closing do not count toward maxSessions. With 256 allowed and 256 open, the
    // next connection is logged with its peer port and closed.
    const auto open = std::count_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return !s->closing; });
    if (config_.maxSessions > 0 && open >= config_.maxSessions) {
      const std::string why = "connection from port " + std::to_string(ntohs(peer.sin_port)) +
                              " refused: " + std::to_string(open) + " sessions open, the most allowed";
      Log("practice_server: " + why, why);
      close(fd);
      continue;
    }
    fcntl(fd, F_SETFL, O_NONBLOCK);
    int yes = 1;
    // Small records go out at once rather than being held back to coalesce with later writes.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto session = std::make_unique<PracticeSession>();
    session->fd = fd;
    // Ids start at 1 and are never reused, so a deferred Reply cannot reach a later session by
    // mistake.
    session->id = ++nextSessionId_;
    session->reader.SetIdentity(fd, session->id);
    session->connected = session->lastInput = Clock::now();
    sessions_.push_back(std::move(session));
  }
}

// One connection per round, with no limit on how many control links stay open.
void PracticeServer::AcceptControl() {
  int fd = accept(controlListener_, nullptr, nullptr);
  if (Accepted(fd)) controls_.push_back({fd, ""});
}

bool PracticeServer::Accepted(int fd) {
  if (fd < 0) {
    // Other errors, such as EAGAIN once the queue is drained, return false without resting.
    if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM) return false;
    // The connection stays queued: rest the listeners rather than poll them in a loop.
    OutOfDescriptors(std::strerror(errno));
    acceptRestsUntil_ = Clock::now() + kAcceptRest;
    return false;
  }
  // With a limit of 1024 and 8 spare, descriptor 1016 and above is closed at once.
  if (descriptorLimit_ > 0 && fd >= descriptorLimit_ - kSpareDescriptors) {
    close(fd);
    OutOfDescriptors("descriptor " + std::to_string(fd) + " of at most " + std::to_string(descriptorLimit_) +
                     " leaves too few spare");
    return false;
  }
  // A kept descriptor ends a starved episode, and that end is logged once.
  if (acceptStarved_) Log("practice_server: accepting connections again", "accepting connections again");
  acceptStarved_ = false;
  return true;
}

// Once an episode: every connection refused until one is taken again.
void PracticeServer::OutOfDescriptors(const std::string& why) {
  // Logged only at the start of an episode, so a listener refusing on every round does not flood
  // the log.
  if (!acceptStarved_) {
    const std::string line = "cannot accept connections: out of descriptors (" + why + "), " +
                             std::to_string(sessions_.size()) + " sessions open; refusing them until a link closes";
    Log("practice_server: " + line, line);
  }
  acceptStarved_ = true;
}

void PracticeServer::ReadSession(PracticeSession& session) {
  // A session already closing is left unread; CloseLink drains its input later.
  if (session.closing) return;
  uint8_t buffer[8192];
  ssize_t got = recv(session.fd, buffer, sizeof buffer, 0);
  if (got <= 0) {
    // EAGAIN and EINTR leave the session open; end of stream or any other error marks it closing.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) session.closing = true;
    return;
  }
  // Any bytes, even part of a hello, push the idle deadline back.
  session.lastInput = Clock::now();
  size_t used = 0;
  if (!session.greeted) {
    // The hello is the first, unframed record: [int32 n][n bytes].
    session.hello.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
    // The hello may arrive across several reads; bytes are gathered until the length word and the
    // whole body are there.
    if (session.hello.size() < 4) return;
    const int32_t n = KrnLoad32(reinterpret_cast<const uint8_t*>(session.hello.data()));
    if (n < 0 || static_cast<size_t>(n) > kMaxHello)
      return Drop(session, "a hello of a wrong length (" + std::to_string(n) + ")");
    if (session.hello.size() < 4 + static_cast<size_t>(n)) return;
    // With n = 5 and 12 bytes gathered, the body is bytes 4 to 8 and the 3 bytes after it belong
    // to the record stream.
    const std::string rest = session.hello.substr(4 + n);
    session.hello = session.hello.substr(4, n);
    session.greeted = true;
    // Recorded before the comparison, so a wrong greeting also appears in the record.
    Record(session, {0, 0, false, std::vector<uint8_t>(session.hello.begin(), session.hello.end())});
    // Another program's greeting: whatever follows is not this protocol.
    if (session.hello != kGameHelloText) return Drop(session, "a wrong hello");
    if (rest.empty()) return;
    // Every earlier read was wholly hello, so the rest lies at the end of this buffer: with 20
    // bytes read and 6 left over, the reader is fed from offset 14.
    used = static_cast<size_t>(got) - rest.size();
  }
  SessionSink sink(*this, session);
  // Compared after Feed: a rise in the count means the reader discarded fragments during this
  // call.
  const int dropped = session.reader.DroppedFragments();
  const KrnLinkError error = session.reader.Feed(buffer + used, static_cast<size_t>(got) - used, sink);
  if (error != KrnLinkError::kNone) return Drop(session, LinkErrorText(error));
  // A client's stream holds its records in order; a message lost to a gap would leave
  // the client waiting for its reply.
  if (session.reader.DroppedFragments() != dropped) Drop(session, "message fragments out of order");
}

// The client sees its link go at once, rather than waiting for replies that never come.
void PracticeServer::Drop(PracticeSession& session, const std::string& why) {
  // Repeated drops log only once. Clearing pending lets CloseFinished close the link at once
  // instead of flushing.
  if (session.closing) return;
  const std::string id = std::to_string(session.id);
  Log("practice_server: session " + id + ": " + why + "; closing it", "session=" + id + " closed: " + why);
  session.closing = true;
  session.pending.clear();
  session.pending.shrink_to_fit();
}

void PracticeServer::Refuse(const PracticeSession& session, const std::string& why) {
  const std::string id = std::to_string(session.id);
  Log("practice_server: session " + id + ": " + why, "session=" + id + " refused: " + why);
}

// To stderr, and into the record when there is one.
void PracticeServer::Log(const std::string& line, const std::string& recordLine) {
  std::fprintf(stderr, "%s\n", line.c_str());
  if (config_.recordPath.empty()) return;
  if (FILE* f = std::fopen(config_.recordPath.c_str(), "a")) {
    std::fprintf(f, "%s\n", recordLine.c_str());
    std::fclose(f);
  }
}

void PracticeServer::CheckTimeouts() {
  const auto now = Clock::now();
  for (auto& s : sessions_) {
    // The message names whichever timeout applied, matching the phase Deadline chose.
    if (s->closing || now < Deadline(*s, config_)) continue;
    if (s->greeted)
      Drop(*s, "nothing received for " + std::to_string(config_.idleTimeoutMs) + " ms");
    else
      Drop(*s, "no hello within " + std::to_string(config_.helloTimeoutMs) + " ms");
  }
}

// Only open sessions count; -1 when none has a deadline.
int PracticeServer::NextTimeoutMs() const {
  auto next = Clock::time_point::max();
  for (const auto& s : sessions_)
    if (!s->closing) next = std::min(next, Deadline(*s, config_));
  if (next == Clock::time_point::max()) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
  // A deadline already past gives 0, so poll returns at once and CheckTimeouts drops the session.
  // Values too large for an int are capped.
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT32_MAX));
}

bool PracticeServer::OnMessage(PracticeSession& session, const uint8_t* data, size_t length) {
  KrnTransportHeader* header = nullptr;
  KrnMessage* message = nullptr;
  // A false return goes back through SessionSink to the reader, which reports the error that drops
  // the session.
  if (!UnpackMessage(data, length, &header, &message, Params(), kKrnMaxChunk)) return false;
  PracticeRequest request;
  // The request code is read from bytes 4 to 7 of the message header, the same place where Send
  // stores the result code.
  request.code = KrnLoad32(message->header + 4);
  request.messageId = header->nMessageId;
  request.replyWanted = header->nReplyWanted != 0;
  request.body.assign(message->pPayload, message->pPayload + message->nLength);
  // The body was copied first, so nothing in the request points into the freed event.
  FreeNetEvent(header, message);
  Record(session, request);
  PracticeReply reply{10000, {}};  // unsupported unless a handler knows the code
  // any_of stops at the first handler that accepts the code, so handlers later in the order are
  // not asked.
  const bool known = std::any_of(handlers_.begin(), handlers_.end(),
                                 [&](auto& handler) { return handler->Handle(*this, session, request, &reply); });
  if (!known) Refuse(session, "request code " + std::to_string(request.code) + " is unknown: answered 10000");
  // Deferred replies are sent later through Reply, by session id and message id.
  if (request.replyWanted && !reply.deferred) Reply(session.id, request.messageId, reply);
  return true;
}

void PracticeServer::Reply(int sessionId, int messageId, const PracticeReply& reply) {
  // FindSession skips closing sessions, so a reply to a dropped session is neither recorded nor
  // sent.
  PracticeSession* session = FindSession(sessionId);
  if (!session) return;
  RecordLine("session=" + std::to_string(sessionId) + " reply=" + std::to_string(messageId) +
             " result=" + std::to_string(reply.result) + " length=" + std::to_string(reply.payload.size()));
  Send(*session, kKrnRecordTypeReply, messageId, reply.result, reply.payload);
}

PracticeSession* PracticeServer::FindSession(int sessionId) {
  for (auto& s : sessions_)
    if (s->id == sessionId && !s->closing) return s.get();
  return nullptr;
}

void PracticeServer::RecordLine(const std::string& line) {
  if (config_.recordPath.empty()) return;
  if (FILE* f = std::fopen(config_.recordPath.c_str(), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

void PracticeServer::Record(const PracticeSession& session, const PracticeRequest& request) {
  if (config_.recordPath.empty()) return;
  if (FILE* f = std::fopen(config_.recordPath.c_str(), "a")) {
    // Code 0 is the marker Record gets from ReadSession for the hello.
    if (request.code == 0)
      std::fprintf(f, "session=%d hello=%s\n", session.id, ToHex(request.body).c_str());
    else
      std::fprintf(f, "session=%d code=%d wait=%d length=%zu body=%s\n", session.id, request.code,
                   request.replyWanted ? 1 : 0, request.body.size(), ToHex(request.body).c_str());
    std::fclose(f);
  }
}

void PracticeServer::Send(PracticeSession& session, int type, int messageId, int code,
                          const std::vector<uint8_t>& payload) {
  // Nothing is queued for a closing session.
  if (session.closing) return;
  KrnMessage message{};
  KrnStore32(message.header + 4, static_cast<uint32_t>(code));
  message.nLength = static_cast<int32_t>(payload.size());
  message.pPayload = const_cast<uint8_t*>(payload.data());
  // A message that fails to encode or compose is dropped silently, and nothing is queued for it.
  CKrnBuffer chunks, wire;
  if (!EncodeMessage(message, Params(), kKrnMaxChunk, chunks) ||
      ComposeRecords(chunks, {type, messageId, 0, true}, session.sequence, wire) <= 0)
    return;
  // Queued first and then flushed at once, so whatever the socket cannot take stays for POLLOUT.
  session.pending.insert(session.pending.end(), wire.Data(), wire.Data() + wire.Size());
  Flush(session);
  // With the 1 MiB default, 1048577 bytes still unread drops the session.
  if (config_.maxUnsentBytes > 0 && session.pending.size() > config_.maxUnsentBytes)
    Drop(session, std::to_string(session.pending.size()) + " bytes of output unread, more than " +
                      std::to_string(config_.maxUnsentBytes) + ": the client does not read");
}

// A null session means every greeted, open session. Each session counts its own message ids, which
// start at 1.
void PracticeServer::Notify(PracticeSession* session, int code, const std::vector<uint8_t>& payload) {
  for (auto& s : sessions_)
    if (s->greeted && !s->closing && (!session || s.get() == session))
      Send(*s, kKrnRecordTypeMessage, ++s->nextMessageId, code, payload);
}

void PracticeServer::Flush(PracticeSession& session) {
  while (!session.pending.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE ending
    // the process.
    ssize_t sent = send(session.fd, session.pending.data(), session.pending.size(), MSG_NOSIGNAL);
    if (sent <= 0) {
      if (sent < 0 && errno != EAGAIN && errno != EINTR) session.closing = true;
      return;
    }
    // Partial sends remove only what went out; the loop retries until the socket would block.
    session.pending.erase(session.pending.begin(), session.pending.begin() + sent);
    // A dropped link that still reads gets the rest; one that stops is closed.
    if (session.left) session.closeBy = Clock::now() + kCloseFlushTime;
  }
}

void PracticeServer::ReadControl(size_t index) {
  char buffer[4096];
  ssize_t got = recv(controls_[index].fd, buffer, sizeof buffer, 0);
  if (got <= 0) {
    // A closed control link frees a descriptor, so the listeners' rest ends.
    close(controls_[index].fd);
    controls_.erase(controls_.begin() + index);
    acceptRestsUntil_ = Clock::now();
    return;
  }
  std::string& pending = controls_[index].buffer;
  pending.append(buffer, static_cast<size_t>(got));
  // Only complete lines are run; a partial line stays in the buffer for the next read.
  for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    // A trailing carriage return is stripped, so clients that end lines with CRLF work too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string answer = RunCommand(line) + "\n";
    send(controls_[index].fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  }
}

std::string PracticeServer::RunCommand(const std::string& line) {
  std::string answer;
  // Handlers are asked first and can take over the built-in verbs.
  for (auto& handler : handlers_)
    if (handler->OnCommand(*this, line, &answer)) return answer;
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  if (verb == "notify") {
    int code = 0;
    std::string hex;
    std::vector<uint8_t> payload;
    // The hex payload is optional: "notify 5" sends an empty payload, "notify 5 0a0b" the bytes
    // 0x0a 0x0b, and bad hex gives "error".
    if (!(in >> code) || ((in >> hex) && !FromHex(hex, &payload))) return "error";
    Notify(nullptr, code, payload);
    return "ok";
  }
  if (verb == "drop") {
    // Marks sessions without Drop: nothing is logged and queued output is kept, so it is still
    // flushed before the link closes.
    for (auto& s : sessions_) s->closing = true;
    return "ok";
  }
  if (verb == "quit") {
    running_ = false;
    return "ok";
  }
  // Includes sessions that are closing but not yet removed.
  if (verb == "sessions") return std::to_string(sessions_.size());
  if (verb == "set") {
    std::string name;
    int value = 0;
    // The value must parse as an integer; an unknown name also answers "error".
    if (!(in >> name >> value)) return "error";
    if (name == "running")
      config_.gameRunning = value != 0;
    else if (name == "state")
      config_.enterWithState = value != 0;
    else if (name == "enter")
      config_.enterResult = value;
    else if (name == "echo")
      config_.echoToActor = value != 0;
    else if (name == "major")
      config_.versionMajor = value;
    else if (name == "minor")
      config_.versionMinor = value;
    else
      return "error";
    return "ok";
  }
  return "error";
}

// The end of the stream after what was sent. Input not read yet is taken first: closing over
// it would reset the link, and the client could lose what it had not read itself.
void PracticeServer::CloseLink(PracticeSession& session) {
  // Shutting down the write side ends the stream after the queued bytes instead of resetting it.
  shutdown(session.fd, SHUT_WR);
  uint8_t unread[4096];
  // The socket is non-blocking, so this drains only what has already arrived and does not wait for
  // the client.
  while (recv(session.fd, unread, sizeof unread, 0) > 0) {
  }
  close(session.fd);
}

void PracticeServer::CloseFinished() {
  const auto now = Clock::now();
  // Walked backwards so that erasing index i skips no session.
  for (size_t i = sessions_.size(); i-- > 0;) {
    PracticeSession& session = *sessions_[i];
    if (!session.closing) continue;
    // Handlers hear of the closing once, and the flush window starts then.
    if (!session.left) {
      for (auto& handler : handlers_) handler->OnClosing(*this, session);
      session.left = true;
      session.closeBy = now + kCloseFlushTime;
    }
    // What is still queued goes out first (Poll flushes it) while the client reads; a session
    // dropped for misbehaving has none left.
    if (!session.pending.empty() && now < session.closeBy) continue;
    CloseLink(session);
    sessions_.erase(sessions_.begin() + i);
    // Ends the listeners' rest, because a descriptor is free again.
    acceptRestsUntil_ = now;  // a descriptor is free again
  }
}
