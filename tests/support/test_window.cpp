/*
 * Dispatches until the queue is empty, rounds times, since dispatching can queue more.
 */
#include "tests/support/test_window.h"

void PumpMessages(int rounds) {
  MSG msg;
  for (int i = 0; i < rounds; ++i)
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
}
