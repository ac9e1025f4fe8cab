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

}  // namespace
