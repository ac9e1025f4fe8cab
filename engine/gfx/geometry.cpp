/*
 * Computes a picture's rounded half-diagonal, used as its rotation radius, and merges clip
 * rectangles into the box that holds both.
 */
#include "engine/gfx/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::int32_t BoundingRadius(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  // Halves round up, so 100 x 50 gives sqrt(50² + 25²) ≈ 55.9, returned as 56.
  const double hw = (std::int64_t{width} + 1) / 2, hh = (std::int64_t{height} + 1) / 2;
  return static_cast<std::int32_t>(std::sqrt(hw * hw + hh * hh) + 0.5);  // at most ~1.52e9
}

ClipRect BoxAround(const ClipRect& a, const ClipRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace engine
