// Smooth (bilinear) rotation: 16.16 fixed-point source positions stepped per pixel.
#include "engine/gfx/blit_internal.h"
#include "engine/gfx/blitter.h"

namespace engine {
namespace blit {

namespace {

// Blue, green, red, alpha of a drawn source pixel; 8-bit pixels without alpha count 255.
template <int Bpp>
void Texel(const SourceView& src, const RuleParams& p, std::int64_t x, std::int64_t y, int out[4]) {
  // x and y are drawn coordinates. Column and Row map them back to region pixels, so scaling and
  // rotation combine in one lookup.
  const std::uint8_t* s = src.At(src.Column(x), src.Row(y));
  std::uint8_t tmp[3];
  const std::uint8_t* c = ColorOf<Bpp>(s, p, tmp);
  out[0] = c[0];
  out[1] = c[1];
  out[2] = c[2];
  out[3] = AlphaOf<Bpp>(s);
}

// Edge pixels of the region are taken alone; inner ones weigh their four neighbours.
template <int Bpp>
void Sample(const SourceView& src, const RuleParams& p, std::int64_t fixedX, std::int64_t fixedY, std::uint8_t* out) {
  // The integer parts of the 16.16 position.
  const std::int64_t x = fixedX >> 16, y = fixedY >> 16;
  int t00[4];
  Texel<Bpp>(src, p, x, y, t00);
  // Pixels on the first or last drawn row or column are taken alone, with no blend. This keeps x +
  // 1 and y + 1 inside the drawn size.
  if (x == 0 || y == 0 || x == src.drawnWidth - 1 || y == src.drawnHeight - 1) {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(t00[k]);
    return;
  }
  int t10[4], t01[4], t11[4];
  Texel<Bpp>(src, p, x + 1, y, t10);
  Texel<Bpp>(src, p, x, y + 1, t01);
  Texel<Bpp>(src, p, x + 1, y + 1, t11);
  // The top 8 bits of each fraction feed the weights. e approximates fx*fy/256, so the four
  // weights sum to 256. Example: fx 128 and fy 64 give e 32, w10 96, w01 32, w11 32 and w00 96,
  // matching exact bilinear weights.
  const int fx = static_cast<int>((fixedX >> 8) & 255), fy = static_cast<int>((fixedY >> 8) & 255);
  const int e = (fx * fy) >> 8;
  const int w10 = fx - e, w01 = fy - e, w11 = e, w00 = 256 - w10 - w01 - w11;
  for (int k = 0; k < 4; ++k) {
    out[k] = static_cast<std::uint8_t>((t00[k] * w00 + t10[k] * w10 + t01[k] * w01 + t11[k] * w11) >> 8);
  }
}

template <int Bpp>
void SmoothLoop(const Surface& t, const Rect64& area, const SmoothTurn& turn, const SourceView& src,
                const RuleParams& p) {
  const std::int64_t dx0 = area.left - turn.left - turn.bigR;
  // This is (size + 1) / 2 in 16.16, so the square's centre maps to the centre of the drawn image.
  const std::int64_t baseX = (std::int64_t{src.drawnWidth} + 1) << 15;
  const std::int64_t baseY = (std::int64_t{src.drawnHeight} + 1) << 15;
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    const std::int64_t dy = y - turn.top - turn.bigR;
    // The row's first pixel is offset from the square's centre and turned by the 16.16 cosine and
    // sine. Each step right then adds c to x and s to y.
    std::int64_t fixedX = baseX + turn.c * dx0 - turn.s * dy;
    std::int64_t fixedY = baseY + turn.s * dx0 + turn.c * dy;
    std::uint8_t* d = TargetAt(t, area.left, y);
    for (std::int64_t x = area.left; x < area.right; ++x, d += 4, fixedX += turn.c, fixedY += turn.s) {
      const std::int64_t sx = fixedX >> 16, sy = fixedY >> 16;
      // Positions that fall outside the drawn image leave the target pixel unchanged.
      if (sx < 0 || sy < 0 || sx >= src.drawnWidth || sy >= src.drawnHeight) continue;
      std::uint8_t sample[4];
      Sample<Bpp>(src, p, fixedX, fixedY, sample);
      // Every sample, whatever the image's pixel format, goes through BlendPixel with the global
      // alpha.
      BlendPixel(d, sample, p.a8);
    }
  }
}

}  // namespace

void DrawSmoothRotated(const Surface& t, const Rect64& clip, const SmoothTurn& turn, const SourceView& src,
                       const RuleParams& params) {
  // Only the part of the 2R square inside the clip is visited; if that part is empty, nothing is
  // drawn.
  Rect64 area = Intersect(clip, {turn.left, turn.top, turn.left + 2 * turn.bigR, turn.top + 2 * turn.bigR});
  if (area.Empty()) return;
  // bpp 1 and 2 read palette indices; any other value is read as 32-bit pixels.
  switch (src.bpp) {
    case 1:
      SmoothLoop<1>(t, area, turn, src, params);
      break;
    case 2:
      SmoothLoop<2>(t, area, turn, src, params);
      break;
    default:
      SmoothLoop<4>(t, area, turn, src, params);
      break;
  }
}

}  // namespace blit
}  // namespace engine
