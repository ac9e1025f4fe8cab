// The canvas's hit test for the input control.
#pragma once

#include <cstdint>

#include "engine/canvas.h"
#include "engine/controls/input_ports.h"

namespace engine {

class CanvasPointerHitTest : public PointerHitTest {
 public:
  explicit CanvasPointerHitTest(Canvas& canvas) : canvas_(canvas) {}
  std::uint32_t HitTest(int x, int y) override { return canvas_.HitTest(x, y); }

 private:
  Canvas& canvas_;
};

}  // namespace engine
