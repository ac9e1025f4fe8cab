// The engine's single source of time in milliseconds, wrapping every 2^32 ms.
// Mode 1 reads the tick count; any other mode reads a high-resolution counter guarded
// against running backwards. Both programs use mode 1.
#pragma once

#include <cstdint>

#include "base/clock.h"

namespace engine {

class EngineClock {
 public:
  explicit EngineClock(Clock& source, std::int32_t mode = 1) : source_(source), mode_(mode) {}
  // The process's clock (the system clock, mode 1).
  static EngineClock& Process();

  std::int32_t GetMode() const { return mode_; }
  std::uint32_t GetTime();
  std::uint32_t GetLastTime() const { return last_; }

 private:
  std::uint32_t HighResolutionTime();

  Clock& source_;
  std::int32_t mode_;
  std::uint32_t last_ = 0;
  bool hrInitialised_ = false;
  std::int64_t frequency_ = 0;
  std::int64_t origin_ = 0;
  std::uint32_t tickOrigin_ = 0;
  std::int64_t lastResult_ = 0;
};

// Whether a step with this last step time and interval is due at now (unsigned
// difference, so the 32-bit wrap still counts forward). When due, mode 1 resets the last
// step time to now, other modes advance it by exactly one interval.
bool IsStepDue(std::uint32_t& lastStepTime, std::uint32_t interval, std::uint32_t now, std::int32_t clockMode);

}  // namespace engine
