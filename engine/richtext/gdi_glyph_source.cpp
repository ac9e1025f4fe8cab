/*
 * Implements the glyph source over GDI. Create builds a memory DC with a top-down 32-bit DIB
 * section, whose bits the renderer reads through Pixels. SelectFont swaps fonts into that DC and
 * remembers the object each one displaced. RenderGlyph draws one character at the origin and
 * records the extent it covered, and ClearGlyph blacks that area out again so the next glyph
 * starts on a black surface. Release selects the original objects back before deleting the font,
 * bitmap and DC; both Create and the destructor call it.
 */
#include "engine/richtext/gdi_glyph_source.h"

#include <algorithm>
#include <cstring>

#include "engine/system_ui_win.h"

namespace engine {

bool GdiGlyphSource::Create() {
  // Releasing first means a second Create frees the earlier DC and bitmap instead of leaking them.
  Release();
  dc_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSurfaceSize;
  info.bmiHeader.biHeight = -kSurfaceSize;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // Without a DC no section is attempted. A null bitmap or bits pointer returns false, and
  // whatever was made is left for Release to delete.
  bitmap_ = dc_ ? CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  pixels_ = static_cast<std::uint32_t*>(bits);
  if (bitmap_ == nullptr || pixels_ == nullptr) return false;
  // The bitmap the DC started with is kept so Release can select it back before deleting the
  // section.
  initialBitmap_ = SelectObject(dc_, bitmap_);
  SetBkColor(dc_, RGB(0, 0, 0));
  SetTextColor(dc_, RGB(255, 255, 255));
  // With an opaque black background and white text, every pixel of the cell is written, so the
  // blend can read one channel as coverage.
  SetBkMode(dc_, OPAQUE);
  std::memset(pixels_, 0, sizeof(std::uint32_t) * kSurfaceSize * kSurfaceSize);
  return true;
}

void GdiGlyphSource::ReportCreateError() { ShowSystemError("字体创建"); }

void GdiGlyphSource::Release() {
  if (font_ != nullptr) {
    SelectObject(dc_, initialFont_);
    DeleteObject(font_);
    font_ = nullptr;
  }
  if (bitmap_ != nullptr) {
    if (initialBitmap_ != nullptr) SelectObject(dc_, initialBitmap_);
    DeleteObject(bitmap_);
  }
  if (dc_ != nullptr) DeleteDC(dc_);
  dc_ = nullptr, bitmap_ = nullptr, initialBitmap_ = nullptr, pixels_ = nullptr;
}

void GdiGlyphSource::SelectFont(int size, int weight, const char* face, int italic, int underline) {
  if (dc_ == nullptr) return;
  HFONT font = CreateFontA(-size, 0, 0, 0, weight, italic, underline, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, face);
  if (font == nullptr) return;  // the previous font stays selected
  HGDIOBJ previous = SelectObject(dc_, font);
  // The first font displaces the DC's default, which is remembered for Release. Each later font
  // displaces our own previous font, which is deleted here once it is no longer selected.
  if (font_ == nullptr)
    initialFont_ = previous;
  else
    DeleteObject(font_);
  font_ = font;
}

void GdiGlyphSource::RenderGlyph(const char* bytes, int count) {
  if (dc_ == nullptr) return;
  TextOutA(dc_, 0, 0, bytes, count);
  // The flush makes batched GDI drawing reach the DIB bits before Pixels is read.
  GdiFlush();
  // The opaque cell, plus room for an italic overhang.
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(dc_, bytes, count, &extent);
  // For an extent of 20 x 24, the recorded width is 20 + 12 + 2 = 34.
  drawnWidth_ = extent.cx + extent.cy / 2 + 2;
  drawnHeight_ = extent.cy;
}

void GdiGlyphSource::ClearGlyph(int width, int height) {
  if (pixels_ == nullptr) return;
  // Clears the larger of the requested box and the last drawn extent, capped at the surface, one
  // row at a time with a stride of kSurfaceSize.
  const int columns = std::min(kSurfaceSize, std::max(width, drawnWidth_));
  const int rows = std::min(kSurfaceSize, std::max(height, drawnHeight_));
  for (int r = 0; r < rows; ++r) std::memset(pixels_ + r * kSurfaceSize, 0, sizeof(std::uint32_t) * columns);
}

void UseGdiGlyphs() {
  // Only renderers made after this call get GDI glyphs, since the factory is consulted at
  // creation.
  SetGlyphSourceFactory([] { return std::unique_ptr<GlyphSource>(new GdiGlyphSource()); });
}

}  // namespace engine
