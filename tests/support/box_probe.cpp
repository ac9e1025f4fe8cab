/*
 * Finds this thread's visible dialog by enumerating its windows and, from a 50 ms timer on a
 * hidden 1×1 popup, hands it once to the test's action.
 */
#include "tests/support/box_probe.h"

#include <string>

namespace {

BOOL CALLBACK TakeVisibleDialog(HWND hwnd, LPARAM out) {
  char cls[16] = {0};
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::string(cls) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(out) = hwnd;
  return FALSE;
}

}  // namespace

HWND ThreadDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeVisibleDialog, LPARAM(&found));
  return found;
}

BoxProbe::BoxProbe(std::function<void(HWND)> action) : action_(std::move(action)) {
  Create(0, RegisterClass("test.probe"), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
  SetTimer(hwnd_, 1, 50, nullptr);
}

bool BoxProbe::OnTimer(UINT_PTR) {
  HWND box = ThreadDialog();
  if (!box || done_) return true;
  // Both guards are set before the action, so a tick dispatched while it runs cannot repeat it.
  done_ = true;
  KillTimer(hwnd_, 1);
  action_(box);
  return true;
}
