// Glyphs drawn with GDI: a memory device context holding a 300 x 300 top-down 32-bit DIB
// section, white text on black, fonts of the GB2312 character set.
#pragma once

#include <windows.h>

#include "engine/richtext/glyph_source.h"

namespace engine {

class GdiGlyphSource : public GlyphSource {
 public:
  ~GdiGlyphSource() override { Release(); }
  bool Create() override;
  void ReportCreateError() override;
  void Release() override;
  void SelectFont(int size, int weight, const char* face, int italic, int underline) override;
  void RenderGlyph(const char* bytes, int count) override;
  const std::uint32_t* Pixels() const override { return pixels_; }
  void ClearGlyph(int width, int height) override;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ initialBitmap_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ initialFont_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  int drawnWidth_ = 0, drawnHeight_ = 0;
};

// New renderers take their glyphs from GDI.
void UseGdiGlyphs();

}  // namespace engine
