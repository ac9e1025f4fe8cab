/*
 * Loads each skin bitmap by name from a skin library into a fixed table, and draws single
 * fixed-size cells of those bitmaps onto a destination DC with a colour key. The surface keeps one
 * memory DC compatible with the destination, selects each bitmap into it as needed, and puts the
 * DC's first bitmap back before deleting it. A missing bitmap or an out-of-range cell is logged at
 * most once per bitmap, because FirstMiss sets its flag on the first call.
 */
#include "mahjong/scene/gdi/gdi_skin_win.h"

#include "framework/sys_utils_win.h"

namespace {

// The clock's pieces are keyed green, tiles and dice pure blue.
COLORREF KeyOf(int bitmap) { return bitmap <= kBmpClockDigit ? RGB(0, 255, 0) : RGB(0, 0, 255); }

}  // namespace

void GdiSkinBitmaps::Load(SkinLibrary& library) {
  for (int b = 0; b < kGdiBitmapCount; ++b) {
    bitmaps_[b] = static_cast<HBITMAP>(library.GetBitmapRes(GdiBitmapName(b)));
    // The flags are cleared on each load, so a reloaded skin reports its misses again.
    missLogged_[b] = false;
  }
}

HBITMAP GdiSkinBitmaps::Get(int bitmap) const {
  return bitmap >= 0 && bitmap < kGdiBitmapCount ? bitmaps_[bitmap] : nullptr;
}

bool GdiSkinBitmaps::FirstMiss(int bitmap) {
  if (bitmap < 0 || bitmap >= kGdiBitmapCount || missLogged_[bitmap]) return false;
  missLogged_[bitmap] = true;
  return true;
}

GdiDcSurface::GdiDcSurface(HDC dest, GdiSkinBitmaps* bitmaps, Log log)
    : dest_(dest), source_(CreateCompatibleDC(dest)), bitmaps_(bitmaps), log_(std::move(log)) {}

GdiDcSurface::~GdiDcSurface() {
  if (!source_) return;
  // The DC's own bitmap goes back in before DeleteDC, so the last skin bitmap is not left selected
  // in the DC being deleted.
  if (initial_) SelectObject(source_, initial_);
  DeleteDC(source_);
}

void GdiDcSurface::BlitCell(int bitmap, int cell, int x, int y) {
  HBITMAP image = bitmaps_->Get(bitmap);
  if (!image) {
    if (bitmaps_->FirstMiss(bitmap) && log_ && GdiBitmapName(bitmap))
      log_(std::string("skin bitmap ") + GdiBitmapName(bitmap) + " missing: its tiles are not drawn");
    return;
  }
  const GdiCellSize size = GetGdiCellSize(bitmap);
  BITMAP info = {};
  if (!source_ || cell < 0 || !GetObject(image, sizeof info, &info)) return;
  // Cells sit side by side in one strip: cell 3 of a 24-pixel-wide cell starts at x 72 and needs a
  // bitmap at least 96 wide.
  const int left = cell * size.width;
  if (left + size.width > info.bmWidth || size.height > info.bmHeight) {
    if (bitmaps_->FirstMiss(bitmap) && log_)
      log_(std::string("skin bitmap ") + GdiBitmapName(bitmap) + " has no cell " + std::to_string(cell) +
           ": cells beyond its size are not drawn");
    return;
  }
  HGDIOBJ previous = SelectObject(source_, image);
  // Only the first SelectObject returns the DC's own bitmap; later ones return skin bitmaps, so
  // only the first is kept.
  if (!initial_) initial_ = previous;
  BlitColorKeyed(dest_, x, y, size.width, size.height, source_, left, 0, KeyOf(bitmap));
}
