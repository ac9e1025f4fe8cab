// Pixel rules of the blitter: key, global alpha, per-pixel alpha, fade, opaque-only,
// highlight, row copy, scaling and the frame strip.
#include "engine/gfx/blitter.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "tests/engine/gfx/blit_support.h"

namespace {

using namespace engine;
using namespace blittest;

constexpr std::uint32_t kBelow = 0xFF204060;  // opaque target: red 0x20, green 0x40, blue 0x60

// 2x1 8-bit keyed image: index 1 (red 200, green 100, blue 50), then the key 0.
Image KeyedTwoPixels() {
  // The key 0 marks the second pixel as skipped, while index 1 is drawn from the palette.
  Image img(2, 1, IMG_INLINE_PALETTE | IMG_KEYED);
  img.record.colorKey = 0;
  // Palette entries are stored red, green, blue, while target pixels put blue in the low byte, so
  // index 1 reads back as Bgra(50, 100, 200, 255).
  img.SetColor(1, 200, 100, 50);
  img.Set8(0, 0, 1);
  img.Set8(1, 0, 0);
  return img;
}

// Packs channels in the same blue-low order that Target::At returns, so expectations can be
// written channel by channel; callers keep each channel within 0..255.
std::uint32_t Bgra(int b, int g, int r, int a) {
  return static_cast<std::uint32_t>(b | (g << 8) | (r << 16) | (a << 24));
}

// At full alpha the palette colour is written with alpha 255 even though the target's alpha was 0,
// and the key pixel keeps the target's 0x00112233 byte for byte.
TEST(BlitKeyed, EightBitKeyLeavesTheTargetAndOtherIndicesTakeThePalette) {
  Image img = KeyedTwoPixels();
  Target t(2, 1, 0x00112233);
  auto g = At(0, 0, 2, 1);
  BlitImage(t.Surface(), g, img.record, 0, 0, 2, 1, 1.0, kNoColor);
  EXPECT_EQ(t.At(0, 0), Bgra(50, 100, 200, 255));
  EXPECT_EQ(t.At(1, 0), 0x00112233u);
}

// Alpha 0.5 becomes a8 = 127 (0.5 * 255 truncated). With a black fade colour the fade term is
// zero, so red 200 gives (200 * 127) >> 8 = 99; without a fade the target takes the 255 - 127 =
// 128 share, e.g. blue (50 * 127 + 0x60 * 128) >> 8 = 72.
TEST(BlitKeyed, HalfAlphaFadesTowardsTheColorOrMixesWithTheTarget) {
  Image img = KeyedTwoPixels();
  Target faded(2, 1, kBelow);
  auto g = At(0, 0, 2, 1);
  BlitImage(faded.Surface(), g, img.record, 0, 0, 2, 1, 0.5, 0x000000);
  EXPECT_EQ(faded.At(0, 0), Bgra((50 * 127) >> 8, (100 * 127) >> 8, (200 * 127) >> 8, 255));
  EXPECT_EQ(faded.At(1, 0), kBelow);

  Target mixed(2, 1, 0x00204060);  // alpha 0 below: still mixed, then opaque
  BlitImage(mixed.Surface(), g, img.record, 0, 0, 2, 1, 0.5, kNoColor);
  EXPECT_EQ(mixed.At(0, 0),
            Bgra((50 * 127 + 0x60 * 128) >> 8, (100 * 127 + 0x40 * 128) >> 8, (200 * 127 + 0x20 * 128) >> 8, 255));
}

// Unlike the 32-bit alpha cases below, where zero alpha with a fade counts as full and so does
// negative alpha without one, this keyed 8-bit path draws nothing for both.
TEST(BlitKeyed, ZeroOrNegativeAlphaDrawsNothing) {
  Image img = KeyedTwoPixels();
  for (double alpha : {0.0, -0.5}) {
    Target t(2, 1, kBelow);
    auto g = At(0, 0, 2, 1);
    BlitImage(t.Surface(), g, img.record, 0, 0, 2, 1, alpha, 0x000000);
    EXPECT_EQ(t.At(0, 0), kBelow) << alpha;
  }
}

// With flags 0 the 32-bit pixels are plain copies at full alpha, alpha byte included, so even the
// zero-alpha pixel lands.
TEST(BlitKeyed, ThirtyTwoBitRowCopyMaskedCopyAndMix) {
  Image img(2, 1, 0);
  img.Set32(0, 0, 0x80112233);
  img.Set32(1, 0, 0x00445566);  // alpha byte 0
  auto g = At(0, 0, 2, 1);

  Target copy(2, 1, kBelow);
  BlitImage(copy.Surface(), g, img.record, 0, 0, 2, 1, 1.0, kNoColor);
  EXPECT_EQ(copy.At(0, 0), 0x80112233u);  // whole pixel, alpha byte included
  EXPECT_EQ(copy.At(1, 0), 0x00445566u);

  // Only the flags change; the buffer keeps four bytes per pixel. Keyed with kNoColor as colorKey,
  // the pixel whose alpha byte is 0 is skipped and the other is copied whole.
  img.record.flags = IMG_KEYED;
  Target masked(2, 1, kBelow);
  BlitImage(masked.Surface(), g, img.record, 0, 0, 2, 1, 1.0, kNoColor);
  EXPECT_EQ(masked.At(0, 0), 0x80112233u);
  EXPECT_EQ(masked.At(1, 0), kBelow);

  img.record.flags = 0;
  Target mixed(2, 1, kBelow);
  BlitImage(mixed.Surface(), g, img.record, 0, 0, 2, 1, 0.25, kNoColor);  // a8 = 63
  // Partial alpha mixes by a8 alone, not by the source's 0x80 alpha byte: blue Mix(0x33, 0x60, 63)
  // = (51 * 63 + 96 * 192) >> 8 = 84, and the zero-alpha pixel is still left alone.
  EXPECT_EQ(mixed.At(0, 0), Bgra(Mix(0x33, 0x60, 63), Mix(0x22, 0x40, 63), Mix(0x11, 0x20, 63), 255));
  EXPECT_EQ(mixed.At(1, 0), kBelow);
}

// 32-bit image with alpha: one pixel of the given color and alpha.
Image OneAlphaPixel(std::uint32_t bgra, std::uint32_t flags = IMG_ALPHA) {
  Image img(1, 1, flags);
  img.Set32(0, 0, bgra);
  return img;
}

// Target alpha 0 leaves nothing to mix with: the colour and the source alpha 0x7F are copied
// unchanged.
TEST(BlitAlpha, OverATransparentTargetTheSourceIsCopiedExactly) {
  Image img = OneAlphaPixel(0x7F102030);
  Target t(1, 1, 0x00FFFFFF);
  auto g = At(0, 0, 1, 1);
  BlitImage(t.Surface(), g, img.record, 0, 0, 1, 1, 1.0, kNoColor);
  EXPECT_EQ(t.At(0, 0), 0x7F102030u);
}

// At alpha 1 the weight is the source alpha itself; below 1 it is (A * a8) >> 8, here (192 * 127)
// >> 8 = 95. Over a clear target the colour is copied with that weight as alpha, over 0xF0 the
// larger alpha is kept, and a fade colour replaces the target colour and makes the pixel opaque;
// 0x0000FF fades red because red is the fade colour's low byte.
TEST(BlitAlpha, RulesByGlobalAlphaFadeAndTargetAlpha) {
  // Alpha byte of the source pixel 0xC0102030 used in every case (red 0x10, green 0x20, blue
  // 0x30).
  const int A = 0xC0;
  struct Case {
    const char* name;
    double alpha;
    std::uint32_t fade, below, expected;
  } cases[] = {
      {"full over opaque", 1.0, kNoColor, kBelow,
       Bgra(Mix(0x30, 0x60, A), Mix(0x20, 0x40, A), Mix(0x10, 0x20, A), 255)},
      {"full over half alpha keeps the larger alpha", 1.0, kNoColor, 0xF0204060,
       Bgra(Mix(0x30, 0x60, A), Mix(0x20, 0x40, A), Mix(0x10, 0x20, A), 0xF0)},
      {"partial weighs A by a8", 0.5, kNoColor, kBelow,
       Bgra(Mix(0x30, 0x60, (A * 127) >> 8), Mix(0x20, 0x40, (A * 127) >> 8), Mix(0x10, 0x20, (A * 127) >> 8), 255)},
      {"partial over transparent", 0.5, kNoColor, 0x00204060, Bgra(0x30, 0x20, 0x10, (A * 127) >> 8)},
      {"fade colour", 1.0, 0x0000FF, 0x00204060, Bgra(Mix(0x30, 0, A), Mix(0x20, 0, A), Mix(0x10, 0xFF, A), 255)},
      {"zero alpha without fade draws nothing", 0.0, kNoColor, kBelow, kBelow},
      {"zero alpha with fade counts as full", 0.0, 0x000000, kBelow,
       Bgra(Mix(0x30, 0, A), Mix(0x20, 0, A), Mix(0x10, 0, A), 255)},
      {"negative alpha counts as full", -1.0, kNoColor, kBelow,
       Bgra(Mix(0x30, 0x60, A), Mix(0x20, 0x40, A), Mix(0x10, 0x20, A), 255)},
  };
  // Each case builds a fresh image and target, so no case sees another's result.
  for (const Case& c : cases) {
    Image img = OneAlphaPixel(0xC0102030);
    Target t(1, 1, c.below);
    auto g = At(0, 0, 1, 1);
    BlitImage(t.Surface(), g, img.record, 0, 0, 1, 1, c.alpha, c.fade);
    EXPECT_EQ(t.At(0, 0), c.expected) << c.name;
  }
}

// The row forms must give exactly what the pixel rule gives, on rows long enough for them
// and with every kind of source and destination alpha.
TEST(BlitAlpha, WideRowsFollowThePixelRule) {
  const int W = 37;
  Image img(W, 1, IMG_ALPHA);
  Target base(W, 1, 0);
  // 0 for a skipped source or a clear target, 255 for opaque, and values one step from each, plus
  // two in between.
  const std::uint8_t alphas[] = {0, 255, 1, 128, 254, 77};
  // Mixed alphas everywhere; then long opaque runs broken by one soft source pixel (13)
  // and one clear destination pixel (20), as in the body of a sprite.
  const auto mixedSource = [&](int x) { return alphas[x % 6]; };
  // Target alpha changes every six pixels while the source cycles every pixel, so x = 0..35 meets
  // all 36 source and target pairs.
  const auto mixedTarget = [&](int x) { return alphas[(x / 6) % 6]; };
  // Opaque except a half-alpha pixel at 13 and fully transparent pixels from 34 to 36.
  const auto runSource = [](int x) { return x == 13 ? 128 : x > 33 ? 0 : 255; };
  const auto runTarget = [](int x) { return x == 20 ? 0 : 255; };
  const std::pair<std::function<int(int)>, std::function<int(int)>> patterns[] = {{mixedSource, mixedTarget},
                                                                                  {runSource, runTarget}};
  for (const auto& [sourceAlpha, targetAlpha] : patterns) {
    for (int x = 0; x < W; ++x) {
      // x * 0x070B0D gives each pixel its own colour and, for x up to 36, stays below the alpha
      // byte.
      img.Set32(x, 0, static_cast<std::uint32_t>(sourceAlpha(x)) << 24 | static_cast<std::uint32_t>(x * 0x070B0D));
      base.Set(x, 0, static_cast<std::uint32_t>(targetAlpha(x)) << 24 | static_cast<std::uint32_t>(0x332211 * x));
    }
    for (double alpha : {1.0, 0.6}) {
      // Copy of the base, so both alpha passes of a pattern start from the same target.
      Target t = base;
      auto g = At(0, 0, W, 1);
      BlitImage(t.Surface(), g, img.record, 0, 0, W, 1, alpha, kNoColor);
      // 0.6 * 255 truncates to a8 = 153; alpha 1 or more gives 255.
      const int a8 = alpha >= 1 ? 255 : static_cast<int>(alpha * 255);
      for (int x = 0; x < W; ++x) {
        const std::uint8_t* s = &img.pixels[x * 4];
        const std::uint8_t* d0 = &base.pixels[x * 4];
        std::uint32_t expected = base.At(x, 0);
        // Reference rule: a zero source alpha leaves the target; otherwise the weight is the
        // source alpha, scaled by a8 below full alpha (128 at 0.6 gives 76); a clear target takes
        // the source colour with that weight as alpha, and any other mixes and keeps the larger
        // alpha.
        if (s[3] != 0) {
          const int w = alpha >= 1 ? s[3] : (s[3] * a8) >> 8;
          expected = d0[3] == 0
                         ? Bgra(s[0], s[1], s[2], w)
                         : Bgra(Mix(s[0], d0[0], w), Mix(s[1], d0[1], w), Mix(s[2], d0[2], w), std::max<int>(w, d0[3]));
        }
        EXPECT_EQ(t.At(x, 0), expected) << alpha << " at " << x;
      }
    }
  }
  // Reuses the last pattern's image and base: pixels with non-zero alpha are copied whole, alpha
  // byte included, and zero-alpha ones leave the target.
  img.record.flags = IMG_KEYED;
  Target keyed = base;
  auto g = At(0, 0, W, 1);
  BlitImage(keyed.Surface(), g, img.record, 0, 0, W, 1, 1.0, kNoColor);
  for (int x = 0; x < W; ++x) {
    const std::uint8_t* s = &img.pixels[x * 4];
    EXPECT_EQ(keyed.At(x, 0), s[3] ? Bgra(s[0], s[1], s[2], s[3]) : base.At(x, 0)) << x;
  }
}

TEST(BlitAlpha, OpaqueSourceOverOpaqueTargetLosesOneStep) {
  // mix(P, D, 255) is (P * 255) >> 8: the formula, not a plain copy
  Image img = OneAlphaPixel(0xFF00FF80);
  Target t(1, 1, kBelow);
  auto g = At(0, 0, 1, 1);
  BlitImage(t.Surface(), g, img.record, 0, 0, 1, 1, 1.0, kNoColor);
  EXPECT_EQ(t.At(0, 0), Bgra(0x7F, 0xFE, 0x00, 255));
}

// A 32-bit pixel with alpha 0 is skipped even when a fade colour is given.
TEST(BlitAlpha, TransparentPixelsWithFadeDrawOnlyForEightBit) {
  Image img32 = OneAlphaPixel(0x00102030);
  Target t32(1, 1, kBelow);
  auto g = At(0, 0, 1, 1);
  BlitImage(t32.Surface(), g, img32.record, 0, 0, 1, 1, 1.0, 0xFFFFFF);
  EXPECT_EQ(t32.At(0, 0), kBelow);

  // This form keeps an alpha byte beside each index, and colorKey 9 keeps index 1 from being the
  // key, so the alpha-0 pixel is drawn as pure fade: (0xFF * 255) >> 8 = 254 per channel.
  Image img8(1, 1, IMG_INLINE_PALETTE | IMG_ALPHA);
  img8.record.colorKey = 9;
  img8.SetColor(1, 10, 20, 30);
  img8.Set8(0, 0, 1, 0);
  Target t8(1, 1, kBelow);
  BlitImage(t8.Surface(), g, img8.record, 0, 0, 1, 1, 1.0, 0xFFFFFF);
  EXPECT_EQ(t8.At(0, 0), Bgra(254, 254, 254, 255));  // mix(P, K, 0) takes K
}

// Even at alpha 255 the key index 4 is skipped; the other pixel over a clear target is copied at
// its palette colour with alpha 255.
TEST(BlitAlpha, EightBitAlphaSkipsTheKeyIndex) {
  Image img(2, 1, IMG_INLINE_PALETTE | IMG_ALPHA);
  img.record.colorKey = 4;
  img.SetColor(1, 10, 20, 30);
  img.Set8(0, 0, 1, 255);
  img.Set8(1, 0, 4, 255);
  Target t(2, 1, 0x00000000);
  auto g = At(0, 0, 2, 1);
  BlitImage(t.Surface(), g, img.record, 0, 0, 2, 1, 1.0, kNoColor);
  EXPECT_EQ(t.At(0, 0), Bgra(30, 20, 10, 255));
  EXPECT_EQ(t.At(1, 0), 0u);
}

// Only the first target pixel is fully opaque; the ones with alpha 0xFE and 0x00 are left exactly,
// and the changed pixel keeps alpha 255.
TEST(BlitOpaqueOnly, ChangesOnlyOpaqueTargetPixelsAndKeepsTheirAlpha) {
  Image img(3, 1, IMG_ALPHA);
  for (int x = 0; x < 3; ++x) img.Set32(x, 0, 0x80102030);
  Target t(3, 1, kBelow);
  t.Set(1, 0, 0xFE204060);
  t.Set(2, 0, 0x00204060);
  auto g = At(0, 0, 3, 1);
  g.flags = GEO_OPAQUE_ONLY;
  BlitImage(t.Surface(), g, img.record, 0, 0, 3, 1, 1.0, kNoColor);
  EXPECT_EQ(t.At(0, 0), Bgra(Mix(0x30, 0x60, 0x80), Mix(0x20, 0x40, 0x80), Mix(0x10, 0x20, 0x80), 255));
  EXPECT_EQ(t.At(1, 0), 0xFE204060u);
  EXPECT_EQ(t.At(2, 0), 0x00204060u);

  // With a fade colour the opaque pixel mixes toward black instead of the target colour, still
  // weighted by the source alpha 0x80.
  Target faded(1, 1, kBelow);
  auto g1 = At(0, 0, 1, 1);
  g1.flags = GEO_OPAQUE_ONLY;
  BlitImage(faded.Surface(), g1, img.record, 0, 0, 1, 1, 1.0, 0x000000);
  EXPECT_EQ(faded.At(0, 0), Bgra(Mix(0x30, 0, 0x80), Mix(0x20, 0, 0x80), Mix(0x10, 0, 0x80), 255));
}

// Set32 takes 0xAARRGGBB, so 0xFFFF0000 is red and matches the Windows-order key. Under the green
// pixel the target is inverted per channel and made opaque; the source colour does not enter the
// result.
TEST(BlitHighlight, InvertsUnderNonKeyPixelsAndNothingAtZeroAlpha) {
  Image img(2, 1, IMG_KEYED);
  img.record.colorKey = 0x0000FF;  // red, as a Windows color
  img.Set32(0, 0, 0xFF00FF00);
  img.Set32(1, 0, 0xFFFF0000);  // red: the key
  auto g = At(0, 0, 2, 1);
  g.flags = GEO_HIGHLIGHT;

  Target t(2, 1, 0x10204060);
  BlitImage(t.Surface(), g, img.record, 0, 0, 2, 1, 1.0, kNoColor);
  EXPECT_EQ(t.At(0, 0), Bgra(255 - 0x60, 255 - 0x40, 255 - 0x20, 255));
  EXPECT_EQ(t.At(1, 0), 0x10204060u);

  // Alpha 0 suppresses highlighting just as it suppresses drawing.
  Target none(2, 1, 0x10204060);
  BlitImage(none.Surface(), g, img.record, 0, 0, 2, 1, 0.0, kNoColor);
  EXPECT_EQ(none.At(0, 0), 0x10204060u);
}

// The two flag sets store pixels at different sizes (Set8 writes the alpha byte only when there
// are two bytes), so each must find index 3 at its own offset. The palette is all zero, so the
// white comes from inverting the black target.
TEST(BlitHighlight, EightBitFormsReadTheirOwnLayout) {
  for (std::uint32_t flags : {IMG_INLINE_PALETTE | IMG_KEYED, IMG_INLINE_PALETTE | IMG_KEYED | IMG_ALPHA}) {
    Image img(2, 1, flags);
    img.record.colorKey = 3;
    img.Set8(0, 0, 1, 255);
    img.Set8(1, 0, 3, 255);
    Target t(2, 1, 0xFF000000);
    auto g = At(0, 0, 2, 1);
    g.flags = GEO_HIGHLIGHT;
    BlitImage(t.Surface(), g, img.record, 0, 0, 2, 1, 1.0, kNoColor);
    EXPECT_EQ(t.At(0, 0), 0xFFFFFFFFu) << flags;
    EXPECT_EQ(t.At(1, 0), 0xFF000000u) << flags;
  }
}

// Each source pixel of the 2x2 image covers a 2x2 block of the 4x4 geometry, and index i holds red
// 10 * (i + 1). colorKey 255 names an index no pixel uses, and the flags do not mark the image
// keyed.
TEST(BlitScaling, EightBitDoubledGeometryDoublesEachPixel) {
  Image img(2, 2, IMG_INLINE_PALETTE);
  img.record.colorKey = 255;
  for (int i = 0; i < 4; ++i) {
    img.SetColor(i, static_cast<std::uint8_t>(10 * (i + 1)), 0, 0);
    img.Set8(i % 2, i / 2, static_cast<std::uint8_t>(i));
  }
  Target t(4, 4, 0);
  auto g = At(0, 0, 4, 4);
  BlitImage(t.Surface(), g, img.record, 0, 0, 2, 2, 1.0, kNoColor);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Source index of the block: target (3, 1) maps to source (1, 0), index 1, red 20.
      int i = (y / 2) * 2 + x / 2;
      EXPECT_EQ(t.At(x, y), Bgra(0, 0, 10 * (i + 1), 255)) << x << "," << y;
    }
  }
}

// The region is columns 1..4 of a 5x3 image, stretched to 9x5 at (1, 1) in an 11x7 target.
// Comparing whole buffers, border included, checks the scaled blit equals resampling first and
// blitting at 1:1 with the same alpha 0.7.
TEST(BlitScaling, BlitMatchesResampleThenUnscaledBlit) {
  Image img(5, 3, IMG_ALPHA);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) img.Set32(x, y, 0x80000000u | static_cast<std::uint32_t>(x * 40 + y * 7));
  Target scaled(11, 7, kBelow), reference(11, 7, kBelow);
  auto g = At(1, 1, 9, 5);
  BlitImage(scaled.Surface(), g, img.record, 1, 0, 4, 3, 0.7, kNoColor);

  Image resampled(9, 5, IMG_ALPHA);
  resampled.pixels = Resample32(img.pixels.data(), 5, 1, 0, 4, 3, 9, 5);
  // Assigning a new vector replaces the buffer, so the record's pointer must be set to it again.
  resampled.record.pixels = resampled.pixels.data();
  auto g2 = At(1, 1, 9, 5);
  BlitImage(reference.Surface(), g2, resampled.record, 0, 0, 9, 5, 0.7, kNoColor);
  EXPECT_EQ(scaled.pixels, reference.pixels);
}

// Three 20-row frames lie one after another and each row's low byte is its row number, so a region
// from row 40 shows 0x28 through 0x3B (59).
TEST(BlitStrip, FrameRegionsAreCutToTheStrip) {
  Image img(1, 20, 0, 3);  // three frames of 20 rows
  for (int y = 0; y < 60; ++y) img.Set32(0, y, 0xFF000000u | static_cast<std::uint32_t>(y));
  Target last(1, 20, 0);
  auto g = At(0, 0, 1, 20);
  BlitImage(last.Surface(), g, img.record, 0, 40, 1, 20, 1.0, kNoColor);
  EXPECT_EQ(last.At(0, 0), 0xFF000028u);
  EXPECT_EQ(last.At(0, 19), 0xFF00003Bu);

  Target cut(1, 20, 0x11111111);
  auto g10 = At(0, 0, 1, 10);
  // Rows 50..69 run past row 59, so only 10 exist; the 10-row geometry receives rows 50..59 and
  // target rows from 10 on stay untouched.
  BlitImage(cut.Surface(), g10, img.record, 0, 50, 1, 20, 1.0, kNoColor);
  EXPECT_EQ(cut.At(0, 9), 0xFF00003Bu);
  EXPECT_EQ(cut.At(0, 10), 0x11111111u);

  Target beyond(1, 20, 0x11111111);
  // A region starting at row 60 or at column -1 draws nothing.
  BlitImage(beyond.Surface(), g, img.record, 0, 60, 1, 20, 1.0, kNoColor);
  BlitImage(beyond.Surface(), g, img.record, -1, 0, 1, 20, 1.0, kNoColor);
  EXPECT_EQ(beyond.At(0, 0), 0x11111111u);
}

// Guard pixels lie past the rows the record says its buffer holds, and around the target:
// neither may be read into the picture nor written.
TEST(BlitStrip, ReadsNoFurtherThanThePixelBufferHolds) {
  constexpr std::uint32_t kPicture = 0xFF0000AAu, kGuard = 0xFFEEEEEEu;
  // The record's frames give 20 rows, but dataSize below admits 5 (80 bytes at 4 per pixel); rows
  // 5 onward hold the guard colour.
  Image img(4, 10, 0, 2);  // claims 20 rows
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 4; ++x) img.Set32(x, y, y < 5 ? kPicture : kGuard);
  img.record.dataSize = 4 * 4 * 5;  // holds 5
  constexpr int kGuardRows = 2;
  Target t(4, 20 + 2 * kGuardRows, kGuard);
  // The inner surface starts kGuardRows rows into the target, so the rows above and below it form
  // a band the blit must not write.
  Surface inner{t.pixels.data() + 4 * 4 * kGuardRows, 4, 20};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 4; ++x) t.Set(x, y + kGuardRows, 0x11111111u);
  auto g = At(0, 0, 4, 20);
  BlitImage(inner, g, img.record, 0, 0, 4, 20, 1.0, kNoColor);
  // The 5 rows held are stretched over the 20 drawn.
  for (int y = 0; y < t.height; ++y) {
    // Every row inside the band must show the picture colour; a guard row read from the source or
    // a write outside would show up here.
    const bool guard = y < kGuardRows || y >= 20 + kGuardRows;
    for (int x = 0; x < 4; ++x) ASSERT_EQ(t.At(x, y), guard ? kGuard : kPicture) << x << "," << y;
  }
}

class RecordingLog : public DrawLog {
 public:
  // Collects each logged line so the test can count and read them.
  void Line(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

TEST(BlitFailures, EightBitWithoutPaletteIsLoggedAndNotDrawn) {
  Image img = KeyedTwoPixels();
  img.record.palette = nullptr;
  Target t(2, 1, kBelow);
  RecordingLog log;
  auto g = At(0, 0, 2, 1);
  // An 8-bit image without a palette is not drawn: exactly one line is logged and the target keeps
  // its pixel.
  BlitImage(t.Surface(), g, img.record, 0, 0, 2, 1, 1.0, kNoColor, &log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "256color pic without rgbquad!");
  EXPECT_EQ(t.At(0, 0), kBelow);
}

// BlendPixel scales the sample alpha by a8 even at 255: w = (0xC8 * 200) >> 8 = 156, which beats
// the destination's 0x80; over a clear destination the colour is copied and a8 255 gives (200 *
// 255) >> 8 = 199, not 0xC8.
TEST(BlendPixel, MixesBySampleAlphaAndGlobalAlpha) {
  std::uint8_t opaque[4] = {0x60, 0x40, 0x20, 0x80};
  const std::uint8_t sample[4] = {0x30, 0x20, 0x10, 0xC8};
  BlendPixel(opaque, sample, 200);
  const int w = (0xC8 * 200) >> 8;
  EXPECT_EQ(opaque[0], Mix(0x30, 0x60, w));
  EXPECT_EQ(opaque[3], w);  // larger than 0x80

  std::uint8_t clear[4] = {1, 2, 3, 0};
  BlendPixel(clear, sample, 255);
  EXPECT_EQ(clear[0], 0x30);
  EXPECT_EQ(clear[3], (0xC8 * 255) >> 8);
}

}  // namespace
