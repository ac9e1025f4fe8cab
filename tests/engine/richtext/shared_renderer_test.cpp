// The resource manager holds the engine's one renderer, made on first use with the glyph
// source that the program installed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/resources/resource_manager.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/richtext/fake_glyphs.h"

namespace {

class NullHost : public engine::ResourceHost {
 public:
  void ShowMessage(const std::string&) override {}
  void PostQuit() override {}
  void EndProcess(int) override {}
};

TEST(SharedRenderer, MadeOnceWithTheInstalledGlyphSourceAndTheManagersLog) {
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  engine::GameLog log(time, appender, "/exe/");
  NullHost host;
  engine::ResourceManager manager(host, log, "");
  FakeGlyphLog glyphs;
  glyphs.failCreate = true;
  engine::SetGlyphSourceFactory([&] { return std::unique_ptr<engine::GlyphSource>(new FakeGlyphSource(glyphs)); });
  engine::RichTextRenderer& renderer = manager.GetTextRenderer();
  engine::SetGlyphSourceFactory(nullptr);
  EXPECT_EQ(&manager.GetTextRenderer(), &renderer);
  EXPECT_EQ(glyphs.creates, 1);
  EXPECT_EQ(appender.Texts().size(), 1u);  // the failed surface, in the manager's log
}

TEST(SharedRenderer, NewGlyphSourceKeepsTheStyleAndDraws) {
  engine::RichTextRenderer renderer;  // the process default: lays out, draws nothing
  renderer.SetFont(16, 700, "黑体", 0, 0);
  renderer.SetColor(0x0000FF);
  Target before(40, 20);
  renderer.Draw(before.bytes.data(), before.width, before.height, 0, 0, "A", 0);
  EXPECT_EQ(FindGlyph(before, 'A').x, -1);

  FakeGlyphLog glyphs;
  renderer.SetGlyphSource(std::make_unique<FakeGlyphSource>(glyphs));
  EXPECT_EQ(glyphs.creates, 1);
  EXPECT_EQ(renderer.Style().size, 16);
  EXPECT_EQ(renderer.Style().weight, 700);
  EXPECT_STREQ(renderer.Style().face, "黑体");
  EXPECT_EQ(renderer.Style().color, 0x0000FFu);
  Target after(40, 20);
  renderer.Draw(after.bytes.data(), after.width, after.height, 0, 0, "A", 0);
  ASSERT_EQ(glyphs.drawn.size(), 1u);
  EXPECT_EQ(glyphs.drawn[0].second.size, 16);  // the font was made again on the new source
  const Box box = FindGlyph(after, 'A');
  ASSERT_EQ(box.x, 0);
  EXPECT_GT(after.At(box.x, box.y)[2], 0);  // red (color 0x0000FF): bytes blue, green, red
  EXPECT_EQ(after.At(box.x, box.y)[0], 0);
}

}  // namespace
