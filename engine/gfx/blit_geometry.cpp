// Placement rectangles, the bounding radius, the nearest-neighbour resamplers and the
// blend of smooth rotation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/gfx/blit_internal.h"
#include "engine/gfx/blitter.h"

namespace engine {

namespace {

// Clamps to the int32 range, so rectangles placed far off-screen saturate instead of wrapping.
std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

BlitRect Saturate(const blit::Rect64& r) {
  return {Saturate(r.left), Saturate(r.top), Saturate(r.right), Saturate(r.bottom)};
}

// Nearest-neighbour scaling of a region into a new buffer of `bpp` bytes a pixel.
std::vector<std::uint8_t> Resample(const std::uint8_t* pixels, int stride, int x, int y, int width, int height,
                                   int newWidth, int newHeight, int bpp) {
  // A null buffer, any size of zero or less, or a result over kMaxResampleBytes all give an empty
  // vector, which callers must check for.
  if (!pixels || newWidth <= 0 || newHeight <= 0 || width <= 0 || height <= 0) return {};
  // The product is taken in 64 bits, so it cannot overflow before the limit test.
  const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(newWidth)} * newHeight * bpp;
  if (bytes > kMaxResampleBytes) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bytes));
  // x, y and stride count pixels and are scaled into bytes by bpp. SourceView picks each output
  // pixel's source by its 1024-based step. Example: width 4 drawn as 8 gives step 512, so output
  // columns 0 to 7 read region columns 0, 0, 1, 1, 2, 2, 3, 3.
  const std::uint8_t* origin = pixels + (std::int64_t{y} * stride + x) * bpp;
  blit::SourceView src(origin, std::int64_t{stride} * bpp, bpp, width, height, newWidth, newHeight);
  std::uint8_t* d = out.data();
  for (int j = 0; j < newHeight; ++j) {
    for (int i = 0; i < newWidth; ++i, d += bpp) std::memcpy(d, src.At(src.Column(i), src.Row(j)), bpp);
  }
  return out;
}

}  // namespace

namespace blit {

// The radius is cached in the geometry: it is computed on first use while 0 or less, then reused.
std::int64_t GeometryRadius(BlitGeometry& g) {
  if (g.radius <= 0) g.radius = BoundingRadius(g.width, g.height);
  return g.radius;
}

Rect64 ClipRect64(const Surface& t, const BlitGeometry& g) {
  // The difference between world and screen position moves the clip into target coordinates.
  const std::int64_t dx = std::int64_t{g.x} - g.screenX, dy = std::int64_t{g.y} - g.screenY;
  Rect64 moved{g.clip.left + dx, g.clip.top + dy, g.clip.right + dx, g.clip.bottom + dy};
  return Intersect(moved, {0, 0, t.width, t.height});
}

}  // namespace blit

BlitRect DestRectOf(BlitGeometry& g) {
  // When rotated, the rectangle is a square of side 2r around the screen position, which covers
  // the image at any angle.
  if (g.angle != 0) {
    const std::int64_t r = blit::GeometryRadius(g);
    return Saturate(blit::Rect64{g.screenX - r, g.screenY - r, g.screenX + r, g.screenY + r});
  }
  // Unrotated images are centred, with the extra pixel of an odd size on the left or top. Example:
  // width 5 at screenX 100 gives left 97 and right 102.
  const std::int64_t left = g.screenX - (std::int64_t{g.width} + 1) / 2;
  const std::int64_t top = g.screenY - (std::int64_t{g.height} + 1) / 2;
  return Saturate(blit::Rect64{left, top, left + g.width, top + g.height});
}

BlitRect ClipRectOf(const Surface& target, const BlitGeometry& g) { return Saturate(blit::ClipRect64(target, g)); }

std::vector<std::uint8_t> Resample8(const std::uint8_t* pixels, int stride, int x, int y, int width, int height,
                                    int newWidth, int newHeight, std::uint32_t imageFlags) {
  // 8-bit images with IMG_ALPHA carry an alpha byte after each index, making two bytes a pixel.
  return Resample(pixels, stride, x, y, width, height, newWidth, newHeight, (imageFlags & IMG_ALPHA) ? 2 : 1);
}

std::vector<std::uint8_t> Resample32(const std::uint8_t* pixels, int stride, int x, int y, int width, int height,
                                     int newWidth, int newHeight) {
  return Resample(pixels, stride, x, y, width, height, newWidth, newHeight, 4);
}

// The weight is the sample's alpha scaled by the global alpha. Example: alpha 200 with a8 255
// gives w 199. Over a destination with any alpha, the colour is mixed and the alpha becomes the
// larger of the two. Over a transparent destination, the sample colour is copied and the alpha is
// w.
void BlendPixel(std::uint8_t* d, const std::uint8_t* sample, int a8) {
  const int w = (sample[3] * a8) >> 8;
  if (d[3] != 0) {
    blit::MixInto(d, sample, w);
    d[3] = static_cast<std::uint8_t>(std::max<int>(w, d[3]));
  } else {
    std::memcpy(d, sample, 3);
    d[3] = static_cast<std::uint8_t>(w);
  }
}

}  // namespace engine
