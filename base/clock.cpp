/*
 * Reads the steady clock for the wrapping millisecond tick and the nanosecond counter, and the C
 * library's calendar for local time; SystemClock hands every caller one shared instance.
 */
#include "base/clock.h"

#include <chrono>
#include <ctime>

namespace {

std::chrono::steady_clock::duration SinceStart() { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace

std::uint32_t Clock::NowMs() {
  // Keeping only the low 32 bits makes the tick wrap after 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(SinceStart()).count());
}

std::int64_t Clock::PerfCounter() { return std::chrono::duration_cast<std::chrono::nanoseconds>(SinceStart()).count(); }

std::int64_t Clock::PerfFrequency() { return 1000000000; }

LocalTime Clock::LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  // tm_year counts from 1900 and tm_mon from 0, so both shift to calendar values.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Clock& SystemClock() {
  static Clock clock;
  return clock;
}
