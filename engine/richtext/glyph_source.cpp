/*
 * Keeps one process-wide glyph source factory and hands out sources from it. When no factory is
 * installed, it hands out a source that measures but draws nothing.
 */
#include "engine/richtext/glyph_source.h"

#include <utility>

namespace engine {
namespace {

// Lays out without pixels: measuring works, drawing leaves the target untouched.
class BlankGlyphSource : public GlyphSource {
 public:
  bool Create() override { return true; }
  void Release() override {}
  void SelectFont(int, int, const char*, int, int) override {}
  void RenderGlyph(const char*, int) override {}
  const std::uint32_t* Pixels() const override { return nullptr; }
  void ClearGlyph(int, int) override {}
};

GlyphSourceFactory& Factory() {
  // A function-local static exists from first use, whatever the order of static initialisation.
  static GlyphSourceFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<GlyphSource> NewGlyphSource() {
  if (Factory()) return Factory()();
  return std::make_unique<BlankGlyphSource>();
}

void SetGlyphSourceFactory(GlyphSourceFactory factory) { Factory() = std::move(factory); }

}  // namespace engine
