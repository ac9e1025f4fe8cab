// What the tests of an application's frame in their own process share: the message pump,
// a bounded wait that pumps, a lobby window to watch, and a skin manager without files (the
// operate pane's default button size).
#pragma once
#include <cstdint>
#include <string>
#include <windows.h>

#include "framework/skin_manager.h"

namespace frame_test {

inline void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// Pumps until the condition holds or five seconds passed.
template <typename Condition>
bool PumpUntil(Condition condition) {
  const DWORD start = GetTickCount();
  while (!condition() && GetTickCount() - start < 5000) Pump(), Sleep(10);
  return condition();
}

// A skin manager that answers no button size, and the table colour it is given (none: the fallback).
class SizelessSkins : public CSkinManager {
 public:
  int GetButtonWidth() override { return 0; }
  int GetButtonHeight() override { return 0; }
  ColorRef ReadColor(const char* section, const char* key, ColorRef fallback) override {
    const bool table = std::string(section) == "CommColors" && std::string(key) == "TableColor";
    return table && tableColor ? *tableColor : fallback;
  }
  const ColorRef* tableColor = nullptr;
};

// A lobby window for the frame to watch: without one, the frame's lobby timer posts a quit
// message every second, which would end any box the test is answering.
struct LobbyWindow {
  HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ~LobbyWindow() { DestroyWindow(window); }
  // As the lobby's command line names it.
  std::string Number() const { return std::to_string(reinterpret_cast<uintptr_t>(window)); }
};

// The screens a frame is laid out for; the small one takes the 800x600 metrics.
struct ScreenSize {
  const char* name;
  int width, height, small;
};
constexpr ScreenSize kLargeScreen{"1024x768", 1024, 768, 0}, kSmallScreen{"800x600", 800, 600, 1};

// An application that reports the screen it is given.
template <typename App>
struct OnScreen : App {
  ScreenSize screen = kLargeScreen;
  int ScreenWidth() override { return screen.width; }
  int ScreenHeight() override { return screen.height; }
  int IsSmallScreen() override { return screen.small; }
};

inline int WindowWidth(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.right - r.left;
}

// The whole frame painted, the controls' own paint included, before a screenshot.
inline void Repaint(HWND frame) {
  Pump();
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
}

}  // namespace frame_test
