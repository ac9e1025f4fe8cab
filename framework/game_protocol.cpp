/*
 * Builds the game server's request bodies and reads its replies. Each body is a fixed-layout byte
 * block in which 32-bit words go to set offsets through KrnStore32. Text fields are cut at a GBK
 * character boundary and rely on the zeroed block for their terminator. The file also maps result
 * codes to messages, gives each request its reply timeout, decides the outcome of the version
 * check and turns 32-hex-digit settings into 128-bit keys.
 */
#include "framework/game_protocol.h"

#include <cctype>
#include <cstring>

#include "net/krn_log.h"
#include "net/krn_record.h"

const char kTextDisconnected[] = "与服务器连接已经断开。";
const char kTextTimeout[] = "请求处理超时。";
const char kTextSendFailed[] = "请求发送失败。";
const char kTextServerBusy[] = "服务器繁忙，请稍候再试。";
const char kTextObjectMissing[] = "对象不存在。";

const char kIniKeySection[] = "KEYS";
const char kIniServerKeyName[] = "ServerKey";
const char kIniLobbyKeyName[] = "LobbyKey";
const char kDefaultServerKey[] = "9e4c7a21d85f03b6e2a94c17f0b58d3e";
const char kDefaultLobbyKey[] = "5ca177e03b92d4086f1ec349b72a85f6";

namespace {

struct CodeText {
  int code;
  const char* text;
};

// ResultCodeText searches this table in order; a code it does not list gives null.
const CodeText kResultTexts[] = {
    {RC_OBJECT_NOT_FOUND, kTextObjectMissing},
    {RC_OBJECT_EXISTS, "对象已存在。"},
    {RC_REQUEST_FAILED, "请求处理失败。"},
    {RC_TIMEOUT, kTextTimeout},
    {RC_DISCONNECTED, kTextDisconnected},
    {RC_UNSUPPORTED, "不支持的请求。"},
    {RC_AUTH_FAILED, "用户认证失败。"},
    {RC_GAME_NOT_READY, "游戏还没有准备好,请稍候再旁观。"},
    {RC_NO_WATCH_SEAT, "没有空余的旁观位置。"},
    {RC_ENTER_FAILED, "进入游戏失败，请重新开始。"},
    {RC_ENTER_FAILED_2, "进入游戏失败，请重新开始。"},
};

void Put(uint8_t* base, size_t at, int32_t value) { KrnStore32(base + at, static_cast<uint32_t>(value)); }

// Reads the 32-bit word at byte offset `at` of the lobby's table block.
int32_t TableWord(const LobbyData& lobby, size_t at) { return KrnLoad32(lobby.TableBlock() + at); }

// A text field of `size` bytes, cut at a character boundary and zero-terminated.
void PutText(uint8_t* base, size_t at, size_t size, std::string text) {
  // The text is cut to size - 1 bytes and no terminator is written. It comes from the zeroed
  // target, which each builder here zeroes before calling PutText.
  CutGbkText(text, size - 1);
  std::memcpy(base + at, text.data(), text.size());
}

}  // namespace

const char* ResultCodeText(int code) {
  for (const CodeText& entry : kResultTexts)
    if (entry.code == code) return entry.text;
  return nullptr;
}

// Entering the game waits 30 seconds, the version check 15, the running-game query 5, and every
// other request 10.
int ReplyTimeoutSeconds(int code) {
  switch (code) {
    case GM_ENTER_GAME:
      return 30;
    case GM_CHECK_VERSION:
      return 15;
    case GM_ASK_GAME_RUNNING:
      return 5;
    default:
      return 10;
  }
}

// The 16-byte identity block holds the user id, lobby number, table and chair at offsets 0, 4, 8
// and 12.
void WriteIdentityBlock(const LobbyCommandLine& line, uint8_t* out) {
  Put(out, 0, line.userId);
  Put(out, 4, line.lobbyNumber);
  Put(out, 8, line.table);
  Put(out, 12, line.chair);
}

IdentityRequest BuildIdentityRequest(const LobbyCommandLine& line) {
  IdentityRequest body{};
  WriteIdentityBlock(line, body.data());
  return body;
}

bool FillEnterGameRecord(const RequestContext& context, EnterGameRecord* record) {
  const LobbyCommandLine& line = *context.line;
  const LobbyData& lobby = *context.lobby;
  const UserRecord* own = lobby.FindUserRecord(line.userId);
  // Without the user's own record in the lobby data the request cannot be built, and the record is
  // left untouched.
  if (!own) return false;
  uint8_t* r = record->data();
  record->fill(0);
  Put(r, 0, own->userId);
  Put(r, 4, static_cast<int32_t>(own->status));
  Put(r, 8, line.gameId);
  Put(r, 12, line.lobbyNumber);
  Put(r, 16, line.table);
  Put(r, 20, line.chair);
  PutText(r, 24, kMachineIdSize, context.machineId);
  Put(r, 56, line.lookOn);
  Put(r, 60, own->score);
  Put(r, 64, own->silver);
  Put(r, 68, own->enterValue);
  Put(r, 72, context.quickCatch);
  // These seven words of the table block fill offsets 76 to 103; for example, i = 6 writes the
  // word at table offset 316 to record offset 100.
  const size_t tableWords[] = {kTableFlags, 296, 292, 304, 308, 312, 316};
  for (size_t i = 0; i < sizeof tableWords / sizeof tableWords[0]; ++i)
    Put(r, 76 + 4 * i, TableWord(lobby, tableWords[i]));
  return true;
}

LeaveTableBody BuildLeaveTableBody(const RequestContext& context, int userId, int chair) {
  const LobbyCommandLine& line = *context.line;
  LeaveTableBody body{};
  uint8_t* b = body.data();
  Put(b, 0, userId);
  Put(b, 4, line.lobbyNumber);
  Put(b, 8, line.table);
  Put(b, 12, chair);
  // The flag is 1 when the user leaving is someone other than ourselves. Our own table, chair and
  // id follow so the server sees who sent the request.
  Put(b, 16, userId != line.userId ? 1 : 0);
  Put(b, 20, line.table);
  Put(b, 24, line.chair);
  Put(b, 28, line.userId);
  PutText(b, 32, kMachineIdSize, context.machineId);
  return body;
}

ChatBody BuildChatBody(const RequestContext& context, const std::string& text) {
  ChatBody body{};
  WriteIdentityBlock(*context.line, body.data());
  PutText(body.data(), 16, kMachineIdSize, context.machineId);
  // The chat text gets kChatTextMax bytes plus one for its terminator.
  PutText(body.data(), kChatTextAt, kChatTextMax + 1, text);
  return body;
}

CallPlayerBody BuildCallPlayerBody(const RequestContext& context, int userId) {
  CallPlayerBody body{};
  WriteIdentityBlock(*context.line, body.data());
  Put(body.data(), 16, userId);
  // The called user's chair comes from the lobby data.
  Put(body.data(), 20, context.lobby->GetUserChair(userId));
  return body;
}

Code201180Body BuildCode201180Body(const LobbyCommandLine& line, int value) {
  Code201180Body body{};
  WriteIdentityBlock(line, body.data());
  Put(body.data(), 16, value);
  return body;
}

VersionDecision DecideVersion(const uint8_t* payload, int length, int ownMajor, int ownMinor) {
  VersionDecision d;
  if (!payload || length < 8) {  // the two words read; a shorter reply counts as none
    d.text = kTextServerBusy;
    return d;
  }
  const int major = KrnLoad32(payload), minor = KrnLoad32(payload + 4);
  // An exact match is accepted with no text. With our own version 3.2, for example, a server 4.0
  // demands a download (required major 4), and a server 3.5 demands an update (required minor 5).
  // A server 2.x or 3.1 gets the "updating" text.
  if (major == ownMajor && minor == ownMinor) {
    d.accepted = true;
    return d;
  }
  const char* updating = "服务正在更新中，请稍候再试。";
  if (major > ownMajor) {
    d.text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
    d.setsMajor = true;
    d.requiredMajor = major;
  } else if (major < ownMajor) {
    d.text = updating;
  } else if (minor > ownMinor) {
    d.text = "您的游戏程序需要更新。";
    d.setsMinor = true;
    d.requiredMinor = minor;
  } else {
    d.text = updating;
  }
  return d;
}

bool ParseKey128(const std::string& hex, Key128* key) {
  // Only spaces are trimmed, and exactly 32 characters must remain between them. Each pair of
  // digits makes one byte with the first digit as the high nibble, so "a1" becomes 0xA1.
  size_t begin = hex.find_first_not_of(' '), end = hex.find_last_not_of(' ');
  if (begin == std::string::npos || end - begin + 1 != 32) return false;
  Key128 out{};
  for (size_t i = 0; i < 32; ++i) {
    const unsigned char c = static_cast<unsigned char>(hex[begin + i]);
    if (!std::isxdigit(c)) return false;
    const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    out[i / 2] = static_cast<uint8_t>(out[i / 2] << 4 | digit);
  }
  *key = out;
  return true;
}

Key128 KeyFromSetting(const std::string& setting, const char* fallbackHex) {
  Key128 key{};
  // If the fallback fails to parse as well, the zero-initialized key is returned.
  if (!ParseKey128(setting, &key)) ParseKey128(fallbackHex, &key);
  return key;
}
