// What the demonstration scene's window tests share: a window on a clock and log driven
// by the test, and reads of the back buffer's pixels.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/facade.h"
#include "tests/engine/demo_scene.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"
#include "tests/engine/facade_host_view.h"
#include "tests/engine/host_window.h"

namespace engine_test {

struct DemoWindow : ClockAndLog {
  engine_demo::DemoImages images;
  HostView host;
};

// 0xRRGGBB of the back buffer at (x, y).
inline std::uint32_t BackPixel(engine::CZovuVozi& scene, int x, int y) {
  HDC back = static_cast<HDC>(scene.Buffers().BackContext());
  MemoryContext copy(back, 1, 1);
  BitBlt(copy.dc, 0, 0, 1, 1, back, x, y, SRCCOPY);
  return copy.Pixel(0, 0);
}

// Equal to within the blender's rounding in every channel.
inline bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 2 || d < -2) return false;
  }
  return true;
}

}  // namespace engine_test
