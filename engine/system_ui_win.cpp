/*
 * Holds the main window handle for visibility queries and turns a Win32 error code into the
 * engine's failure text and message box.
 */
#include "engine/system_ui_win.h"

namespace engine {
namespace {
HWND g_mainWindow = nullptr;
}

void SetEngineMainWindow(HWND window) { g_mainWindow = window; }

// IsWindow rejects a handle whose window no longer exists.
int IsMainWindowVisible() { return g_mainWindow && IsWindow(g_mainWindow) && IsWindowVisible(g_mainWindow) ? 1 : 0; }

std::string SystemErrorText(const char* operation, DWORD errorCode) {
  char* systemText = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 errorCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&systemText), 0,
                 nullptr);
  std::string text = std::string(operation ? operation : "") + " 由于以下错误而失败: " + (systemText ? systemText : "");
  // FormatMessageA allocated the text with LocalAlloc; when it found none, the pointer stays null
  // and the message part is empty.
  if (systemText) LocalFree(systemText);
  return text;
}

void ShowSystemError(const char* operation) {
  // The error code is read before any other call can overwrite the thread's last error.
  std::string text = SystemErrorText(operation, GetLastError());
  MessageBoxA(nullptr, text.c_str(), "错误", MB_OK | MB_ICONERROR);
}

}  // namespace engine
