// A parent window for the controls under test, and a bounded message pump.
#pragma once
#include <windows.h>

#include "platform/window.h"

// A visible top-level window to hold the controls under test; topmost, so that windows of
// other test programs on the same display do not cover it where the pointer is put.
class TestParent : public ui::Window {
 public:
  explicit TestParent(int width = 480, int height = 360) {
    Create(WS_EX_TOPMOST,
           RegisterClass("chat.test.parent", CS_DBLCLKS, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), "chat test",
           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, width, height, nullptr, nullptr);
  }
};

// Dispatches what is queued, a bounded number of rounds (no waiting on time).
void PumpMessages(int rounds = 20);
