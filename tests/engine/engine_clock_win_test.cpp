/*
 * Runs EngineClock on the real Windows source. Tick mode must land between two GetTickCount reads,
 * and high-resolution mode must start under a second and never decrease over a thousand reads.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/engine_clock_win.h"

namespace {

TEST(WindowsClock, TickModeFollowsGetTickCount) {
  engine::EngineClock clock(engine::WindowsClock(), 1);
  DWORD before = GetTickCount();
  std::uint32_t t = clock.GetTime();
  DWORD after = GetTickCount();
  // The unsigned differences keep this bound valid even if the tick count wraps between the reads.
  EXPECT_LE(t - before, after - before);
  EXPECT_EQ(clock.GetLastTime(), t);
}

TEST(WindowsClock, HighResolutionModeStartsNearZeroAndNeverGoesBack) {
  engine::EngineClock clock(engine::WindowsClock(), 0);
  std::uint32_t first = clock.GetTime();
  EXPECT_LT(first, 1000u);
  std::uint32_t previous = first;
  for (int i = 0; i < 1000; ++i) {
    std::uint32_t now = clock.GetTime();
    EXPECT_GE(now, previous);
    previous = now;
  }
}

}  // namespace
