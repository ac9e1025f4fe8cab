// The geometry block of an entity: what the kernel moves and the blitter draws by.
#pragma once

#include <cstdint>

namespace engine {

// Left and top inclusive, right and bottom exclusive.
struct ClipRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

// The smallest rectangle holding both; an empty one adds nothing.
ClipRect BoxAround(const ClipRect& a, const ClipRect& b);

// Flag word of the geometry block.
enum GeometryFlag : std::uint32_t {
  GEO_CLIP = 2,           // clip to the clip rectangle
  GEO_PIXEL_HIT = 4,      // hit tests look at the picture's pixels
  GEO_OPAQUE_ONLY = 8,    // draw only over destination pixels of alpha 255
  GEO_SMOOTH = 0x20,      // bilinear rotation
  GEO_HIGHLIGHT = 0x800,  // with IMG_KEYED: invert the destination under the picture
  GEO_IN_VIEW = 0x10000010,
};

// Shared with the renderer's layer entry; copied whole by GetGeometry.
struct EntityGeometry {
  double angle = 0;                       // degrees, counter-clockwise on the screen
  std::int32_t screenX = 0, screenY = 0;  // centre on the target; written by the layer
  std::int32_t reserved = 0;
  std::int32_t x = 0, y = 0;  // world position of the centre
  std::int32_t z = 0;
  std::int32_t width = 0, height = 0;  // drawn size
  std::int32_t radius = 0;             // bounding radius; computed when 0 or less
  std::uint32_t flags = 0;
  ClipRect clip;
};

// Half-diagonal of a width x height picture, rounded; 0 for an empty one.
std::int32_t BoundingRadius(std::int32_t width, std::int32_t height);

}  // namespace engine
