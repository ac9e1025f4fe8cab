// Label fitting: one and two rows, shortening, fixed sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/richtext/fit_label.h"
#include "tests/engine/richtext/fake_glyphs.h"

using engine::FitLabel;
using engine::TextStyle;

namespace {

// One fitting case: a plane, a label, margins and a fixed size (0 lets the size be chosen),
// followed by the expected label, style values and position.
struct FitCase {
  const char* name;
  unsigned width, height;
  std::string label;
  int marginX, marginY, fixedSize;
  std::string label2;  // the label afterwards
  int size, pitch, rowspace, x, y;
};

// Labels are shortened by whole characters and end in "..", so twelve letters at size 12 in 60 x
// 20 become "ABCDEF..". A two-byte character is never split, and -1 means the style was left
// alone.
const FitCase kCases[] = {
    {"FourTwoByteCharactersInATallPlaneTakeTwoRows", 100, 100, "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4", 0, 0, 0,
     "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4", 32, 2, 12, 16, 12},
    {"OneByteLabelsStayOnOneRow", 100, 100, "ABCDEFGH", 0, 0, 0, "ABCDEFGH", 20, 0, 0, 10, 40},
    {"LabelTooSmallIsShortenedUntilItReachesTheMinimum", 60, 20, "ABCDEFGHIJKL", 0, 0, 0, "ABCDEF..", 12, 0, 0, 6, 4},
    {"FixedSizeThatDoesNotFitShortensTheLabel", 60, 30, "ABCDEFGH", 0, 0, 20, "AB..", 20, 2, 0, 7, 5},
    {"FixedSizeBelowTheMinimumIsKept", 200, 200, "ABCD", 0, 0, 10, "ABCD", 10, 36, 0, 36, 95},
    {"GivenMarginsBoundTheSize", 100, 40, "ABCD", 10, 5, 0, "ABCD", 30, 6, 0, 11, 5},
    {"TwoByteLabelsLoseWholeCharacters", 40, 20, "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6", 0, 0, 0,
     "\xB0\xA1..", 12, 2, 0, 6, 4},
    {"FixedSizeNothingFitsEmptiesTheLabel", 30, 30, "\xB0\xA1\xB0\xA2", 0, 0, 40, "", -1, -1, -1, 0, 0},
    {"EmptyLabelChangesNothing", 30, 30, "", 0, 0, 0, "", -1, -1, -1, 0, 0},
};

// Prints only the case name, so a failing case is reported by its name.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitLabelCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitLabelCases, SizeSpacingAndPosition) {
  const FitCase& c = GetParam();
  char label[64] = {};
  std::strcpy(label, c.label.c_str());
  TextStyle style;
  // Each field starts at -1, so a field the fit does not write still reads -1.
  style.size = style.pitch = style.rowspace = style.leftMargin = -1;
  const auto pos = FitLabel(c.width, c.height, label, &style, c.marginX, c.marginY, c.fixedSize);
  EXPECT_EQ(std::string(label), c.label2);
  EXPECT_EQ(style.size, c.size);
  EXPECT_EQ(style.pitch, c.pitch);
  EXPECT_EQ(style.rowspace, c.rowspace);
  // The left margin is checked only for cases that set a size.
  if (c.size >= 0) {
    EXPECT_EQ(style.leftMargin, c.x);
  }
  EXPECT_EQ(pos.first, c.x);
  EXPECT_EQ(pos.second, c.y);
}

INSTANTIATE_TEST_SUITE_P(RichText, FitLabelCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fit picks size 32 over the style's 10. Row two's y of 56 is 12 + 32 + rowspace 12, and the
// fake source paints each two-byte glyph 32 x 32 with alpha equal to its last byte, so FindGlyph
// locates each one.
TEST(FitLabel, TwoRowLabelWrapsAfterItsFirstHalfWhenDrawn) {
  char label[] = "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4";
  TextStyle style = MakeStyle(10);
  const auto pos = FitLabel(100, 100, label, &style, 0, 0, 0);
  FakeGlyphLog glyphs;
  engine::RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
  renderer.SetStyle(style);
  Target target(100, 100);
  renderer.Draw(target.bytes.data(), 100, 100, pos.first, pos.second, label, 0);
  EXPECT_EQ(FindGlyph(target, 0xA1), (Box{16, 12, 32, 32}));
  EXPECT_EQ(FindGlyph(target, 0xA2), (Box{52, 12, 32, 32}));
  EXPECT_EQ(FindGlyph(target, 0xA3), (Box{16, 56, 32, 32}));
  EXPECT_EQ(FindGlyph(target, 0xA4), (Box{52, 56, 32, 32}));
}

}  // namespace
