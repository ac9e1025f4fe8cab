/*
 * Answers the platform's session requests for the practice server, dispatching on the request code
 * and filling the reply from the server's configuration. Version and table-state replies are built
 * as fixed-size, zero-filled byte payloads; chat, call and start bodies are relayed to the other
 * sessions through the server. Unknown codes return false and leave the reply untouched.
 */
#include "tools/practice_server/session_protocol.h"

#include <string>

namespace {

// Codes and results the clients use (the platform's common protocol).
enum : int {
  kEnterGame = 200110,
  kCheckVersion = 201001,
  kLeaveTable = 201120,
  kAskGameRunning = 201130,
  kGetTableState = 201140,
  kStart = 201160,
  kCallPlayer = 201200,
  kChat = 201210,
  kResultOk = 10,
  kResultFailed = 10100,
  kResultGameRunning = 210030,
  kResultRequestFailed = 1010,
};

constexpr size_t kEnterBodySize = 208;

// Stores each word 4 bytes apart from the start of a zero-filled buffer of `size` bytes; the words
// must fit, so two words need a size of at least 8, and the 28-byte version reply is zeros past
// byte 8.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words, size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  size_t at = 0;
  for (int32_t w : words) KrnStore32(&bytes[at], static_cast<uint32_t>(w)), at += 4;
  return bytes;
}

// A recognisable table state: word i holds i.
std::vector<uint8_t> TableState() {
  std::vector<uint8_t> state(kPracticeTableStateSize, 0);
  // The 5048-byte state holds 1262 whole words, so word 2 (bytes 8 to 11) holds 2 and the last
  // word holds 1261.
  for (size_t i = 0; i + 4 <= state.size(); i += 4) KrnStore32(&state[i], static_cast<uint32_t>(i / 4));
  return state;
}

}  // namespace

bool SessionProtocol::Handle(PracticeServer& server, PracticeSession& session, const PracticeRequest& request,
                             PracticeReply* reply) {
  const PracticeConfig& config = server.Config();
  // A client shows its own chat line, call and start at once: they go to the others.
  const PracticeSession* sender = config.echoToActor ? nullptr : &session;
  switch (request.code) {
    case kCheckVersion:
      *reply = {kResultOk, Words({config.versionMajor, config.versionMinor}, 28)};
      return true;
    case kEnterGame:
      // Only a body of exactly 208 bytes gets the configured result; any other size is failed and
      // refused with a message giving both sizes.
      reply->result = request.body.size() == kEnterBodySize ? config.enterResult : kResultRequestFailed;
      if (reply->result == kResultRequestFailed)
        server.Refuse(session, "an enter request of " + std::to_string(request.body.size()) + " bytes (" +
                                   std::to_string(kEnterBodySize) + " expected)");
      if (config.enterWithState) reply->payload = TableState();
      return true;
    case kGetTableState:
      *reply = {kResultOk, TableState()};
      return true;
    case kAskGameRunning:
      reply->result = config.gameRunning ? kResultGameRunning : kResultFailed;
      return true;
    case kChat:
    case kCallPlayer:
    case kStart:
      for (auto& other : server.Sessions())
        if (other.get() != sender) server.Notify(other.get(), request.code, request.body);
      reply->result = kResultOk;
      return true;
    case kLeaveTable:
      reply->result = kResultOk;
      return true;
  }
  // Reached only for codes the switch does not name.
  return false;
}
