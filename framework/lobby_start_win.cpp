// The lobby question and the start of the lobby program.
#include "framework/lobby_start.h"

#include <windows.h>

#include <string>

// Empty when the system folder cannot be read (GetSystemDirectoryA returns 0, or the size it needs
// when MAX_PATH is too small) or when the ini file has no ExePath; an empty path makes StartLobby
// do nothing.
static std::string LobbyExePath() {
  char dir[MAX_PATH] = {0};
  UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string ini = std::string(dir) + "\\lqmt.ini";
  char path[260] = {0};
  GetPrivateProfileStringA("SYSTEM", "ExePath", "", path, sizeof path, ini.c_str());
  return path;
}

static void StartLobby() {
  std::string exe = LobbyExePath();
  if (exe.empty()) return;
  // CreateProcessA may write into its command-line argument, so it gets a writable buffer rather
  // than a literal.
  char commandLine[256] = {0};  // the lobby takes no arguments
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  if (CreateProcessA(exe.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

void OfferLobbyStart(const char* appName) {
  int answer =
      MessageBoxA(nullptr, "该程序必须从游戏大厅中启动,是否启动游戏大厅？", appName, MB_YESNO | MB_ICONINFORMATION);
  if (answer == IDYES) StartLobby();
}
