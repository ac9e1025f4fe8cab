// The platform's common game protocol: request, notification and result codes, the
// request bodies (little-endian int32 words), reply time-outs, result texts and the
// version decision. No I/O: the connection sends what these build.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/lobby_command_line.h"
#include "framework/lobby_data.h"
#include "framework/result_codes.h"
#include "net/game_hello.h"

enum GameCode : int32_t {
  GM_ENTER_GAME = 200110,
  GM_CHECK_VERSION = 201001,
  GM_LEAVE_TABLE = 201120,
  GM_ASK_GAME_RUNNING = 201130,
  GM_GET_TABLE_STATE = 201140,
  GM_START = 201160,
  GM_CODE_201180 = 201180,
  GM_CALL_PLAYER = 201200,
  GM_CHAT = 201210,
  GM_PLAYER_QUIT = 211000,
  GM_WATCHER_LEFT = 211020,
  GM_FORWARD_TO_LOBBY = 211025,
  GM_USER_UPDATE = 211030,
  GM_GAME_START = 211040,
  GM_GAME_RESULT = 211080,
  GM_SILVER_SHORT = 211110,
  GM_SCORE_SHORT = 211130,
  GM_SCORE_OVER_LIMIT = 211132,
};

// Texts the connection gives itself.
extern const char kTextDisconnected[];   // "与服务器连接已经断开。"
extern const char kTextTimeout[];        // "请求处理超时。"
extern const char kTextSendFailed[];     // "请求发送失败。"
extern const char kTextServerBusy[];     // "服务器繁忙，请稍候再试。"
extern const char kTextObjectMissing[];  // "对象不存在。"

// The text of a result code, or null for a code without one.
const char* ResultCodeText(int code);
// Seconds a synchronous request of this code waits for its reply.
int ReplyTimeoutSeconds(int code);

// Request bodies.
constexpr size_t kIdentityBlockSize = 16;
constexpr size_t kEnterGameRecordSize = 208;
constexpr size_t kLeaveTableSize = 96;
constexpr size_t kChatBodySize = 128;
constexpr size_t kChatTextAt = 48;
constexpr size_t kChatTextMax = 61;  // bytes of text before the terminator
constexpr size_t kCallPlayerSize = 40;
constexpr size_t kCode201180Size = 36;
constexpr size_t kIdentityRequestSize = 32;  // identity block and 16 zero bytes
constexpr size_t kMachineIdSize = 32;
constexpr size_t kTableStateSize = 5048;

using IdentityRequest = std::array<uint8_t, kIdentityRequestSize>;
using EnterGameRecord = std::array<uint8_t, kEnterGameRecordSize>;
using LeaveTableBody = std::array<uint8_t, kLeaveTableSize>;
using ChatBody = std::array<uint8_t, kChatBodySize>;
using CallPlayerBody = std::array<uint8_t, kCallPlayerSize>;
using Code201180Body = std::array<uint8_t, kCode201180Size>;

// What the request bodies are made of: the command line, the lobby's data, the machine id.
struct RequestContext {
  const LobbyCommandLine* line = nullptr;
  const LobbyData* lobby = nullptr;
  std::string machineId;  // at most 31 characters are sent
  int quickCatch = 0;
};

void WriteIdentityBlock(const LobbyCommandLine& line, uint8_t* out);
IdentityRequest BuildIdentityRequest(const LobbyCommandLine& line);
// False (record untouched) when there is no own user record.
bool FillEnterGameRecord(const RequestContext& context, EnterGameRecord* record);
LeaveTableBody BuildLeaveTableBody(const RequestContext& context, int userId, int chair);
ChatBody BuildChatBody(const RequestContext& context, const std::string& text);
CallPlayerBody BuildCallPlayerBody(const RequestContext& context, int userId);
Code201180Body BuildCode201180Body(const LobbyCommandLine& line, int value);

// The version check's answer: the payload's words 0 and 1 are the required version.
struct VersionDecision {
  bool accepted = false;
  std::string text;
  bool setsMajor = false, setsMinor = false;
  int requiredMajor = 0, requiredMinor = 0;
};
VersionDecision DecideVersion(const uint8_t* payload, int length, int ownMajor, int ownMinor);

// The 16-byte keys of the lobby link and of the game connection: settings in the program's
// INI file, written as 32 hexadecimal digits, with these defaults.
extern const char kIniKeySection[];     // "KEYS"
extern const char kIniServerKeyName[];  // "ServerKey"
extern const char kIniLobbyKeyName[];   // "LobbyKey"
extern const char kDefaultServerKey[];
extern const char kDefaultLobbyKey[];
using Key128 = std::array<uint8_t, 16>;
// 32 hexadecimal digits (blanks around them allowed); false for anything else.
bool ParseKey128(const std::string& hex, Key128* key);
// The setting's key, or the default when the setting is missing or malformed.
Key128 KeyFromSetting(const std::string& setting, const char* fallbackHex);
