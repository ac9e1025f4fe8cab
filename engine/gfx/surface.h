// What the blitter draws into and where: the 32-bit target surface, rectangles and the
// placement of a picture. Target pixels are blue, green, red, alpha, rows top to bottom,
// width x height pixels with no padding.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gfx/geometry.h"

namespace engine {

constexpr std::uint32_t kNoColor = 0xFF00FF;  // no fade color; also the default key

struct Surface {
  std::uint8_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bytesPerPixel = 4;  // of the display; filled by the canvas
  std::uint32_t colorKey = kNoColor;
};

// The blitter's names for the entity geometry it draws by.
using BlitRect = ClipRect;
using BlitGeometry = EntityGeometry;

// Where the blitter reports what it refuses (the engine log).
class DrawLog {
 public:
  virtual ~DrawLog() = default;
  virtual void Line(const std::string& text) = 0;
};

}  // namespace engine
