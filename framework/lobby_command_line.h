// The lobby's command line: one string of '|'-separated fields, normally in double quotes:
// 0 game id, 1 server host, 2 lobby number, 3 lobby window, 4 a further lobby word, 5 user
// id, 6 table, 7 chair, 8 look-on flag, 9 not read, 10 window title (optional), 11 server
// port (optional; 0 or absent: the program's default port).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kLobbyMinFields = 9;
constexpr size_t kLobbyHostMax = 31;
constexpr size_t kLobbyTitleMax = 127;

struct LobbyCommandLine {
  int gameId = 0;
  std::string serverHost;
  int lobbyNumber = 0;
  uint32_t lobbyWindow = 0;  // a window handle; handles fit in 32 bits on both Windows widths
  int lobbyWord = 0;
  int userId = 0;
  int table = -1;
  int chair = -1;
  int lookOn = 0;
  std::string title;
  int port = 0;
};

// The fields of the command line after dropping one pair of enclosing quotes (the first and
// the last character when it begins with one); at most 30.
std::vector<std::string> LobbyCommandLineFields(const char* commandLine);

// Fills `out` and returns true for nine fields or more. A longer host or title is cut to
// its field (31 and 127 characters): the program starts and reports a connect that fails.
bool ParseLobbyCommandLine(const char* commandLine, int defaultPort, LobbyCommandLine* out);

// The command line a relaunch starts the program with: the same fields in double quotes,
// look-on 0 and field 9 set to 1. False (nothing written) when the host or the title holds
// a character that would change the line's reading: a '|', a double quote or a control
// character.
bool FormatRelaunchCommandLine(const LobbyCommandLine& line, std::string* out);

// "\"<exe path>\" <arguments>" for starting the program itself, at most 1023 characters.
// The path is quoted, so a blank in it cannot make part of it the program; the program is
// also named apart from the line when it is started. False when the line would be longer,
// when the path holds a double quote, or either holds a control character.
bool BuildRunSelfCommandLine(const std::string& exePath, const std::string& arguments, std::string* out);
