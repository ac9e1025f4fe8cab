// The software blitter: draws a region of an ImageRecord (8-bit paletted or 32-bit) into
// a 32-bit surface, placed by an entity's geometry, with nearest scaling, nearest or
// bilinear rotation, per-pixel and global alpha, color key, fade color, clipping and
// the opaque-only and highlight modes; and the point-set drawing.
//
// Pixel rules (P source color, A source alpha, D destination, Da its alpha, a8 the global
// alpha as a byte, K the fade color): mix(x, y, w) = (x * w + y * (255 - w)) >> 8 per
// color channel. Nothing is ever written outside the target, whatever the geometry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/image_record.h"
#include "engine/gfx/surface.h"

namespace engine {

// Draws the source region (x, y, width, height in pixels of the image's frame strip)
// with global opacity `alpha` (1 opaque) towards fade color `color` (kNoColor: none).
// Unrotated pictures are scaled to the geometry's size; rotated 8-bit pictures too,
// rotated 32-bit pictures never. An 8-bit image without a palette is reported to `log`
// and not drawn.
void BlitImage(const Surface& target, BlitGeometry& geometry, const ImageRecord& image, int sourceX, int sourceY,
               int sourceWidth, int sourceHeight, double alpha, std::uint32_t color, DrawLog* log = nullptr);

// Unrotated: the drawn rectangle; rotated: the square of the bounding radius around the
// centre, storing the radius into the geometry when it is 0 or less. Coordinates that do
// not fit 32 bits saturate.
BlitRect DestRectOf(BlitGeometry& geometry);
// The clip rectangle moved by (world - screen) and cut to the target.
BlitRect ClipRectOf(const Surface& target, const BlitGeometry& geometry);

// Nearest-neighbour scaling of a region (stride in pixels). Resample8 gives 2 bytes a
// pixel when `imageFlags` has IMG_ALPHA, else 1; Resample32 4 bytes a pixel, the region
// copied unchanged when the sizes are equal. Empty for a new size of 0 or less, or one
// above kMaxResampleBytes.
constexpr std::size_t kMaxResampleBytes = 256u << 20;
std::vector<std::uint8_t> Resample8(const std::uint8_t* pixels, int stride, int x, int y, int width, int height,
                                    int newWidth, int newHeight, std::uint32_t imageFlags);
std::vector<std::uint8_t> Resample32(const std::uint8_t* pixels, int stride, int x, int y, int width, int height,
                                     int newWidth, int newHeight);

// The mix of smooth rotation: w = (sample alpha * a8) >> 8; over Da != 0,
// D = mix(sample, D, w) and Da = max(w, Da); over Da = 0, D = sample and Da = w.
// Both pixels are blue, green, red, alpha.
void BlendPixel(std::uint8_t* destination, const std::uint8_t* sample, int a8);

// A point of a point set: world position, then blue, green, red, alpha.
struct ColorPoint {
  std::int32_t x = 0, y = 0;
  std::uint8_t blue = 0, green = 0, red = 0, alpha = 0;
};

// Draws every point inside `area` (world coordinates) at (x - originX, y - originY).
void DrawPoints(const Surface& target, std::int32_t originX, std::int32_t originY, const BlitRect& area,
                const ColorPoint* points, std::size_t count, double alpha);

}  // namespace engine
