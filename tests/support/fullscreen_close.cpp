// fullscreen_close.exe: shows a window that covers the screen, closes it, then asks the X
// server where the pointer is (a round trip, so that an X error the close caused has come
// back first) and prints "closed". Wine unmaps its desktop's cursor clip window when a window
// that covered the screen hides: run by wine_desktop_hold_test.sh on a display other than its
// desktop's, that unmap names a window of the other display.
#include <windows.h>

#include <cstdio>

int main() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateWindowExA(0, "STATIC", "fullscreen", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) return 2;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  DestroyWindow(window);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  POINT pointer;
  GetCursorPos(&pointer);
  std::printf("closed a %dx%d window\n", width, height);
  return 0;
}
