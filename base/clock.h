// The one clock every library reads: milliseconds on a wrapping tick, a high-resolution
// counter and the local date and time. The base class reads the system; a test clock
// overrides the readings it controls, a platform clock the ones its system reads itself.
#pragma once

#include <cstdint>

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a wrapping 32-bit tick (the steady clock); intervals are unsigned differences.
  virtual std::uint32_t NowMs();
  // A high-resolution counter (the steady clock in nanoseconds) and its ticks per second.
  virtual std::int64_t PerfCounter();
  virtual std::int64_t PerfFrequency();
  // The local date and time of day from the C library.
  virtual LocalTime LocalNow();
};

// The process's system clock.
Clock& SystemClock();
