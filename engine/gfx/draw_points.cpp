// Point sets: single pixels in world coordinates, blended by their own alpha.
#include <algorithm>

#include "engine/gfx/blit_internal.h"
#include "engine/gfx/blitter.h"

namespace engine {

// Fully opaque points with a global alpha of 1 keep their exact color below; every other case goes
// through MixInto with a weight built from both alphas.
void DrawPoints(const Surface& target, std::int32_t originX, std::int32_t originY, const BlitRect& area,
                const ColorPoint* points, std::size_t count, double alpha) {
  if (!target.pixels || target.width <= 0 || target.height <= 0 || !points) return;
  // The global alpha becomes a byte: NaN or 0 or less gives 0, 1 or more gives 255, and 0.5 gives
  // 127.
  const int a8 = !(alpha > 0) ? 0 : alpha >= 1 ? 255 : static_cast<int>(alpha * 255);
  for (std::size_t i = 0; i < count; ++i) {
    const ColorPoint& p = points[i];
    // The area test is in world coordinates with right and bottom exclusive, before any shift to
    // the target.
    if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) continue;
    // The shift is done in 64 bits, so a point and an origin far apart cannot overflow.
    const std::int64_t x = std::int64_t{p.x} - originX, y = std::int64_t{p.y} - originY;
    if (x < 0 || y < 0 || x >= target.width || y >= target.height) continue;
    std::uint8_t* d = blit::TargetAt(target, x, y);
    const std::uint8_t color[3] = {p.blue, p.green, p.red};
    if (a8 == 255 && p.alpha == 255) {
      std::copy(color, color + 3, d);
    } else {
      // With point alpha 200 and a8 127 the weight is (200 * 127) >> 8 = 99.
      blit::MixInto(d, color, a8 == 255 ? p.alpha : (p.alpha * a8) >> 8);
    }
    // Every point drawn leaves its pixel's alpha at 255, even at weight 0.
    d[3] = 255;
  }
}

}  // namespace engine
