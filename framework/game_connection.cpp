/*
 * Implements the game-server connection on top of the socket base: proxy settings from an ini, a
 * connect made directly or through the proxy connector, and request/reply exchanges. SendRequest
 * carries every request: the others build their bodies from the owner's request context or command
 * line and pass through it, synchronous ones getting back a reply payload that the caller must
 * delete[]. The owner supplies the versions, the table-state buffer, the look-on flag and the
 * resumed flag. SetOwnerThread must precede Connect, and a request made while unconnected fails
 * with RC_DISCONNECTED.
 */
#include "framework/game_connection.h"

#include <cstring>
#include <memory>

#include "framework/wait_cursor.h"

namespace {

// A PROXY value of up to 31 characters, empty when absent.
std::string ProfileText(const char* ini, const char* key) {
  char value[32] = {};
  GetPrivateProfileStringA("PROXY", key, "", value, sizeof value, ini);
  return value;
}

// Replies carry their result code as the 32-bit value at byte 4 of the header, the same place
// SendRequest stores the request code.
int32_t HeaderCode(const KrnMessage& message) { return KrnLoad32(message.header + 4); }

}  // namespace

// The owner is kept as a raw pointer and must outlive the connection.
CGameConnection::CGameConnection(IConnectionOwner* owner, const Key128& key, int cipherFlags, int compressionFlags)
    : CKrnSocket(nullptr, 0, cipherFlags, compressionFlags, 1, kKrnMaxChunk), owner_(owner), key_(key) {}

CGameConnection::~CGameConnection() { connector_.Close(); }

int CGameConnection::EnableEncryption() { return SetFilterParams(key_.data(), 128, kKrnCipherAes, 0); }

// The proxy connector is closed as well as the socket; the result is the socket Close's.
int CGameConnection::Disconnect() {
  connector_.Close();
  return Close();
}

// Absent keys default to no proxy, port 1080 and type 3; the function always returns 1.
int CGameConnection::ReadProxySettings(const char* iniPath) {
  proxy_.need = GetPrivateProfileIntA("PROXY", "Need", 0, iniPath);
  proxy_.port = GetPrivateProfileIntA("PROXY", "Port", 1080, iniPath);
  proxy_.type = GetPrivateProfileIntA("PROXY", "Sock", 3, iniPath);
  proxy_.host = ProfileText(iniPath, "Host");
  proxy_.user = ProfileText(iniPath, "User");
  proxy_.password = ProfileText(iniPath, "pwd");
  return 1;
}

// Any previous socket is closed first. Through a proxy the connector gets 10 seconds and a failure
// sets *proxyFailed and returns at once; directly, Open gets the same 10. Both send kGameHello and
// post events to ownerThread_, and the server address and name are stored only after success.
int CGameConnection::Connect(const char* name, const char* host, int port, int* proxyFailed) {
  WaitCursor wait;
  Close();
  int connected;
  if (proxy_.need) {
    if (!connector_.ConnectAndWait(host, port, proxy_.type, proxy_.host.c_str(), proxy_.port, proxy_.user.c_str(),
                                   proxy_.password.c_str(), 10, 1)) {
      if (proxyFailed) *proxyFailed = 1;
      return 0;
    }
    connected =
        Attach(connector_.TakeSocket(), nullptr, ownerThread_, 0, kGameHello, kGameHelloLength, 0, host, port, 10);
  } else {
    connected = Open(host, port, 10, nullptr, ownerThread_, 0, kGameHello, kGameHelloLength, 0);
  }
  if (connected) {
    serverPort_ = port;
    connectName_ = name ? name : "";
    serverHost_ = host;
  }
  return connected;
}

// Unknown codes leave *text as it was.
void CGameConnection::GetResultText(std::string* text, int result) {
  if (const char* known = ResultCodeText(result)) *text = known;
}

// *length holds the body size on entry and the reply size (0 for asynchronous sends) on return.
// The wait is GetReplyTimeout(code) seconds; a send failing without a timeout leaves *result
// untouched. A synchronous success hands the reply payload to the caller, who must delete[] it.
int CGameConnection::SendRequest(std::string* text, int code, int* length, const void* body, int* result,
                                 uint8_t** payload, int synchronous) {
  WaitCursor wait;
  if (!IsConnected()) {
    *result = RC_DISCONNECTED;
    *text = kTextDisconnected;
    return 0;
  }
  KrnTransportHeader header{};
  header.nSocket = static_cast<int32_t>(GetSocket());
  header.nReplyWanted = synchronous ? 1 : 0;
  KrnMessage request{};
  KrnStore32(request.header + 4, static_cast<uint32_t>(code));
  request.nLength = *length;
  request.pPayload = static_cast<uint8_t*>(const_cast<void*>(body));
  KrnMessage reply{};
  int timedOut = 0;
  if (!Request(&header, &request, &reply, &timedOut, GetReplyTimeout(code) * 1000, 0, 0, 1, nullptr, 0)) {
    if (timedOut) *result = RC_TIMEOUT;
    *text = timedOut ? kTextTimeout : kTextSendFailed;
    return 0;
  }
  *length = synchronous ? reply.nLength : 0;
  *result = synchronous ? HeaderCode(reply) : 0;
  *payload = synchronous ? reply.pPayload : nullptr;
  GetResultText(text, *result);
  return 1;
}

// The failure text is copied out only when the send failed and `failure` is given.
int CGameConnection::SendAsync(int code, const void* body, size_t length, std::string* failure) {
  std::string text;
  int size = static_cast<int>(length), result = 0;
  uint8_t* payload = nullptr;
  const int sent = SendRequest(&text, code, &size, body, &result, &payload, 0);
  if (failure && !sent) *failure = text;
  return sent;
}

int CGameConnection::SendIdentityRequest(int code, int* result, uint8_t** payload, int* length) {
  const IdentityRequest body = BuildIdentityRequest(*owner_->RequestSource().line);
  std::string text;
  *length = static_cast<int>(body.size());
  return SendRequest(&text, code, length, body.data(), result, payload, 1);
}

int CGameConnection::AskGameRunning() {
  int result = 0, length = 0;
  uint8_t* payload = nullptr;
  const int ok = SendIdentityRequest(GM_ASK_GAME_RUNNING, &result, &payload, &length);
  // The reply is deleted unread; only RC_GAME_RUNNING counts as running.
  delete[] payload;
  return ok && result == RC_GAME_RUNNING ? 1 : 0;
}

int CGameConnection::RequestTableState() {
  int result = 0, length = 0;
  uint8_t* payload = nullptr;
  const int ok = SendIdentityRequest(GM_GET_TABLE_STATE, &result, &payload, &length);
  uint8_t* area = owner_->GetTableStateBuffer();
  // Copies only with a successful send, a non-empty reply, RC_OK and a buffer; a reply longer than
  // kTableStateSize is cut to it.
  const bool stored = ok && payload && length > 0 && result == RC_OK && area;
  if (stored) std::memcpy(area, payload, std::min<size_t>(length, kTableStateSize));
  delete[] payload;
  return stored ? 1 : 0;
}

int CGameConnection::CheckVersion(std::string* text, int* requiredMajor, int* requiredMinor) {
  WaitCursor wait;
  int result = 0, length = 0;
  uint8_t* payload = nullptr;
  // A synchronous request with no body; on failure DecideVersion sees null and 0, and the required
  // versions are written only when the decision sets them.
  const int ok = SendRequest(text, GM_CHECK_VERSION, &length, nullptr, &result, &payload, 1);
  const VersionDecision d =
      DecideVersion(ok ? payload : nullptr, ok ? length : 0, owner_->GetVersionMajor(), owner_->GetVersionMinor());
  delete[] payload;
  if (d.setsMajor) *requiredMajor = d.requiredMajor;
  if (d.setsMinor) *requiredMinor = d.requiredMinor;
  if (!d.accepted) *text = d.text;
  return d.accepted ? 1 : 0;
}

int CGameConnection::FillEnterGameRecord(EnterGameRecord* record) {
  return ::FillEnterGameRecord(owner_->RequestSource(), record) ? 1 : 0;
}

int CGameConnection::EnterGame(std::string* text) {
  EnterGameRecord record{};
  // A record whose first 32-bit field is 0 is treated as missing, like one that could not be
  // filled.
  if (!FillEnterGameRecord(&record) || KrnLoad32(record.data()) == 0) {
    *text = kTextObjectMissing;
    return 0;
  }
  int result = 0, length = static_cast<int>(record.size());
  uint8_t* payload = nullptr;
  if (!SendRequest(text, GM_ENTER_GAME, &length, record.data(), &result, &payload, 1)) return 0;
  // Owns the reply from here, so every return below frees it.
  std::unique_ptr<uint8_t[]> owned(payload);
  if (result != RC_ENTERED) return 0;
  // An empty reply means a fresh game; otherwise the game is resumed unless looking on, and the
  // reply is kept as the table state.
  if (!payload || length <= 0) {
    owner_->SetGameResumed(0);
  } else {
    owner_->SetGameResumed(owner_->IsLookOn() ? 0 : 1);
    StoreTableState(payload, length);
  }
  return 1;
}

void CGameConnection::StoreTableState(const uint8_t* payload, int length) {
  uint8_t* area = owner_->GetTableStateBuffer();
  if (area && payload && length > 0) std::memcpy(area, payload, std::min<size_t>(length, kTableStateSize));
}

int CGameConnection::SendStart(std::string* text) {
  // Cleared first so a successful send leaves it empty.
  text->clear();
  const IdentityRequest body = BuildIdentityRequest(*owner_->RequestSource().line);
  return SendAsync(GM_START, body.data(), body.size(), text);
}

int CGameConnection::LeaveTable(int userId, int chair) {
  const LeaveTableBody body = BuildLeaveTableBody(owner_->RequestSource(), userId, chair);
  return SendAsync(GM_LEAVE_TABLE, body.data(), body.size());
}

int CGameConnection::SendChat(const std::string& text) {
  const ChatBody body = BuildChatBody(owner_->RequestSource(), text);
  return SendAsync(GM_CHAT, body.data(), body.size());
}

int CGameConnection::CallPlayer(int userId) {
  const CallPlayerBody body = BuildCallPlayerBody(owner_->RequestSource(), userId);
  return SendAsync(GM_CALL_PLAYER, body.data(), body.size());
}

int CGameConnection::SendCode201180(int value) {
  const Code201180Body body = BuildCode201180Body(*owner_->RequestSource().line, value);
  return SendAsync(GM_CODE_201180, body.data(), body.size());
}
