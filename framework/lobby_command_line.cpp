// Field count of the lobby's command line; no platform needed.
#include "framework/lobby_start.h"

#include <cstring>

static const int kMinLobbyFields = 9;

bool HasLobbyCommandLine(const char* commandLine) {
  if (!commandLine) return false;
  size_t len = std::strlen(commandLine);
  const char* p = commandLine;
  if (len > 0 && p[0] == '"') {  // drop the first and the last character
    ++p;
    len = len >= 2 ? len - 2 : 0;
  }
  int fields = len > 0 ? 1 : 0;
  for (size_t i = 0; i < len; ++i)
    if (p[i] == '|') ++fields;
  return fields >= kMinLobbyFields;
}
