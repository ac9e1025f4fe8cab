// What the tests of an application's frame in their own process share: the message pump,
// a bounded wait that pumps, and a skin manager without files (the operate pane's default
// button size).
#pragma once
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

class SizelessSkins : public CSkinManager {
 public:
  int GetButtonWidth() override { return 0; }
  int GetButtonHeight() override { return 0; }
};

}  // namespace frame_test
