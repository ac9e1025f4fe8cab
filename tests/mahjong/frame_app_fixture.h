// What the tests of an application's frame in their own process share: the message pump,
// a bounded wait that pumps, and a skin manager without files (the operate pane's default
// button size).
#pragma once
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

}  // namespace frame_test
