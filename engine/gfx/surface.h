// What the blitter draws into and where: the 32-bit target surface, rectangles and the
// placement of a picture. Target pixels are blue, green, red, alpha, rows top to bottom,
// width x height pixels with no padding.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

constexpr std::uint32_t kNoColour = 0xFF00FF;  // no fade colour; also the default key

struct Surface {
  std::uint8_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bytesPerPixel = 4;  // of the display; filled by the canvas
  std::uint32_t colourKey = kNoColour;
};

// Left and top inclusive, right and bottom exclusive.
struct BlitRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

// Geometry flags the blitter reads.
enum BlitGeometryFlags : std::uint32_t {
  GEO_CLIP = 2,             // clip to the clip rectangle
  GEO_OPAQUE_ONLY = 8,      // draw only over destination pixels of alpha 255
  GEO_SMOOTH = 0x20,        // bilinear rotation
  GEO_HIGHLIGHT = 0x800,    // with IMG_KEYED: invert the destination under the picture
};

// An entity's geometry block, field for field, as far as drawing is concerned.
struct BlitGeometry {
  double angle = 0;  // degrees, counter-clockwise on the screen
  std::int32_t screenX = 0, screenY = 0;  // centre on the target
  std::int32_t reserved = 0;
  std::int32_t x = 0, y = 0;  // world position of the centre
  std::int32_t z = 0;
  std::int32_t width = 0, height = 0;  // drawn size
  std::int32_t radius = 0;  // bounding radius; computed when 0 or less
  std::uint32_t flags = 0;
  BlitRect clip;
};

// Where the blitter reports what it refuses (the engine log).
class DrawLog {
 public:
  virtual ~DrawLog() = default;
  virtual void Line(const std::string& text) = 0;
};

}  // namespace engine
