#include "engine/engine_clock.h"

namespace engine {

EngineClock& EngineClock::Process() {
  static EngineClock clock(SystemClock(), 1);
  return clock;
}

std::uint32_t EngineClock::GetTime() {
  last_ = mode_ == 1 ? source_.NowMs() : HighResolutionTime();
  return last_;
}

std::uint32_t EngineClock::HighResolutionTime() {
  if (!hrInitialised_) {
    hrInitialised_ = true;
    frequency_ = source_.PerfFrequency();
    if (frequency_ <= 0) frequency_ = 1;  // a broken source never divides by zero
    origin_ = source_.PerfCounter();
    tickOrigin_ = source_.NowMs();
    lastResult_ = origin_;  // makes the first call take the tick-count path
  }
  std::int64_t counter = source_.PerfCounter();
  // Split the multiplication so a long-running counter cannot overflow 64 bits.
  std::int64_t delta = counter - origin_;
  std::int64_t ms = delta / frequency_ * 1000 + delta % frequency_ * 1000 / frequency_;
  if (ms >= lastResult_) {
    lastResult_ = ms;
  } else {
    // Unsigned subtraction gives t - origin, and across the wrap the same value modulo 2^32.
    std::uint32_t t = source_.NowMs() - tickOrigin_;
    lastResult_ = t;
  }
  return static_cast<std::uint32_t>(lastResult_);
}

bool IsStepDue(std::uint32_t& lastStepTime, std::uint32_t interval, std::uint32_t now, std::int32_t clockMode) {
  if (now - lastStepTime < interval) return false;
  if (clockMode == 1)
    lastStepTime = now;
  else
    lastStepTime += interval;
  return true;
}

}  // namespace engine
