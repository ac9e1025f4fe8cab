// Placement of the blitter: which target pixel takes which source pixel, unrotated or by
// nearest rotation, for any pixel rule of blit_pixels.h. Internal to the blitter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/gfx/blit_pixels.h"
#include "engine/gfx/surface.h"

namespace engine {
namespace blit {

// 64-bit rectangle: placement arithmetic never overflows, whatever the geometry.
struct Rect64 {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

inline Rect64 Intersect(const Rect64& a, const Rect64& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The source region as drawn: `width` x `height` region pixels, seen scaled to
// drawnWidth x drawnHeight by the nearest-neighbour rule (step = size * 1024 / drawn size).
struct SourceView {
  const std::uint8_t* origin = nullptr;  // the region's top-left pixel
  std::int64_t rowBytes = 0;
  int bpp = 4;
  int width = 0, height = 0;
  int drawnWidth = 0, drawnHeight = 0;
  std::int64_t stepX = 1024, stepY = 1024;

  SourceView(const std::uint8_t* regionOrigin, std::int64_t strideBytes, int bytesPerPixel, int w, int h, int drawnW,
             int drawnH)
      : origin(regionOrigin),
        rowBytes(strideBytes),
        bpp(bytesPerPixel),
        width(w),
        height(h),
        drawnWidth(drawnW),
        drawnHeight(drawnH),
        stepX(std::int64_t{w} * 1024 / drawnW),
        stepY(std::int64_t{h} * 1024 / drawnH) {}

  bool Scaled() const { return drawnWidth != width || drawnHeight != height; }
  // Region column and row of a drawn pixel.
  int Column(std::int64_t x) const {
    if (drawnWidth == width) return static_cast<int>(x);
    return static_cast<int>(std::min<std::int64_t>((x * stepX) >> 10, width - 1));
  }
  int Row(std::int64_t y) const {
    if (drawnHeight == height) return static_cast<int>(y);
    return static_cast<int>(std::min<std::int64_t>((y * stepY) >> 10, height - 1));
  }
  const std::uint8_t* At(int column, int row) const { return origin + row * rowBytes + column * bpp; }
};

inline std::uint8_t* TargetAt(const Surface& t, std::int64_t x, std::int64_t y) {
  return t.pixels + (y * t.width + x) * 4;
}

// Unrotated: drawn size with its top-left corner at (left, top), inside `clip` (which
// lies inside the target).
template <class Rule>
void DrawUnrotated(const Surface& t, const Rect64& clip, std::int64_t left, std::int64_t top, const SourceView& src,
                   const Rule& rule) {
  Rect64 area = Intersect(clip, {left, top, left + src.drawnWidth, top + src.drawnHeight});
  if (area.Empty()) return;
  const std::int64_t columns = area.right - area.left;
  std::vector<std::int64_t> offsets;
  const bool scaledX = src.drawnWidth != src.width;
  if (scaledX) {
    offsets.resize(static_cast<std::size_t>(columns));
    for (std::int64_t i = 0; i < columns; ++i) offsets[i] = std::int64_t{src.Column(area.left - left + i)} * src.bpp;
  }
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    std::uint8_t* d = TargetAt(t, area.left, y);
    const std::uint8_t* row = src.At(0, src.Row(y - top));
    if (scaledX) {
      for (std::int64_t i = 0; i < columns; ++i, d += 4) rule(d, row + offsets[i]);
    } else {
      const std::uint8_t* s = row + (area.left - left) * src.bpp;
      std::int64_t i = 0;
      if constexpr (HasRow<Rule>::value) {
        i = static_cast<std::int64_t>(rule.Row(d, s, static_cast<std::size_t>(columns)));
        d += 4 * i;
        s += src.bpp * i;
      }
      for (; i < columns; ++i, d += 4, s += src.bpp) rule(d, s);
    }
  }
}

// Square of side 2R with its corner at (left, top); `c` and `s` are the angle's cosine
// and sine times 1024, truncated.
struct NearestTurn {
  std::int64_t left = 0, top = 0, bigR = 0;
  std::int64_t c = 1024, s = 0;
};

template <class Rule>
void DrawNearestRotated(const Surface& t, const Rect64& clip, const NearestTurn& turn, const SourceView& src,
                        const Rule& rule) {
  Rect64 area = Intersect(clip, {turn.left, turn.top, turn.left + 2 * turn.bigR, turn.top + 2 * turn.bigR});
  if (area.Empty()) return;
  const std::int64_t w2 = (std::int64_t{src.drawnWidth} + 1) / 2, h2 = (std::int64_t{src.drawnHeight} + 1) / 2;
  const std::int64_t dx0 = area.left - turn.left - turn.bigR;
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    const std::int64_t dy = y - turn.top - turn.bigR;
    std::int64_t ax = turn.c * dx0 - turn.s * dy;   // x = w2 + (ax >> 10)
    std::int64_t ay = -turn.s * dx0 - turn.c * dy;  // y = h2 - (ay >> 10)
    std::uint8_t* d = TargetAt(t, area.left, y);
    for (std::int64_t x = area.left; x < area.right; ++x, d += 4, ax += turn.c, ay -= turn.s) {
      const std::int64_t sx = w2 + (ax >> 10), sy = h2 - (ay >> 10);
      if (sx < 0 || sy < 0 || sx >= src.drawnWidth || sy >= src.drawnHeight) continue;
      rule(d, src.At(src.Column(sx), src.Row(sy)));
    }
  }
}

// Smooth (bilinear) rotation over the square; cosine and sine times 65536, truncated.
struct SmoothTurn {
  std::int64_t left = 0, top = 0, bigR = 0;
  std::int64_t c = 65536, s = 0;
};

// ClipRectOf in 64 bits: the clip rectangle moved by (world - screen), cut to the target.
Rect64 ClipRect64(const Surface& t, const BlitGeometry& g);
// The geometry's bounding radius, computed from its size and stored when 0 or less.
std::int64_t GeometryRadius(BlitGeometry& g);

void DrawSmoothRotated(const Surface& t, const Rect64& clip, const SmoothTurn& turn, const SourceView& src,
                       const RuleParams& params);

}  // namespace blit
}  // namespace engine
