// The color strip's bands: gradient, clamping at the fade color, rotation, band widths.
#include <gtest/gtest.h>

#include "framework/color_bands.h"

namespace {

// Each step is a third of the channel gap, 255 / 3 = 85. Band 3 holds the base, and the bands on
// either side of it mirror each other toward the fade.
TEST(ColorBands, BlackTowardsWhiteStepsEightyFivePerChannel) {
  ColorBands bands;
  bands.SetColors(Rgb(0, 0, 0), Rgb(255, 255, 255));
  std::array<ColorRef, 6> expected{Rgb(255, 255, 255), Rgb(170, 170, 170), Rgb(85, 85, 85),
                                   Rgb(0, 0, 0),       Rgb(85, 85, 85),    Rgb(170, 170, 170)};
  EXPECT_EQ(bands.Bands(), expected);
}

TEST(ColorBands, StopsAtTheFadeColorPerChannel) {
  ColorBands bands;
  // Wait-bar defaults: base (46,70,26), fade (115,148,66): steps -23, -26, -13.
  bands.SetColors(Rgb(46, 70, 26), Rgb(115, 148, 66));
  // Band 2 is one step from the base: 46+23 = 69, 70+26 = 96, 26+13 = 39.
  EXPECT_EQ(bands.Bands()[2], Rgb(69, 96, 39));
  // Three steps: 46+69 = 115 and 70+78 = 148, but blue is 26+39 = 65, one short of 66 because 40/3
  // truncates to 13.
  EXPECT_EQ(bands.Bands()[0], Rgb(115, 148, 65));
  // A bright base over a dark fade steps down and stops at the fade.
  bands.SetColors(Rgb(200, 10, 100), Rgb(50, 10, 90));  // steps 50, 0, 3
  // Blue steps 10/3 = 3 downward: 100-9 = 91. Red goes 200-150 = 50.
  EXPECT_EQ(bands.Bands()[0], Rgb(50, 10, 91));
  // A step of 50 from 60 would pass the fade's 50, so red stops there.
  EXPECT_EQ(bands.StepColor(Rgb(60, 10, 90)), Rgb(50, 10, 90));
  bands.SetColors(Rgb(7, 8, 9), Rgb(7, 8, 9));
  for (ColorRef c : bands.Bands()) EXPECT_EQ(c, Rgb(7, 8, 9));
}

TEST(ColorBands, SixTicksComeBackToTheStart) {
  ColorBands bands;
  bands.SetColors(Rgb(0, 0, 0), Rgb(255, 255, 255));
  auto start = bands.Bands();
  // One Rotate moves every band one place right, wrapping the last to the front.
  bands.Rotate();
  EXPECT_EQ(bands.Bands()[0], start[5]);
  EXPECT_EQ(bands.Bands()[4], start[3]);
  for (int i = 1; i < 6; ++i) {
    EXPECT_NE(bands.Bands(), start);
    bands.Rotate();
  }
  EXPECT_EQ(bands.Bands(), start);
}

TEST(ColorBands, TheLastBandTakesTheRemainder) {
  int start = 0, end = 0;
  ColorBands::BandSpan(0, 100, &start, &end);
  // 100/6 = 16 per band; band 5 ends at the full width and gets 20.
  EXPECT_EQ(end - start, 16);
  ColorBands::BandSpan(4, 100, &start, &end);
  EXPECT_EQ(start, 64);
  EXPECT_EQ(end, 80);
  ColorBands::BandSpan(5, 100, &start, &end);
  EXPECT_EQ(start, 80);
  EXPECT_EQ(end, 100);
}

}  // namespace
