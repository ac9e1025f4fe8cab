// Markup items: colors, fonts, restores and the font state each glyph was drawn with.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_util.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/richtext/fake_glyphs.h"

using engine::RichTextRenderer;
using engine::TextStyle;

namespace {

struct Drawn {
  FakeGlyphLog glyphs;
  Target target{400, 60};
  std::unique_ptr<RichTextRenderer> renderer;
  explicit Drawn(const std::string& text, TextStyle style = MakeStyle(20)) {
    renderer = std::make_unique<RichTextRenderer>(std::make_unique<FakeGlyphSource>(glyphs));
    renderer->SetStyle(style);
    renderer->Draw(target.bytes.data(), target.width, target.height, 0, 0, text.c_str(), 7);
  }
  // Color value (0x00BBGGRR) of the character's top-left pixel; -1 when not drawn.
  long ColorOf(std::uint8_t code) const {
    const Box box = FindGlyph(target, code);
    if (box.x < 0) return -1;
    const std::uint8_t* p = target.At(box.x, box.y);
    return p[2] | (p[1] << 8) | (p[0] << 16);
  }
  const FontCall& FontOf(char c) const {
    for (const auto& d : glyphs.drawn)
      if (d.first == std::string(1, c)) return d.second;
    static FontCall none{-1, -1, "", -1, -1};
    return none;
  }
};

TEST(RichTextTags, ColorItems) {
  struct Case {
    const char* text;
    char probe;
    long color;  // -1: the probe is not drawn (the tag became text and shifted it, or so)
  } cases[] = {
      {"<COLOR=255>A", 'A', 0xFF},  // names are lower-cased first
      {"<c=65280>A", 'A', 0xFF00},
      {"<rgb=0,0,255;>A", 'A', 0xFF0000},   // the trailing ";" does no harm
      {"<rgb=0,255>A", '<', 0},             // two numbers: refused, drawn as text in black
      {"<rgb=256,0,511>A", 'A', 0xFF0000},  // each part keeps its low byte
      {"<color=255;zz>A", 'A', 0xFF},       // later unknown items are ignored
      {"<color =255>A", '<', 0},            // the blank belongs to the name
      {"<color= 255>A", 'A', 0xFF},         // blanks after "=" are skipped
      {"<color=255>A<color=65280>B</color>C</color>D", 'C', 0xFF},
      {"<color=255>A<color=65280>B</color>C</color>D", 'D', 0xFF},  // one level of undo
      {"<c=255>A<c=65280;/color>B", 'B', 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Drawn drawn(c.text);
    EXPECT_EQ(drawn.ColorOf(static_cast<std::uint8_t>(c.probe)), c.color);
  }
}

TEST(RichTextTags, GlyphsBlendIntoOpaqueTargetsAndTakeTheirCoverageAsAlpha) {
  FakeGlyphLog glyphs;
  RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
  renderer.SetStyle(MakeStyle(20));
  Target target(40, 20);
  for (std::size_t i = 0; i < target.bytes.size(); i += 4)  // opaque grey, alpha 100
    target.bytes[i] = 100, target.bytes[i + 1] = 100, target.bytes[i + 2] = 100, target.bytes[i + 3] = 100;
  renderer.Draw(target.bytes.data(), 40, 20, 0, 0, "<c=255>\x80", 0);  // coverage 0x80
  const std::uint8_t* p = target.At(0, 0);
  EXPECT_EQ(p[2], (255 * 128 + 100 * 127) >> 8);  // red
  EXPECT_EQ(p[1], (100 * 127) >> 8);
  EXPECT_EQ(p[3], 128);                 // max(target alpha, coverage)
  EXPECT_EQ(target.At(10, 0)[3], 100);  // beyond the glyph: untouched
}

TEST(RichTextTags, FontItemsAndTheirRestores) {
  Drawn weights("<bold>A<bold=600>B</bold>C");
  EXPECT_EQ(weights.FontOf('A').weight, 700);
  EXPECT_EQ(weights.FontOf('B').weight, 600);
  EXPECT_EQ(weights.FontOf('C').weight, 400);

  Drawn slant("<italic>A<size=24>B");
  EXPECT_EQ(slant.FontOf('A').italic, 1);
  EXPECT_EQ(slant.FontOf('B').italic, 0);  // a size item sets italic and underline off
  EXPECT_EQ(slant.FontOf('B').size, 24);

  Drawn both("<underline;italic>A</italic>B</underline>C");
  EXPECT_EQ(both.FontOf('A').italic + both.FontOf('A').underline, 2);
  EXPECT_EQ(both.FontOf('B').italic, 0);
  EXPECT_EQ(both.FontOf('B').underline, 1);
  EXPECT_EQ(both.FontOf('C').underline, 0);

  Drawn faces("<fontname=\"黑体\">A</fontname>B<size=24>C</size>D");
  EXPECT_EQ(faces.FontOf('A').face, "黑体");
  EXPECT_EQ(faces.FontOf('B').face, "宋体");
  EXPECT_EQ(faces.FontOf('C').size, 24);
  EXPECT_EQ(faces.FontOf('D').size, 20);
}

TEST(RichTextTags, SpacingAndMarginRestoresReturnToTheCallsStartValues) {
  // "/pitch" and "/leftmargin" restore the values in force when Draw began.
  TextStyle style = MakeStyle(20);
  style.pitch = 1;
  Drawn drawn("<pitch=9>AB</pitch>C", style);
  EXPECT_EQ(FindGlyph(drawn.target, 'B').x, 19);
  EXPECT_EQ(FindGlyph(drawn.target, 'C').x, 30);
  Drawn open("<pitch=9>A", style);
  TextStyle after;
  open.renderer->GetStyle(after);
  EXPECT_EQ(after.pitch, 9);  // a normal end keeps what the tags left
}

TEST(RichTextTags, RendererStateAndFontSelection) {
  FakeGlyphLog glyphs;
  RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs));
  EXPECT_EQ(renderer.Style().color, RichTextRenderer::kInitColor);
  renderer.SetFont(20, 400, "宋体", 0, 0);
  renderer.SetFont(20, 400, "宋体", 0, 0);  // unchanged: no new font
  EXPECT_EQ(glyphs.fonts.size(), 1u);
  renderer.SetFont(500, 400, "宋体", 0, 0);
  EXPECT_EQ(glyphs.fonts.back().size, 300);
  EXPECT_EQ(renderer.Style().doubleAdvance, 300);
  Target target(400, 400);
  renderer.Draw(target.bytes.data(), 400, 400, 0, 0, "A", 0);  // size 300: nothing drawn
  EXPECT_TRUE(glyphs.drawn.empty());
}

TEST(RichTextTags, FailedGlyphSurfaceIsLoggedAndReported) {
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  engine::GameLog log(time, appender, "/exe/");
  FakeGlyphLog glyphs;
  glyphs.failCreate = true;
  RichTextRenderer renderer(std::make_unique<FakeGlyphSource>(glyphs), log);
  EXPECT_EQ(appender.Texts(), std::vector<std::string>{"字体创建错误，m_hBitmap==NULL||m_data==NULL"});
  ASSERT_FALSE(glyphs.fonts.empty());
  EXPECT_EQ(glyphs.fonts.back().face, "error box");
}

}  // namespace
