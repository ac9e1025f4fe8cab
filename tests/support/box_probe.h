// Answers a box from inside its own modal loop: a timer of the test's thread finds the
// dialog that this thread shows and runs the test's action on it once.
#pragma once
#include <windows.h>

#include <functional>

#include "platform/window.h"

// The visible dialog ("#32770") that this thread shows, if any.
HWND ThreadDialog();

class BoxProbe : public ui::Window {
 public:
  explicit BoxProbe(std::function<void(HWND)> action);
  bool Done() const { return done_; }

 protected:
  bool OnTimer(UINT_PTR) override;

 private:
  std::function<void(HWND)> action_;
  bool done_ = false;
};
