// Placement: rectangles, clipping at every edge, nearest and smooth rotation against the
// formulas evaluated pixel by pixel, absurd geometry, resamplers and point sets.
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/gfx/blitter.h"
#include "tests/engine/gfx/blit_support.h"

namespace {

using namespace engine;
using namespace blittest;

// Unrotated, the rectangle is centered on the screen point and uses the stored radius. For a width
// of 5: left = 10 - 3 = 7, right = 7 + 5 = 12. For a height of 4: top = 18, bottom = 22.
TEST(BlitRects, DestRectOfUnrotatedAndRotated) {
  BlitGeometry g;
  g.screenX = 10;
  g.screenY = 20;
  g.width = 5;
  g.height = 4;
  BlitRect r = DestRectOf(g);
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.top, 18);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 22);
  EXPECT_EQ(g.radius, 0);

  // Rotated, the radius is computed from the half sizes rounded up ((5 + 1) / 2 = 3 and 4 / 2 = 2)
  // and stored in the geometry. The rectangle becomes the square 10 ± 4 by 20 ± 4.
  g.angle = 30;
  r = DestRectOf(g);
  EXPECT_EQ(g.radius, 4);  // floor(sqrt(9 + 4) + 0.5)
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.bottom, 24);
  g.radius = 9;
  EXPECT_EQ(DestRectOf(g).left, 1);  // a stored radius is used as it is
}

TEST(BlitRects, BoundingRadius) {
  // The half sizes are rounded up before the root: 1x1 gives sqrt(1 + 1) = 1.41, which becomes 1.
  // A zero or negative side gives 0.
  EXPECT_EQ(BoundingRadius(26, 36), 22);  // sqrt(13^2 + 18^2) = 22.2
  EXPECT_EQ(BoundingRadius(1, 1), 1);
  EXPECT_EQ(BoundingRadius(0, 5), 0);
  EXPECT_EQ(BoundingRadius(5, -1), 0);
}

// The clip is given in world coordinates and shifted by x minus screenX (+5) before being cut to
// the target. The first clip becomes {-15, 5, 205, 30}, which is cut to {0, 5, 100, 30}.
TEST(BlitRects, ClipRectOfMovesByTheScrollAndCutsToTheTarget) {
  Surface s{nullptr, 100, 50};
  BlitGeometry g;
  g.screenX = 10;
  g.x = 15;  // world 5 right of the screen
  g.screenY = 10;
  g.y = 10;
  g.clip = {-20, 5, 200, 30};
  BlitRect r = ClipRectOf(s, g);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 30);
  g.clip = {96, 5, 99, 30};
  r = ClipRectOf(s, g);
  // The left edge of 96 + 5 = 101 is kept past the target's width while the right edge is cut to
  // 100, so the rectangle is empty.
  EXPECT_EQ(r.left, 101);
  EXPECT_TRUE(r.Empty());
}

// 6x5 test picture, 32-bit without alpha: every pixel distinct; two carry alpha 0.
Image Picture32(std::uint32_t flags = 0) {
  // Each pixel gets a distinct value, (x + 1) * 0x1F + (y + 1) * 0x2300, with a full alpha byte.
  // The two pixels below are then overwritten.
  Image img(6, 5, flags);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      img.Set32(x, y, 0xFF000000u | static_cast<std::uint32_t>((x + 1) * 0x1F + (y + 1) * 0x2300));
  // Pixel (2,2) gets alpha 0, which the keyed copy skips; pixel (5,0) gets alpha 0x40.
  img.Set32(2, 2, 0x00123456);
  img.Set32(5, 0, 0x40ABCDEF);
  return img;
}

// Nearest rotation evaluated directly: square of side 2R at (screen - r), keyed copy.
void ReferenceNearest(Target& t, const BlitGeometry& g, const Image& img, int sw, int sh) {
  // Sine and cosine are held in 10-bit fixed point. Each pixel of a square of side 2R, sized from
  // the source, is mapped back into the source around the center ((sw + 1) / 2, (sh + 1) / 2). The
  // square starts at the radius the blit stored in the geometry.
  const double theta = g.angle * 3.14159 / 180;
  const long c = static_cast<long>(std::cos(theta) * 1024), s = static_cast<long>(std::sin(theta) * 1024);
  const int bigR = BoundingRadius(sw, sh);
  const int w2 = (sw + 1) / 2, h2 = (sh + 1) / 2;
  for (int j = 0; j < 2 * bigR; ++j) {
    for (int i = 0; i < 2 * bigR; ++i) {
      const int tx = g.screenX - g.radius + i, ty = g.screenY - g.radius + j;
      if (tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) continue;
      const long dx = i - bigR, dy = j - bigR;
      const long x = w2 + ((c * dx - s * dy) >> 10), y = h2 - ((-s * dx - c * dy) >> 10);
      if (x < 0 || y < 0 || x >= sw || y >= sh) continue;
      const std::uint8_t* p = &img.pixels[(y * img.record.width + x) * 4];
      // A source byte 3 of zero marks a pixel that is not copied. Every other pixel is written
      // without blending.
      if (p[3] == 0) continue;
      t.Set(tx, ty, p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    }
  }
}

// Includes negative angles and angles past 360 and 720. BlitImage must store a positive radius
// before the reference uses it.
TEST(BlitRotation, NearestRotationFollowsTheFormulaAtEveryAngle) {
  for (double angle : {1.0, 15.0, 45.0, 90.0, 133.7, 180.0, 270.0, -30.0, 359.0, 720.5}) {
    Image img = Picture32();
    Target got(16, 14, 0x11223344), want(16, 14, 0x11223344);
    BlitGeometry g = At(4, 4, 6, 5);
    g.angle = angle;
    BlitImage(got.Surface(), g, img.record, 0, 0, 6, 5, 1.0, kNoColor);
    ASSERT_GT(g.radius, 0);
    ReferenceNearest(want, g, img, 6, 5);
    EXPECT_EQ(got.pixels, want.pixels) << angle;
  }
}

TEST(BlitRotation, RotatedThirtyTwoBitIsNeverScaled) {
  Image img = Picture32();
  Target got(30, 30, 0), want(30, 30, 0);
  BlitGeometry g = At(3, 3, 12, 10);  // twice the picture
  g.angle = 20;
  // The reference maps the 6x5 source at its own size, so the expected result ignores the
  // geometry's 12x10 size.
  BlitImage(got.Surface(), g, img.record, 0, 0, 6, 5, 1.0, kNoColor);
  ReferenceNearest(want, g, img, 6, 5);  // at its own size, around the geometry's square
  EXPECT_EQ(got.pixels, want.pixels);

  Image withAlpha = Picture32(IMG_ALPHA);
  Target none(30, 30, 0);
  BlitGeometry g2 = At(3, 3, 12, 10);
  g2.angle = 20;
  // A picture with IMG_ALPHA rotated without GEO_SMOOTH leaves the target unchanged.
  BlitImage(none.Surface(), g2, withAlpha.record, 0, 0, 6, 5, 1.0, kNoColor);
  EXPECT_EQ(none.pixels, Target(30, 30, 0).pixels);
}

// Smooth rotation evaluated directly, pixel by pixel.
void ReferenceSmooth(Target& t, const BlitGeometry& g, const Image& img, int sw, int sh, int a8) {
  const double theta = g.angle * 3.14159 / 180;
  // The mapping uses 16.16 fixed point, with the center at (sw + 1) << 15. The bilinear weights
  // come from the top 8 bits of each fraction. The corner weight is e = fx * fy / 256, and the
  // four weights add to 256. Example: fx = 128, fy = 64 gives e = 32, so the weights are 96, 96,
  // 32 and 32.
  const long c = static_cast<long>(std::cos(theta) * 65536), s = static_cast<long>(std::sin(theta) * 65536);
  const int bigR = BoundingRadius(sw, sh);
  auto texel = [&](long x, long y, int k) { return static_cast<int>(img.pixels[(y * img.record.width + x) * 4 + k]); };
  for (int j = 0; j < 2 * bigR; ++j) {
    for (int i = 0; i < 2 * bigR; ++i) {
      const int tx = g.screenX - g.radius + i, ty = g.screenY - g.radius + j;
      if (tx < 0 || ty < 0 || tx >= t.width || ty >= t.height) continue;
      const long dx = i - bigR, dy = j - bigR;
      const long X = ((sw + 1L) << 15) + c * dx - s * dy, Y = ((sh + 1L) << 15) + s * dx + c * dy;
      const long x = X >> 16, y = Y >> 16;
      if (x < 0 || y < 0 || x >= sw || y >= sh) continue;
      std::uint8_t sample[4];
      // Pixels on the source's border take the plain texel, so interpolation never reads x + 1 or
      // y + 1 outside the picture.
      const bool edge = x == 0 || y == 0 || x == sw - 1 || y == sh - 1;
      const int fx = (X >> 8) & 255, fy = (Y >> 8) & 255, e = (fx * fy) >> 8;
      for (int k = 0; k < 4; ++k) {
        sample[k] = static_cast<std::uint8_t>(edge ? texel(x, y, k)
                                                   : (texel(x, y, k) * (256 - (fx - e) - (fy - e) - e) +
                                                      texel(x + 1, y, k) * (fx - e) + texel(x, y + 1, k) * (fy - e) +
                                                      texel(x + 1, y + 1, k) * e) >>
                                                         8);
      }
      std::uint8_t* d = &t.pixels[(static_cast<std::size_t>(ty) * t.width + tx) * 4];
      BlendPixel(d, sample, a8);
    }
  }
}

TEST(BlitRotation, SmoothRotationFollowsTheFormula) {
  for (double angle : {10.0, 45.0, 200.0}) {
    for (double alpha : {1.0, 0.6}) {
      Image img = Picture32(IMG_ALPHA);
      Target got(18, 18, 0x80102030), want(18, 18, 0x80102030);
      got.Set(9, 9, 0);
      want.Set(9, 9, 0);
      BlitGeometry g = At(5, 5, 6, 5);
      g.angle = angle;
      g.flags = GEO_SMOOTH;
      BlitImage(got.Surface(), g, img.record, 0, 0, 6, 5, alpha, kNoColor);
      // An opacity of 1 becomes 255; 0.6 becomes 153.
      ReferenceSmooth(want, g, img, 6, 5, alpha >= 1 ? 255 : static_cast<int>(alpha * 255));
      EXPECT_EQ(got.pixels, want.pixels) << angle << " " << alpha;
    }
  }
}

TEST(BlitRotation, EightBitRotationUsesTheScaledPicture) {
  // A 3x2 paletted picture uses indices 0 to 5. Its color key of 200 matches no pixel, so every
  // pixel is drawn.
  Image img(3, 2, IMG_INLINE_PALETTE);
  img.record.colorKey = 200;
  for (int i = 0; i < 6; ++i) {
    img.SetColor(i, static_cast<std::uint8_t>(i * 30 + 10), 5, 7);
    img.Set8(i % 3, i / 3, static_cast<std::uint8_t>(i));
  }
  // The same picture scaled up front, as 32-bit pixels, rotated by the reference.
  Image big(6, 4, 0);
  // Each source pixel becomes a 2x2 block of its palette color. The 8-bit picture is first scaled
  // to the geometry's 6x4 and then rotated like a 32-bit one.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) big.Set32(x, y, 0xFF000000u | (((y / 2) * 3 + x / 2) * 30 + 10) << 16 | 0x0507);
  Target got(20, 20, 0), want(20, 20, 0);
  BlitGeometry g = At(6, 6, 6, 4);
  g.angle = 37;
  BlitImage(got.Surface(), g, img.record, 0, 0, 3, 2, 1.0, kNoColor);
  ReferenceNearest(want, g, big, 6, 4);
  EXPECT_EQ(got.pixels, want.pixels);
}

// Whatever the placement, the small target shows exactly the crop of a big one.
TEST(BlitClipping, EveryEdgeMatchesTheCropOfALargerTarget) {
  // Every placement from seven pixels before each edge to one pixel past it, rotated and not. The
  // 8x6 target must equal the matching crop of a target with a 20-pixel margin on every side.
  const int W = 8, H = 6, M = 20;
  Image img = Picture32(IMG_ALPHA);
  for (double angle : {0.0, 30.0}) {
    for (int y = -7; y <= H + 1; y += 2) {
      for (int x = -7; x <= W + 1; x += 3) {
        Target small(W, H, 0x80405060), big(W + 2 * M, H + 2 * M, 0x80405060);
        BlitGeometry g = At(x, y, 6, 5), gb = At(x + M, y + M, 6, 5);
        g.angle = gb.angle = angle;
        BlitImage(small.Surface(), g, img.record, 0, 0, 6, 5, 0.8, kNoColor);
        BlitImage(big.Surface(), gb, img.record, 0, 0, 6, 5, 0.8, kNoColor);
        for (int ty = 0; ty < H; ++ty)
          for (int tx = 0; tx < W; ++tx)
            ASSERT_EQ(small.At(tx, ty), big.At(tx + M, ty + M)) << angle << " at " << x << "," << y;
      }
    }
  }
}

TEST(BlitClipping, ClipRectangleLeavesEverythingOutsideAlone) {
  Image img = Picture32();
  Target full(12, 10, 0x01020304);
  BlitGeometry g = At(1, 1, 10, 8);  // scaled from 6x5
  BlitImage(full.Surface(), g, img.record, 0, 0, 6, 5, 1.0, kNoColor);
  for (double angle : {0.0, 25.0}) {
    // Pixels outside the clip {3, 2, 7, 9} keep the fill color. Pixels inside it must equal an
    // unclipped blit of the same geometry, rotated and not.
    Target clipped(12, 10, 0x01020304), unclipped(12, 10, 0x01020304);
    BlitGeometry gc = At(1, 1, 10, 8), gu = At(1, 1, 10, 8);
    gc.angle = gu.angle = angle;
    gc.flags = GEO_CLIP;
    gc.clip = {3, 2, 7, 9};
    BlitImage(clipped.Surface(), gc, img.record, 0, 0, 6, 5, 1.0, kNoColor);
    BlitImage(unclipped.Surface(), gu, img.record, 0, 0, 6, 5, 1.0, kNoColor);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 3 && x < 7 && y >= 2 && y < 9;
        EXPECT_EQ(clipped.At(x, y), inside ? unclipped.At(x, y) : 0x01020304u) << angle << " " << x << "," << y;
      }
    }
  }
}

// A target with guard bytes around it: nothing may land outside.
struct GuardedTarget {
  static constexpr int kGuard = 64;
  int w, h;
  Bytes bytes;
  GuardedTarget(int width, int height)
      : w(width), h(height), bytes(static_cast<std::size_t>(width) * height * 4 + 2 * kGuard, 0xAB) {}
  // The surface starts after the leading guard bytes.
  Surface Get() { return Surface{bytes.data() + kGuard, w, h}; }
  bool GuardsIntact() const {
    for (int i = 0; i < kGuard; ++i)
      if (bytes[i] != 0xAB || bytes[bytes.size() - 1 - i] != 0xAB) return false;
    return true;
  }
};

// Covers int extremes for position, size and radius, a negative width, huge, infinite and NaN
// angles, an unbounded clip, a huge smooth clipped blit, and the highlight and opaque-only flags.
// Each case runs twice on a 7x5 target, once at half opacity and once with a color, for both the
// 32-bit and the 8-bit picture.
TEST(BlitAbsurdGeometry, NeverWritesOutsideTheTarget) {
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  struct Case {
    int sx, sy, w, h, radius;
    double angle;
    std::uint32_t flags;
    BlitRect clip;
  } cases[] = {
      {big, big, 6, 5, 0, 0, 0, {}},
      {small, small, 6, 5, 0, 0, 0, {}},
      {3, 3, big, big, 0, 0, 0, {}},
      {3, 3, big, 3, 0, 45, 0, {}},
      {3, 3, -5, 7, 0, 0, 0, {}},
      {3, 3, 6, 5, big, 30, 0, {}},
      {3, 3, 6, 5, small, 30, GEO_SMOOTH, {}},
      {big, small, 6, 5, 0, 1e300, 0, {}},
      {3, 3, 6, 5, 0, std::numeric_limits<double>::infinity(), 0, {}},
      {3, 3, 6, 5, 0, std::nan(""), GEO_SMOOTH, {}},
      {3, 3, 6, 5, 0, 0, GEO_CLIP, {small, small, big, big}},
      {3, 3, 40000, 40000, 0, 10, GEO_SMOOTH | GEO_CLIP, {-5, -5, 100, 100}},
      {small, 3, 9, 9, 0, 0, GEO_HIGHLIGHT, {}},
      {-4, -4, 1, 1, 0, 0, GEO_OPAQUE_ONLY, {}},
  };
  Image img32 = Picture32(IMG_ALPHA | IMG_KEYED);
  // Its pixels are left as constructed.
  Image img8(6, 5, IMG_INLINE_PALETTE | IMG_KEYED);
  for (const Case& c : cases) {
    for (const Image* img : {&img32, &img8}) {
      GuardedTarget t(7, 5);
      BlitGeometry g;
      g.screenX = g.x = c.sx;
      g.screenY = g.y = c.sy;
      g.width = c.w;
      g.height = c.h;
      g.radius = c.radius;
      g.angle = c.angle;
      g.flags = c.flags;
      g.clip = c.clip;
      BlitImage(t.Get(), g, img->record, 0, 0, 6, 5, 0.5, kNoColor);
      BlitImage(t.Get(), g, img->record, 0, 0, 6, 5, 1.0, 0x00FF00);
      EXPECT_TRUE(t.GuardsIntact()) << c.sx << " " << c.w << " " << c.angle;
    }
  }
}

TEST(Resample, NearestNeighbourSizesAndRefusals) {
  const std::uint8_t pixels8[] = {1, 2, 3, 4, 5, 6};  // 3x2
  // A 2x2 region starting at column 1 is doubled to 4x4, so each source pixel becomes a 2x2 block.
  // Halving the whole 3x2 picture to 1x1 keeps its first pixel.
  Bytes doubled = Resample8(pixels8, 3, 1, 0, 2, 2, 4, 4, 0);
  EXPECT_EQ(doubled, (Bytes{2, 2, 3, 3, 2, 2, 3, 3, 5, 5, 6, 6, 5, 5, 6, 6}));
  Bytes halved = Resample8(pixels8, 3, 0, 0, 3, 2, 1, 1, 0);
  EXPECT_EQ(halved, (Bytes{1}));
  const std::uint8_t pairs[] = {1, 10, 2, 20};
  // With IMG_ALPHA, a pixel is two bytes and both are repeated together.
  EXPECT_EQ(Resample8(pairs, 2, 0, 0, 2, 1, 4, 1, IMG_ALPHA), (Bytes{1, 10, 1, 10, 2, 20, 2, 20}));
  // A zero destination width and a 100000x100000 destination both give an empty result.
  EXPECT_TRUE(Resample8(pixels8, 3, 0, 0, 3, 2, 0, 4, 0).empty());
  EXPECT_TRUE(Resample32(pairs, 1, 0, 0, 1, 1, 100000, 100000).empty());

  const std::uint8_t px32[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Resample32(px32, 2, 0, 0, 2, 1, 2, 1), Bytes(px32, px32 + 8));  // equal size: copied
}

TEST(DrawPoints, DrawsPointsOfTheAreaAtTheirViewPosition) {
  Target t(4, 4, 0x00102030);
  ColorPoint points[] = {
      {11, 21, 1, 2, 3, 255},       // copied
      {12, 21, 200, 100, 50, 128},  // mixed by its alpha
      {13, 21, 9, 9, 9, 255},       // right edge of the area: outside
      {11, 19, 9, 9, 9, 255},       // above the area
      {9, 20, 9, 9, 9, 255},        // in the area but left of the target
  };
  const BlitRect area{8, 20, 13, 30};
  // With the screen at (10, 20), a point at (11, 21) lands on target pixel (1, 1). The area's
  // right edge of 13 is exclusive. A point inside the area but left of the target is dropped.
  DrawPoints(t.Surface(), 10, 20, area, points, 5, 1.0);
  // The point's first component goes to the low byte, and the alpha byte becomes 0xFF.
  EXPECT_EQ(t.At(1, 1), 0xFF030201u);
  EXPECT_EQ(t.At(2, 1), static_cast<std::uint32_t>(0xFF000000u | Mix(50, 0x10, 128) << 16 | Mix(100, 0x20, 128) << 8 |
                                                   Mix(200, 0x30, 128)));
  EXPECT_EQ(t.At(3, 1), 0x00102030u);
  EXPECT_EQ(t.At(1, 0), 0x00102030u);

  Target half(4, 4, 0x00000000);
  DrawPoints(half.Surface(), 10, 20, area, points, 1, 0.5);
  // At opacity 0.5, the point's alpha of 255 is scaled by 127: (255 * 127) >> 8 = 126.
  const int w = (255 * 127) >> 8;
  EXPECT_EQ(half.At(1, 1),
            static_cast<std::uint32_t>(0xFF000000u | Mix(3, 0, w) << 16 | Mix(2, 0, w) << 8 | Mix(1, 0, w)));
}

}  // namespace
