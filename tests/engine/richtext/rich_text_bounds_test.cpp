// Hostile markup: extreme margins, pitches, sizes and face names, unterminated tags.
// Each text must end and never write outside the exact-size target (guard rows around it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/richtext/fake_glyphs.h"

using engine::RichTextRenderer;
using engine::TextStyle;

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A 30 x 30 target between guard rows that a write outside it would change.
struct GuardedTarget {
  static constexpr int kSize = 30, kGuardRows = 4;
  static constexpr std::size_t kGuardBytes = std::size_t{kGuardRows} * kSize * 4;
  static constexpr std::uint8_t kGuard = 0xA5;
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(2 * kGuardBytes + std::size_t{kSize} * kSize * 4, kGuard);
  GuardedTarget() { std::fill(Pixels(), Pixels() + kSize * kSize * 4, 0); }
  std::uint8_t* Pixels() { return bytes.data() + kGuardBytes; }
  bool GuardsIntact() const {
    auto intact = [&](std::size_t from) {
      return std::all_of(bytes.begin() + from, bytes.begin() + from + kGuardBytes,
                         [](std::uint8_t b) { return b == kGuard; });
    };
    return intact(0) && intact(bytes.size() - kGuardBytes);
  }
  // Whether every pixel that is no longer 0 lies inside `box`.
  bool ChangesInside(const engine::ClipRect& box) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const std::uint8_t* p = Pixels() + (y * kSize + x) * 4;
        const bool changed = p[0] || p[1] || p[2] || p[3];
        if (changed && (x < box.left || x >= box.right || y < box.top || y >= box.bottom)) return false;
      }
    return true;
  }
};

engine::ClipRect LastBox(const RichTextRenderer& renderer) {
  engine::ClipRect box;
  EXPECT_TRUE(renderer.LastDrawBox(box));
  return box;
}

TEST(RichTextBounds, HostileTextsEndInsideTheTarget) {
  const std::string texts[] = {
      "<leftmargin=2147483647>AB<break>CD",
      "<leftmargin=-50>AB<break>CD<break>EF",
      "<rightmargin=-2147483648>ABC<break>D",
      "<rightmargin=2147483647>ABC",
      "<rightmargin=25>ABC",  // no character ever fits: must not loop
      "<pitch=2147483647>ABC",
      "<pitch=-2147483648>ABCDEF",
      "<pitch=-30>ABCDEF",
      "<rowspace=-1000>A<break>B<break>C<break>D",
      "<rowspace=2147483647>A<break>B",
      "<size=-5>ABC<size=40>D",
      "<size=299>A",
      "<size=2147483647>A",
      "<bold=-1;italic;underline>A",
      "A\xB0",  // lead byte at the very end
      "\xB0<",
      "<" + std::string(300, 'x'),
      "<color=1" + std::string(400, ';'),
      Repeat("\xB0\xA1", 500),
      Repeat("<break>", 100),
  };
  const int origins[][2] = {{0, 0}, {-15, 0}, {25, 10}, {-100000, -100000}, {2147483000, 0}};
  for (const std::string& text : texts) {
    for (const auto& origin : origins) {
      SCOPED_TRACE(text.substr(0, 40) + " at " + std::to_string(origin[0]));
      FakeGlyphLog glyphs;
      RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
      renderer.SetStyle(MakeStyle(12));
      GuardedTarget target;
      renderer.Draw(target.Pixels(), 30, 30, origin[0], origin[1], text.c_str(), 0);
      EXPECT_TRUE(target.GuardsIntact());
      EXPECT_TRUE(target.ChangesInside(LastBox(renderer)));
      renderer.SetStyle(MakeStyle(12));
      int width = 0, height = 0;
      renderer.MeasureText(origin[0], origin[1], text.c_str(), &width, &height);
    }
  }
}

// The box a plane keys after a text: every glyph cell written, wrapped lines included, and
// nothing after a draw that wrote nothing.
TEST(RichTextBounds, TheDrawnBoxHoldsEveryWrittenPixel) {
  struct Case {
    const char* text;
    int x, y;
    engine::ClipRect box;
  };
  // Size 12: a one-byte glyph is 6 wide, a line 12 high.
  for (const Case& c : {Case{"AB", 3, 4, {3, 4, 15, 16}}, Case{"ABCDEF", 0, 0, {0, 0, 30, 24}},
                        Case{"A<size=6>B", 2, 1, {2, 1, 11, 13}}, Case{"A", 0, 29, {}}}) {
    SCOPED_TRACE(c.text);
    FakeGlyphLog glyphs;
    RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
    renderer.SetStyle(MakeStyle(12));
    GuardedTarget target;
    renderer.Draw(target.Pixels(), 30, 30, c.x, c.y, c.text, 0);
    const engine::ClipRect box = LastBox(renderer);
    EXPECT_TRUE(target.ChangesInside(box));
    if (c.box.Empty()) {
      EXPECT_TRUE(box.Empty());
    } else {
      EXPECT_EQ(std::vector<int>({box.left, box.top, box.right, box.bottom}),
                std::vector<int>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
    }
  }
}

TEST(RichTextBounds, FaceNamesAreCutTo31BytesAtACharacterBoundary) {
  FakeGlyphLog glyphs;
  RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
  TextStyle style = MakeStyle(12);
  std::memset(style.face, 'f', sizeof style.face);  // no terminator at all
  renderer.SetStyle(style);
  EXPECT_EQ(std::strlen(renderer.Style().face), 31u);
  EXPECT_EQ(glyphs.fonts.back().face, std::string(31, 'f'));

  Target target(30, 30);
  const std::string face = "x" + Repeat("\xBA\xDA", 20);  // the 31st byte would split a character
  renderer.Draw(target.bytes.data(), 30, 30, 0, 0, ("<fontname=" + face + ">A").c_str(), 0);
  EXPECT_EQ(glyphs.fonts.back().face, "x" + Repeat("\xBA\xDA", 15));
}

}  // namespace
