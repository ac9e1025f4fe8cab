#include "engine/engine_clock_win.h"

#include <windows.h>

namespace engine {
namespace {

class WinClockSource : public ClockSource {
 public:
  std::uint32_t TickCount() override { return GetTickCount(); }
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

ClockSource& WindowsClockSource() {
  static WinClockSource source;
  return source;
}

}  // namespace engine
