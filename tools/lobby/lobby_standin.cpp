// Lobby stand-in for tests: a game program that was not started by the lobby starts
// the lobby; this program records that start (its command line) in the file that the
// environment variable MJ_LOBBY_LOG names, and ends.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* log = std::getenv("MJ_LOBBY_LOG");
  if (!log || !*log) return 0;
  FILE* f = std::fopen(log, "ab");
  if (!f) return 1;
  std::fprintf(f, "started [%s]\r\n", GetCommandLineA());
  std::fclose(f);
  return 0;
}
