/*
 * Supplies the engine clock's time source on Windows: the millisecond tick count, plus the
 * performance counter and its frequency.
 */
#include "engine/engine_clock_win.h"

#include <windows.h>

namespace engine {
namespace {

class WinClock : public Clock {
 public:
  std::uint32_t NowMs() override { return GetTickCount(); }
  std::int64_t PerfCounter() override {
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
  }
  std::int64_t PerfFrequency() override {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }
};

}  // namespace

// There is one source for the process, made on the first call.
Clock& WindowsClock() {
  static WinClock source;
  return source;
}

}  // namespace engine
