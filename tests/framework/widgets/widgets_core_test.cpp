// Widget arithmetic: gradient band lists, the hover button's color shift, splitter sizing
// and bar tiling.
#include <gtest/gtest.h>

#include <numeric>

#include "framework/widgets/gradient_bands.h"
#include "framework/widgets/widget_math.h"

namespace {

// Summing the widths lets the tests check that the bands cover exactly the requested stretch, with
// no gap or overlap.
int TotalWidth(const BandList& bands) {
  return std::accumulate(bands.begin(), bands.end(), 0, [](int s, const GradientBand& b) { return s + b.width; });
}

// Builds a fresh GradientBands each time, so no colors or bands carry over between calls; end -1
// stands for the whole length in these tests.
BandList Bands(std::vector<ColorRef> colors, int length, int start = 0, int end = -1, int offset = 0,
               int limit = GradientBands::kNoStepLimit) {
  GradientBands g;
  g.SetColors(colors);
  BandList out;
  g.BuildBands(&out, offset, length, start, end, limit);
  return out;
}

TEST(GradientBands, BlackToWhiteUsesOneBandPerStepUpToTheLength) {
  const ColorRef black = 0, white = Rgb(255, 255, 255);
  struct Case {
    int length;
    size_t bands;
  };
  // A black-to-white channel has 255 steps, so a length up to 255 gets one band per pixel and 1000
  // pixels still get only 255 bands.
  for (const Case& c : {Case{100, 100}, Case{10, 10}, Case{1000, 255}}) {
    const BandList bands = Bands({black, white}, c.length);
    EXPECT_EQ(bands.size(), c.bands) << c.length;
    EXPECT_EQ(TotalWidth(bands), c.length) << c.length;  // the last band ends at the length
    EXPECT_EQ(bands.front().color, black);
  }
  const BandList wide = Bands({black, white}, 1000);
  // 1000 / 255 is about 3.92, so band widths are 3 or 4 and band 1 is 4.
  EXPECT_EQ(wide[1].width, 4);  // 3.9 pixels a band
  EXPECT_EQ(wide.back().color, Rgb(254, 254, 254));
  EXPECT_EQ(Bands({black, white}, 1000, 0, -1, 0, 236).size(), 236u);
}

TEST(GradientBands, EqualColorsAndThreeColorPopUps) {
  const ColorRef a = Rgb(10, 20, 30), b = Rgb(10, 20, 130);
  const BandList equal = Bands({a, a}, 300);
  ASSERT_EQ(equal.size(), 1u);
  EXPECT_EQ(equal[0].width, 300);
  // With a, a, b the first half is the first color alone, and the 100 blue steps from 30 to 130
  // spread over the remaining 100 pixels; the last band stops one step short at 129, as
  // black-to-white stops at 254.
  const BandList popUp = Bands({a, a, b}, 200);
  ASSERT_GT(popUp.size(), 2u);
  EXPECT_EQ(popUp[0].color, a);
  EXPECT_EQ(popUp[0].width, 100);  // a solid upper half
  EXPECT_EQ(TotalWidth(popUp), 200);
  EXPECT_EQ(popUp.back().color, Rgb(10, 20, 129));
}

TEST(GradientBands, ClippedAndShiftedStretches) {
  const ColorRef black = 0, white = Rgb(255, 255, 255);
  const BandList clipped = Bands({black, white}, 100, 40, 60);
  EXPECT_EQ(TotalWidth(clipped), 20);
  // Pixel 40 of 100 is 40 * 255 / 100 = 102 in each channel.
  EXPECT_EQ(clipped.front().color, Rgb(102, 102, 102));  // band 40 of 100, not a 0-wide band 39
  const BandList shifted = Bands({black, white}, 100, 0, -1, 30);
  EXPECT_EQ(TotalWidth(shifted), 100);
  // Pixel 70 of 100 gives 70 * 255 / 100 = 178.5, truncated to 178; an offset of -70 reaches the
  // same start as 30.
  EXPECT_EQ(shifted.front().color, Rgb(178, 178, 178));  // the last 30 pixels come first
  EXPECT_EQ(shifted[30].color, black);
  EXPECT_EQ(Bands({black, white}, 100, 0, -1, -70).front().color, Rgb(178, 178, 178));
  const BandList flat = Bands({white, white}, 50, 0, -1, 10);
  ASSERT_EQ(flat.size(), 1u);  // fewer than two bands: one band of the first color
  EXPECT_EQ(flat[0].width, 50);
}

TEST(GradientBands, BandRectanglesFollowTheDirection) {
  GradientBands g;
  struct Case {
    int direction;
    BandRectangle r;
  };
  const Case cases[] = {
      {0, {20, 100, 30, 200}}, {1, {70, 100, 80, 200}}, {2, {10, 110, 90, 120}}, {3, {10, 180, 90, 190}}};
  for (const Case& c : cases) {
    g.SetDirection(c.direction);
    // The band covers 10 to 20 along the direction: from the left edge (20 to 30), from the right
    // (90 - 20 to 90 - 10), from the top (110 to 120) or from the bottom (180 to 190), across the
    // whole other side.
    const BandRectangle r = g.BandRect(10, 100, 90, 200, 10, 20);
    EXPECT_EQ(r.left, c.r.left) << c.direction;
    EXPECT_EQ(r.top, c.r.top) << c.direction;
    EXPECT_EQ(r.right, c.r.right) << c.direction;
    EXPECT_EQ(r.bottom, c.r.bottom) << c.direction;
  }
  g.SetDirection(2);
  EXPECT_EQ(g.BandRect(0, 0, 50, 80, 0, -1).bottom, 80);
}

TEST(HoverColors, ShiftKeepsEveryChannelInRange) {
  struct Case {
    ColorRef color;
    int shift;
    int result;
    ColorRef out;
  };
  // The shift is cut so that no channel leaves 0 to 255: 250, 10, 10 moves by only 5 under +50,
  // and 5 limits -20 to -5; shifts past ±255 are refused and leave the color as it was.
  const Case cases[] = {
      {Rgb(255, 255, 255), -255, kHoverOk, 0},
      {Rgb(250, 10, 10), 50, kHoverOk, Rgb(255, 15, 15)},
      {Rgb(100, 5, 200), -20, kHoverOk, Rgb(95, 0, 195)},
      {Rgb(1, 2, 3), 256, kHoverBadShift, Rgb(1, 2, 3)},
      {Rgb(1, 2, 3), -256, kHoverBadShift, Rgb(1, 2, 3)},
  };
  for (const Case& c : cases) {
    ColorRef color = c.color;
    EXPECT_EQ(ShiftColorValue(&color, c.shift), c.result) << c.shift;
    EXPECT_EQ(color, c.out) << c.shift;
  }
}

TEST(HoverColors, GreyLevelTruncatesAndKeepsEveryGrey) {
  // These match 0.299, 0.587 and 0.114 of 255 with the fraction dropped; the loop checks that
  // dropping it never turns a grey v into v - 1.
  EXPECT_EQ(GreyLevel(255, 0, 0), 76);
  EXPECT_EQ(GreyLevel(0, 255, 0), 149);  // 149.685: truncated, not rounded
  EXPECT_EQ(GreyLevel(0, 0, 255), 29);
  for (int v = 0; v <= 255; ++v) EXPECT_EQ(GreyLevel(v, v, v), v) << "grey " << v;
}

std::vector<int> Sizes(std::vector<SplitterTrack> tracks, int available, int gap = 5) {
  SizeRowsOrColumns(tracks, available, gap);
  std::vector<int> out;
  for (const SplitterTrack& t : tracks) out.push_back(t.current);
  return out;
}

TEST(SplitterLayout, TracksShareTheAvailableSize) {
  struct Case {
    const char* name;
    std::vector<SplitterTrack> tracks;
    int available;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {"ideal 0 leaves everything to the last", {{0, 0, 0}, {0, 0, 0}}, 300, {0, 295}},
      {"ideal sizes then the rest", {{0, 100, 0}, {0, 0, 0}}, 300, {100, 195}},
      {"a last track below its minimum is hidden", {{0, 100, 0}, {500, 0, 0}}, 300, {297, 0}},
      {"ideal below the minimum becomes 0", {{50, 40, 0}, {0, 0, 0}}, 300, {0, 295}},
      {"nothing available", {{0, 100, 0}, {0, 0, 0}}, -7, {0, 0}},
      {"four rows of the right column", {{0, 160, 0}, {0, 200, 0}, {0, 150, 0}, {0, 0, 0}}, 700, {160, 200, 150, 175}},
      {"too little for the gap", {{0, 298, 0}, {0, 0, 0}}, 300, {297, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Sizes(c.tracks, c.available), c.sizes) << c.name;
}

TEST(SplitterTiling, NeighbouringBarsContinueOnePattern) {
  // A 10 x 8 bitmap over a bar at (13, 5)-(18, 30): the pattern starts as if tiled from 0, 0.
  const std::vector<TileCopy> copies = TileCopies(13, 5, 18, 30, 10, 8);
  ASSERT_FALSE(copies.empty());
  // The bar starts at 13, 5, so the first copy takes the bitmap from 13 % 10 = 3 and 5 % 8 = 5; it
  // is 5 wide (13 to 18) and 3 high, up to the next tile row at 8.
  EXPECT_EQ(copies[0].sourceX, 3);
  EXPECT_EQ(copies[0].sourceY, 5);
  EXPECT_EQ(copies[0].width, 5);
  EXPECT_EQ(copies[0].height, 3);
  EXPECT_EQ(copies[1].sourceY, 0);
  EXPECT_EQ(copies[1].y, 8);
  int area = 0;
  for (const TileCopy& c : copies) {
    area += c.width * c.height;
    EXPECT_EQ(c.sourceX, c.x % 10);  // every copy shows the pixels of the global pattern
    EXPECT_EQ(c.sourceY, c.y % 8);
  }
  // The bar is 5 wide and 25 high, so the copies together must cover 125 pixels without overlap.
  EXPECT_EQ(area, 5 * 25);
  EXPECT_TRUE(TileCopies(0, 0, 10, 10, 0, 8).empty());  // a missing bitmap has width 0
}

}  // namespace
