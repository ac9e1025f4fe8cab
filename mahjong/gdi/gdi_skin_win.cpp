/*
 * Loads the table's skin bitmaps by name and blits single cells of them into a device context,
 * leaving the key colour transparent. GdiSkinBitmaps keeps, per bitmap, the skin library's handle,
 * a flag so each miss is logged once per load, and a mask and keyed copy built on first use.
 * GdiDcSurface asks it for these on each BlitCell and draws the cell as an AND of the mask
 * followed by an OR of the copy. Load must run before any blit; it and the destructor free only
 * the masks and copies, never the library's handles.
 */
#include "mahjong/gdi/gdi_skin_win.h"

namespace {

// The clock's pieces are keyed green, tiles and dice pure blue.
COLORREF KeyOf(int bitmap) { return bitmap <= kBmpClockDigit ? RGB(0, 255, 0) : RGB(0, 0, 255); }

}  // namespace

GdiSkinBitmaps::~GdiSkinBitmaps() { DropKeyed(); }

// Nulling the slots makes GetKeyed rebuild the pieces from whichever bitmap Get returns next.
void GdiSkinBitmaps::DropKeyed() {
  for (int b = 0; b < kGdiBitmapCount; ++b) {
    if (masks_[b]) DeleteObject(masks_[b]);
    if (images_[b]) DeleteObject(images_[b]);
    masks_[b] = images_[b] = nullptr;
  }
}

// The old masks and copies are dropped first because they were split from the previous skin's
// bitmaps.
void GdiSkinBitmaps::Load(SkinLibrary& library) {
  DropKeyed();
  for (int b = 0; b < kGdiBitmapCount; ++b) {
    bitmaps_[b] = static_cast<HBITMAP>(library.GetBitmapRes(GdiBitmapName(b)));
    missLogged_[b] = false;
  }
}

HBITMAP GdiSkinBitmaps::Get(int bitmap) const {
  return bitmap >= 0 && bitmap < kGdiBitmapCount ? bitmaps_[bitmap] : nullptr;
}

// One flag serves both the missing-bitmap and the missing-cell messages, so after either is logged
// for a bitmap, neither is logged again until the next Load.
bool GdiSkinBitmaps::FirstMiss(int bitmap) {
  if (bitmap < 0 || bitmap >= kGdiBitmapCount || missLogged_[bitmap]) return false;
  missLogged_[bitmap] = true;
  return true;
}

// The split is what a keyed blit does per call, made once for the whole strip.
bool GdiSkinBitmaps::GetKeyed(int bitmap, HDC like, HBITMAP* mask, HBITMAP* image) {
  HBITMAP source = Get(bitmap);
  BITMAP info = {};
  if (!source || !GetObject(source, sizeof info, &info)) return false;
  // The split runs once per bitmap per load; later calls return the cached pair.
  if (!masks_[bitmap]) {
    const int w = info.bmWidth, h = info.bmHeight;
    HDC from = CreateCompatibleDC(like), copyDc = CreateCompatibleDC(like), maskDc = CreateCompatibleDC(like);
    HBITMAP copy = CreateCompatibleBitmap(like, w, h), monochrome = CreateBitmap(w, h, 1, 1, nullptr);
    // If any object cannot be made, nothing is cached, the leftovers are freed below and false is
    // returned, so the next blit tries again.
    if (from && copyDc && maskDc && copy && monochrome) {
      HGDIOBJ oldFrom = SelectObject(from, source), oldCopy = SelectObject(copyDc, copy),
              oldMask = SelectObject(maskDc, monochrome);
      // The blacking below works on this copy, so the library's bitmap is never changed.
      BitBlt(copyDc, 0, 0, w, h, from, 0, 0, SRCCOPY);
      // Colour to monochrome: pixels of the background colour become 1, the others 0.
      SetBkColor(copyDc, KeyOf(bitmap));
      BitBlt(maskDc, 0, 0, w, h, copyDc, 0, 0, SRCCOPY);
      // Key pixels of the copy turn black: AND with the inverted mask.
      SetBkColor(copyDc, RGB(255, 255, 255));
      SetTextColor(copyDc, RGB(0, 0, 0));
      BitBlt(copyDc, 0, 0, w, h, maskDc, 0, 0, 0x00220326);  // DSna
      SelectObject(from, oldFrom), SelectObject(copyDc, oldCopy), SelectObject(maskDc, oldMask);
      masks_[bitmap] = monochrome, images_[bitmap] = copy;
      // Nulling the locals hands ownership to the arrays, so the cleanup loop below skips them.
      monochrome = copy = nullptr;
    }
    for (HBITMAP left : {copy, monochrome})
      if (left) DeleteObject(left);
    for (HDC dc : {from, copyDc, maskDc})
      if (dc) DeleteDC(dc);
  }
  *mask = masks_[bitmap], *image = images_[bitmap];
  return masks_[bitmap] != nullptr;
}

// Two memory DCs, one for the keyed copy and one for the mask; BlitCell does nothing if either
// could not be made.
GdiDcSurface::GdiDcSurface(HDC dest, GdiSkinBitmaps* bitmaps, Log log)
    : dest_(dest),
      source_(CreateCompatibleDC(dest)),
      mask_(CreateCompatibleDC(dest)),
      bitmaps_(bitmaps),
      log_(std::move(log)) {}

// Restoring the first-selected objects frees the cached mask and copy from these DCs, since GDI
// will not delete a bitmap still selected into a DC.
GdiDcSurface::~GdiDcSurface() {
  if (source_) {
    if (initial_) SelectObject(source_, initial_);
    DeleteDC(source_);
  }
  if (mask_) {
    if (initialMask_) SelectObject(mask_, initialMask_);
    DeleteDC(mask_);
  }
}

void* CreateSceneGdiFont(int escapement, int clipByAngle) {
  LOGFONT font = {};
  if (!GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return nullptr;
  // A negative height asks GDI for a character height of 16 pixels.
  font.lfHeight = -16;
  font.lfWeight = FW_NORMAL;
  font.lfEscapement = escapement;
  if (clipByAngle) font.lfClipPrecision = CLIP_LH_ANGLES;
  return CreateFontIndirect(&font);
}

void DeleteSceneGdiFont(void* font) {
  if (font) DeleteObject(static_cast<HFONT>(font));
}

// The font, background mode and text colour of the destination are restored afterwards; with a
// null font the DC's current font is used.
void GdiDcSurface::PaintText(void* font, const std::string& text, int x, int y, uint32_t colour) {
  const HGDIOBJ previous = font ? SelectObject(dest_, static_cast<HFONT>(font)) : nullptr;
  const int mode = SetBkMode(dest_, TRANSPARENT);
  const COLORREF before = SetTextColor(dest_, colour);
  TextOutA(dest_, x, y, text.c_str(), static_cast<int>(text.size()));
  SetTextColor(dest_, before);
  SetBkMode(dest_, mode);
  if (previous) SelectObject(dest_, previous);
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
  // For example, cell 3 with cells 40 wide starts at x = 120 and needs the bitmap to be at least
  // 160 wide.
  const int left = cell * size.width;
  if (left + size.width > info.bmWidth || size.height > info.bmHeight) {
    if (bitmaps_->FirstMiss(bitmap) && log_)
      log_(std::string("skin bitmap ") + GdiBitmapName(bitmap) + " has no cell " + std::to_string(cell) +
           ": cells beyond its size are not drawn");
    return;
  }
  HBITMAP mask = nullptr, keyed = nullptr;
  if (!mask_ || !bitmaps_->GetKeyed(bitmap, dest_, &mask, &keyed)) return;
  HGDIOBJ previous = SelectObject(source_, keyed), previousMask = SelectObject(mask_, mask);
  // Only the objects the DCs held before the first selection are kept, so the destructor can put
  // them back.
  if (!initial_) initial_ = previous;
  if (!initialMask_) initialMask_ = previousMask;
  // Keep the destination where the mask is 1, then add the image's other pixels.
  const COLORREF back = SetBkColor(dest_, RGB(255, 255, 255)), text = SetTextColor(dest_, RGB(0, 0, 0));
  BitBlt(dest_, x, y, size.width, size.height, mask_, left, 0, SRCAND);
  BitBlt(dest_, x, y, size.width, size.height, source_, left, 0, SRCPAINT);
  SetBkColor(dest_, back);
  SetTextColor(dest_, text);
}
