// Where the rich-text renderer gets its glyphs: one character at a time, rendered white on
// black at (0, 0) of a 300 x 300 32-bit surface (pixels 0x00RRGGBB, row stride 300).
// The real source draws with GDI (Windows only); tests give a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class GlyphSource {
 public:
  static constexpr int kSurfaceSize = 300;

  virtual ~GlyphSource() = default;
  // Makes the surface (deleting any previous one). False when it could not be made.
  virtual bool Create() = 0;
  // Shows the platform's box for a failed surface creation ("字体创建").
  virtual void ReportCreateError() {}
  // Deletes the font, the surface and its context.
  virtual void Release() = 0;
  // Replaces the font; size is the em height (the font is made with -size).
  virtual void SelectFont(int size, int weight, const char* face, int italic, int underline) = 0;
  // Renders `count` bytes (one GBK character) at (0, 0), opaque.
  virtual void RenderGlyph(const char* bytes, int count) = 0;
  // The surface's pixels, or null when there is no surface.
  virtual const std::uint32_t* Pixels() const = 0;
  // Clears at least the box of `width` x `height` pixels at (0, 0) and everything the last
  // RenderGlyph touched.
  virtual void ClearGlyph(int width, int height) = 0;
};

using GlyphSourceFactory = std::function<std::unique_ptr<GlyphSource>()>;

// The glyph source for new renderers: the installed factory's, else one that lays text out
// and draws no pixels (programs install the GDI source at start).
std::unique_ptr<GlyphSource> NewGlyphSource();
void SetGlyphSourceFactory(GlyphSourceFactory factory);

}  // namespace engine
