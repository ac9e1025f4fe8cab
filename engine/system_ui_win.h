// The engine utilities that need the Windows user interface: the main window's
// visibility and the message box for a failed system call.
#pragma once

#include <windows.h>

#include <string>

namespace engine {

// The application's main window (the host sets it once it exists; null before).
void SetEngineMainWindow(HWND window);
// Nonzero when the main window is visible; 0 when there is none.
int IsMainWindowVisible();

// "%s 由于以下错误而失败: %s" with the operation and the system's text for the error code.
std::string SystemErrorText(const char* operation, DWORD errorCode);
// Shows SystemErrorText for the calling thread's last error in a modal box titled "错误".
void ShowSystemError(const char* operation);

}  // namespace engine
