/*
 * Checks EngineClock over a fake source in each mode. Mode 1 returns the raw tick count. Modes 0
 * and 2 measure milliseconds from the first read with the high-resolution counter, and fall back
 * to the tick difference from that first read when the counter runs backwards. It also checks that
 * IsStepDue's test holds across the 32-bit wrap, and that the process clock does not jump.
 */
#include <gtest/gtest.h>

#include "engine/engine_clock.h"
#include "tests/engine/engine_fakes.h"

namespace {

using engine::EngineClock;

TEST(EngineClock, TickModeReadsTheTickCount) {
  engine_test::FakeClockSource source;
  EngineClock clock(source, 1);
  EXPECT_EQ(clock.GetMode(), 1);
  EXPECT_EQ(clock.GetLastTime(), 0u);
  source.tick = 123456;
  EXPECT_EQ(clock.GetTime(), 123456u);
  source.tick = 200000;
  // GetLastTime returns the value cached by the last GetTime and does not read the source again.
  EXPECT_EQ(clock.GetLastTime(), 123456u);  // unchanged until the next read
  EXPECT_EQ(clock.GetTime(), 200000u);
}

TEST(EngineClock, HighResolutionModeGuardsAgainstRunningBackwards) {
  engine_test::FakeClockSource source;
  source.frequency = 1000000;  // 1 MHz
  source.counter = 5000000000;
  source.tick = 70000;
  EngineClock clock(source, 0);

  // The first call always takes the tick-count path: 0 ms since the tick origin.
  EXPECT_EQ(clock.GetTime(), 0u);
  // At 1 MHz, 250000 counts are 250 ms. The next 1500 counts are 1.5 ms more, which reads as 251,
  // so the fraction is dropped.
  source.counter += 250000;  // 250 ms later
  source.tick += 250;
  EXPECT_EQ(clock.GetTime(), 250u);
  source.counter += 1500;
  EXPECT_EQ(clock.GetTime(), 251u);

  // The counter jumps back: the tick difference since the origin answers instead.
  source.counter -= 200000;
  // The counter fell by 200000, so the clock answers with the tick difference from the origin tick
  // 70000, which is 260.
  source.tick = 70000 + 260;
  EXPECT_EQ(clock.GetTime(), 260u);
  EXPECT_EQ(clock.GetLastTime(), 260u);
}

TEST(EngineClock, HighResolutionTickFallbackAcrossTheWrap) {
  engine_test::FakeClockSource source;
  source.counter = 1000;
  source.tick = 0xFFFFFF00u;
  EngineClock clock(source, 2);
  EXPECT_EQ(clock.GetTime(), 0u);
  source.counter = 900;  // backwards
  // 0x10 - 0xFFFFFF00 wraps in unsigned arithmetic to 0x110, so the fallback stays right across
  // the tick wrap.
  source.tick = 0x10;    // wrapped: 0x110 ms after the origin
  EXPECT_EQ(clock.GetTime(), 0x110u);
}

// A step is due when now - last reaches the interval in unsigned arithmetic. When due, mode 1 sets
// last to now, and other modes move last on by one interval. In the last case last + interval
// wraps, yet 0xFFFFFFFF is only 15 past last, so it is not due.
TEST(EngineClock, StepDueTestSurvivesTheWrap) {
  struct Case {
    const char* name;
    std::uint32_t last, interval, now;
    std::int32_t mode;
    bool due;
    std::uint32_t lastAfter;
  } cases[] = {
      {"not yet", 1000, 30, 1029, 1, false, 1000},
      {"exactly due", 1000, 30, 1030, 1, true, 1030},
      {"late, tick mode resets", 1000, 30, 1100, 1, true, 1100},
      {"late, other mode advances one interval", 1000, 30, 1100, 0, true, 1030},
      {"across the wrap", 0xFFFFFFF0u, 30, 0x0Eu, 1, true, 0x0Eu},
      {"sum wraps, now has not", 0xFFFFFFF0u, 30, 0xFFFFFFFFu, 1, false, 0xFFFFFFF0u},
  };
  for (const auto& c : cases) {
    std::uint32_t last = c.last;
    EXPECT_EQ(engine::IsStepDue(last, c.interval, c.now, c.mode), c.due) << c.name;
    EXPECT_EQ(last, c.lastAfter) << c.name;
  }
}

TEST(EngineClock, SteadySourceNeverGoesBackwards) {
  EngineClock& clock = EngineClock::Process();
  std::uint32_t a = clock.GetTime(), b = clock.GetTime();
  // The difference is unsigned, so a backwards step would give a huge value and fail the bound
  // too.
  EXPECT_LE(b - a, 1000u);
}

}  // namespace
