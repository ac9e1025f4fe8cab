// Line layout with a fake glyph source: where each character lands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/engine_fakes.h"
#include "tests/engine/richtext/fake_glyphs.h"

using engine::RichTextRenderer;
using engine::TextStyle;

namespace {

// A case writes {} for a character that must not appear in the target.
struct Expect {
  std::uint8_t code;  // the character's last byte; alpha of its box
  Box box;            // x = -1: not drawn
};

// width and height give the exact target size, and x and y are the pen origin passed to Draw.
// adjust changes the size-20 style before it is set.
struct LayoutCase {
  const char* name;
  std::string text;
  int width, height, x, y;
  void (*adjust)(TextStyle&);
  std::vector<Expect> expect;
};

// Each adjuster changes one field of the style, or none for Plain.
void Plain(TextStyle&) {}
void Pitch3(TextStyle& s) { s.pitch = 3; }
void Pitch2(TextStyle& s) { s.pitch = 2; }
void Right10(TextStyle& s) { s.rightMargin = 10; }
void Left5(TextStyle& s) { s.leftMargin = 5; }
void NoWrap(TextStyle& s) { s.wrap = 0; }

const std::string kLongValidTag = "<c=255" + std::string(250, ';') + ">A";  // 255 bytes between
const std::string kTooLongTag = "<c=255" + std::string(251, ';') + ">A";    // 256 bytes between

// At size 20 a one-byte glyph is 10 wide and 20 high. With pitch 3 the pen goes 0, 13, 26. At
// width 25, C would end at 30, so it wraps to y 20. In "<zz;c=255>A" the ten tag bytes are drawn,
// which puts A at x 100. With "A<size=30>B", A sits at y 30 - 20 = 10. The 256-byte tag gets width
// 6000 so all 258 characters fit on one line.
const LayoutCase kCases[] = {
    {"SingleBytesAdvanceHalfTheSize", "AB", 100, 40, 0, 0, Plain, {{'A', {0, 0, 10, 20}}, {'B', {10, 0, 10, 20}}}},
    {"PitchGoesBeforeEveryCharacterButTheFirst",
     "ABC",
     100,
     40,
     0,
     0,
     Pitch3,
     {{'A', {0, 0, 10, 20}}, {'B', {13, 0, 10, 20}}, {'C', {26, 0, 10, 20}}}},
    {"TwoByteCharactersTakeTheSizeAndPitchTwice",
     "\xB0\xA1\xB0\xA2",
     100,
     40,
     0,
     0,
     Pitch2,
     {{0xA1, {0, 0, 20, 20}}, {0xA2, {24, 0, 20, 20}}}},
    {"WrapsWhenTheWidthIsReached",
     "ABC",
     25,
     40,
     0,
     0,
     Plain,
     {{'A', {0, 0, 10, 20}}, {'B', {10, 0, 10, 20}}, {'C', {0, 20, 10, 20}}}},
    {"RightMarginIsKeptFree", "ABCD", 40, 40, 0, 0, Right10, {{'C', {20, 0, 10, 20}}, {'D', {0, 20, 10, 20}}}},
    {"LeftMarginMovesTheFirstPenAndLaterLines",
     "ABC",
     30,
     40,
     0,
     0,
     Left5,
     {{'A', {5, 0, 10, 20}}, {'B', {15, 0, 10, 20}}, {'C', {5, 20, 10, 20}}}},
    {"FirstLineStartsAtTheCallersX",
     "A<break>B",
     100,
     40,
     30,
     0,
     Plain,
     {{'A', {30, 0, 10, 20}}, {'B', {0, 20, 10, 20}}}},
    {"RowspaceSeparatesLines", "<rowspace=4>A<break>B", 100, 50, 0, 0, Plain, {{'B', {0, 24, 10, 20}}}},
    {"MixedSizesShareTheLineBottom",
     "A<size=30>B",
     100,
     40,
     0,
     0,
     Plain,
     {{'A', {0, 10, 10, 20}}, {'B', {10, 0, 15, 30}}}},
    {"WithoutWrapTheLineEndsAtTheOverflowingCharacter",
     "ABC",
     25,
     40,
     0,
     0,
     NoWrap,
     {{'A', {0, 0, 10, 20}}, {'B', {10, 0, 10, 20}}, {'C', {}}}},
    {"WithoutWrapABreakStillStartsALine", "A<break>B", 25, 40, 0, 0, NoWrap, {{'B', {0, 20, 10, 20}}}},
    {"LineAboveRowZeroIsNotDrawnButKeepsItsPlace",
     "A<break>B",
     100,
     40,
     0,
     -5,
     Plain,
     {{'A', {}}, {'B', {0, 15, 10, 20}}}},
    {"NoRoomForTheFirstLineDrawsNothing", "A", 100, 19, 0, 0, Plain, {{'A', {}}}},
    {"LastLineThatWouldPassTheBottomIsDropped", "ABC", 25, 39, 0, 0, Plain, {{'B', {10, 0, 10, 20}}, {'C', {}}}},
    {"UnclosedTagIsText", "<AB", 100, 40, 0, 0, Plain, {{'<', {0, 0, 10, 20}}, {'A', {10, 0, 10, 20}}}},
    {"EmptyTagIsText",
     "<>A",
     100,
     40,
     0,
     0,
     Plain,
     {{'<', {0, 0, 10, 20}}, {'>', {10, 0, 10, 20}}, {'A', {20, 0, 10, 20}}}},
    {"UnknownFirstItemLeavesTheTagAsText",
     "<zz;c=255>A",
     200,
     40,
     0,
     0,
     Plain,
     {{'<', {0, 0, 10, 20}}, {'A', {100, 0, 10, 20}}}},
    {"CommentTagDrawsNothing", "<//:note>A", 100, 40, 0, 0, Plain, {{'A', {0, 0, 10, 20}}}},
    {"ScriptTagDrawsNothing", "<script:Go()>A", 100, 40, 0, 0, Plain, {{'A', {0, 0, 10, 20}}}},
    {"TagOf255BytesIsRead", kLongValidTag, 100, 40, 0, 0, Plain, {{'A', {0, 0, 10, 20}}}},
    {"TagOf256BytesIsText", kTooLongTag, 6000, 40, 0, 0, Plain, {{'<', {0, 0, 10, 20}}}},
};

// Gives gtest the case's name to print, not a dump of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// For every expected character the position is checked. The width and height are checked only when
// it must be drawn, because a missing glyph just needs x and y to match the not-drawn box.
TEST_P(Layout, PlacesEachCharacter) {
  const LayoutCase& c = GetParam();
  FakeGlyphLog glyphs;
  RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
  TextStyle style = MakeStyle(20);
  c.adjust(style);
  renderer.SetStyle(style);
  Target target(c.width, c.height);
  renderer.Draw(target.bytes.data(), c.width, c.height, c.x, c.y, c.text.c_str(), 0);
  for (const Expect& e : c.expect) {
    SCOPED_TRACE(std::string("character ") + static_cast<char>(e.code));
    const Box got = FindGlyph(target, e.code);
    EXPECT_EQ(got.x, e.box.x);
    EXPECT_EQ(got.y, e.box.y);
    if (e.box.x >= 0) {
      EXPECT_EQ(got, e.box) << got.w << "x" << got.h;
    }
  }
}

// Each name becomes the test's suffix, so every name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(RichText, Layout, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// MeasureText lays out the text but must call no glyph draws. "" gives 0 by 1. "AB" with right
// margin 5 gives 20 + 5 = 25. "A<size=30>B" gives 10 + 15 = 25 wide and 30 high.
TEST(RichTextMeasure, WidthIsTheWidestPenPlusMarginAndHeightTheLastBottom) {
  struct Case {
    const char* text;
    int rightMargin, width, height;
  } cases[] = {
      {"AB", 0, 20, 20}, {"", 0, 0, 1}, {"AB", 5, 25, 20}, {"AB<break>C", 0, 20, 40}, {"A<size=30>B", 0, 25, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeGlyphLog glyphs;
    RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
    TextStyle style = MakeStyle(20);
    style.rightMargin = c.rightMargin;
    renderer.SetStyle(style);
    int width = -1, height = -1;
    renderer.MeasureText(0, 0, c.text, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_TRUE(glyphs.drawn.empty());
  }
}

// Measuring stores the tag lower-cased and sets the cursor to 0. Draw then adds "script:go" twice,
// once per pass, for 3 in all. Init empties the list and sets the cursor back to -1.
TEST(RichTextMeasure, ScriptTagsAreCollectedLowerCasedOncePerPass) {
  FakeGlyphLog glyphs;
  RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
  renderer.SetStyle(MakeStyle(20));
  int w, h;
  renderer.MeasureText(0, 0, "<SCRIPT:Run(A)>x", &w, &h);
  EXPECT_EQ(renderer.ScriptTags(), std::vector<std::string>{"script:run(a)"});
  EXPECT_EQ(renderer.ScriptTagCursor(), 0);
  Target target(100, 40);
  renderer.Draw(target.bytes.data(), 100, 40, 0, 0, "<script:go>x", 0);
  EXPECT_EQ(renderer.ScriptTags().size(), 3u);  // drawn: once per pass
  renderer.Init();
  EXPECT_TRUE(renderer.ScriptTags().empty());
  EXPECT_EQ(renderer.ScriptTagCursor(), -1);
}

}  // namespace
