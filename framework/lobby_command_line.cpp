// Fields of the lobby's command line; no platform needed.
#include "framework/lobby_command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/lobby_start.h"
#include "net/split_fields.h"

// Bounds the parts array given to SplitFields, so any fields past the thirtieth are not returned.
static const size_t kMaxFields = 30;

std::vector<std::string> LobbyCommandLineFields(const char* commandLine) {
  std::vector<std::string> fields;
  if (!commandLine) return fields;
  std::string text = commandLine;
  // The last character is dropped whether or not it is a quote: "\"1|a\"" becomes 1|a, and a lone
  // quote gives no fields.
  if (!text.empty() && text[0] == '"') text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  if (text.empty()) return fields;
  // SplitFields takes writable characters, so it gets a zero-terminated copy rather than the
  // caller's text.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  char* parts[kMaxFields] = {};
  char* rest = nullptr;
  int n = SplitFields(buffer.data(), parts, int(kMaxFields), &rest);
  for (int i = 0; i < n; ++i) fields.push_back(parts[i]);
  return fields;
}

// atoi's reading (leading blanks, sign, digits) without its overflow: the low 32 bits.
static int32_t Number(const std::string& text) { return int32_t(uint32_t(std::strtoull(text.c_str(), nullptr, 10))); }

bool ParseLobbyCommandLine(const char* commandLine, int defaultPort, LobbyCommandLine* out) {
  std::vector<std::string> f = LobbyCommandLineFields(commandLine);
  // With fewer than nine fields, out is left untouched.
  if (f.size() < size_t(kLobbyMinFields)) return false;
  LobbyCommandLine line;
  line.gameId = Number(f[0]);
  line.serverHost = f[1].substr(0, kLobbyHostMax);
  line.lobbyNumber = Number(f[2]);
  line.lobbyWindow = uint32_t(Number(f[3]));
  line.lobbyWord = Number(f[4]);
  line.userId = Number(f[5]);
  line.table = Number(f[6]);
  line.chair = Number(f[7]);
  line.lookOn = Number(f[8]);
  // Field 9 is skipped; title and port are read only when the line reaches them.
  if (f.size() > 10) line.title = f[10].substr(0, kLobbyTitleMax);
  if (f.size() > 11) line.port = Number(f[11]);
  // An absent port, a port of 0, or a port field with no leading digits all fall back to
  // defaultPort.
  if (line.port == 0) line.port = defaultPort;
  *out = line;
  return true;
}

bool HasLobbyCommandLine(const char* commandLine) {
  return LobbyCommandLineFields(commandLine).size() >= size_t(kLobbyMinFields);
}

static bool IsFieldSafe(const std::string& text) {
  for (unsigned char c : text)
    if (c < ' ' || c == 0x7F || c == '|' || c == '"') return false;
  return true;
}

bool FormatRelaunchCommandLine(const LobbyCommandLine& l, std::string* out) {
  if (!IsFieldSafe(l.serverHost) || !IsFieldSafe(l.title)) return false;
  char text[512];
  // lobbyWindow is printed as a signed value, which Number reads back to the same 32 bits; look-on
  // is written as 0 and field 9 as 1.
  std::snprintf(text, sizeof text, "\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d\"", l.gameId, l.serverHost.c_str(),
                l.lobbyNumber, int32_t(l.lobbyWindow), l.lobbyWord, l.userId, l.table, l.chair, 0, 1, l.title.c_str(),
                l.port);
  *out = text;
  return true;
}

bool BuildRunSelfCommandLine(const std::string& exePath, const std::string& arguments, std::string* out) {
  constexpr size_t kMax = 1023;
  for (const std::string* part : {&exePath, &arguments})
    for (unsigned char c : *part)
      if (c < ' ' || c == 0x7F) return false;
  // An empty path is refused. For example, path C:\A B\g.exe with argument x gives "C:\A B\g.exe"
  // x.
  if (exePath.empty() || exePath.find('"') != std::string::npos) return false;
  std::string line = "\"" + exePath + "\" " + arguments;
  if (line.size() > kMax) return false;
  *out = line;
  return true;
}
