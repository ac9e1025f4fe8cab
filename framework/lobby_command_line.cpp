// Fields of the lobby's command line; no platform needed.
#include "framework/lobby_command_line.h"

#include <cstdlib>
#include <cstring>

#include "framework/lobby_start.h"

static const size_t kMaxFields = 30;

std::vector<std::string> LobbyCommandLineFields(const char* commandLine) {
  std::vector<std::string> fields;
  if (!commandLine) return fields;
  std::string text = commandLine;
  if (!text.empty() && text[0] == '"') text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  if (text.empty()) return fields;
  size_t start = 0;
  while (fields.size() < kMaxFields) {
    size_t bar = text.find('|', start);
    fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

// atoi's reading (leading blanks, sign, digits) without its overflow: the low 32 bits.
static int32_t Number(const std::string& text) {
  return int32_t(uint32_t(std::strtoull(text.c_str(), nullptr, 10)));
}

bool ParseLobbyCommandLine(const char* commandLine, int defaultPort, LobbyCommandLine* out) {
  std::vector<std::string> f = LobbyCommandLineFields(commandLine);
  if (f.size() < size_t(kLobbyMinFields) || f[1].size() > kLobbyHostMax) return false;
  LobbyCommandLine line;
  line.gameId = Number(f[0]);
  line.serverHost = f[1];
  line.lobbyNumber = Number(f[2]);
  line.lobbyWindow = uint32_t(Number(f[3]));
  line.lobbyWord = Number(f[4]);
  line.userId = Number(f[5]);
  line.table = Number(f[6]);
  line.chair = Number(f[7]);
  line.lookOn = Number(f[8]);
  if (f.size() > 10) line.title = f[10].substr(0, kLobbyTitleMax);
  if (f.size() > 11) line.port = Number(f[11]);
  if (line.port == 0) line.port = defaultPort;
  *out = line;
  return true;
}

bool HasLobbyCommandLine(const char* commandLine) {
  return LobbyCommandLineFields(commandLine).size() >= size_t(kLobbyMinFields);
}
