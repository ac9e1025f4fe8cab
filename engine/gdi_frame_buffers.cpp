/*
 * Keeps three GDI memory contexts, each with a bitmap compatible with a given device context. Back
 * and overlay are made and freed together; stretch is made on its own call and lives until the
 * object is destroyed. Drawing goes into the back context. DrawOverlay copies it into the overlay
 * and adds the frame-time text and rectangle outlines. Stretch scales a chosen buffer into the
 * stretch context, and Paint copies a chosen buffer to a device context. The green pen is created
 * once and selected into each new overlay; the overlay's previous object is kept so it can be put
 * back before the overlay is freed.
 */
#include "engine/gdi_frame_buffers.h"

#include <cstdio>

namespace engine {

// Free runs first, so a second Create releases the old context and bitmap. A zero or negative size
// still gets a 1x1 bitmap, while width and height keep the given values. If the bitmap cannot be
// made, the context stays without one and replaced stays null.
void GdiFrameBuffers::Buffer::Create(HDC like, int w, int h) {
  Free();
  dc = CreateCompatibleDC(like);
  if (!dc) return;
  bitmap = CreateCompatibleBitmap(like, w > 0 ? w : 1, h > 0 ? h : 1);
  replaced = bitmap ? SelectObject(dc, bitmap) : nullptr;
  width = w;
  height = h;
}

// The object that was selected before the bitmap is put back first, because GDI does not delete an
// object that is still selected into a context. Resetting to an empty Buffer makes a second Free
// do nothing.
void GdiFrameBuffers::Buffer::Free() {
  if (dc && replaced) SelectObject(dc, replaced);
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  *this = Buffer{};
}

// The pen is deleted last, after Destroy has put the overlay's original pen back.
GdiFrameBuffers::~GdiFrameBuffers() {
  Destroy();
  stretch_.Free();
  if (pen_) DeleteObject(pen_);
}

void GdiFrameBuffers::CreateBackBuffers(void* context, int width, int height) {
  HDC like = static_cast<HDC>(context);
  // The old overlay's original pen goes back in first, so pen_ is no longer selected when the old
  // overlay is freed and can be selected into the new one.
  if (overlay_.dc && replacedPen_) SelectObject(overlay_.dc, replacedPen_);
  back_.Create(like, width, height);
  overlay_.Create(like, width, height);
  if (!overlay_.dc) return;
  SetBkMode(overlay_.dc, TRANSPARENT);
  SetTextColor(overlay_.dc, RGB(255, 0, 0));
  // The pen survives every recreation; only its selection is redone for each new overlay.
  if (!pen_) pen_ = CreatePen(PS_SOLID, 1, RGB(39, 254, 45));
  replacedPen_ = SelectObject(overlay_.dc, pen_);
}

void GdiFrameBuffers::CreateStretchBuffer(void* context, int width, int height) {
  stretch_.Create(static_cast<HDC>(context), width, height);
  if (!stretch_.dc) return;
  // HALFTONE stretching needs the brush origin reset after the mode is set, which is why
  // SetBrushOrgEx follows.
  SetStretchBltMode(stretch_.dc, HALFTONE);
  SetBrushOrgEx(stretch_.dc, 0, 0, nullptr);
}

void GdiFrameBuffers::DrawOverlay(bool fps, int averageFrameTime, bool outlines, const std::vector<ClipRect>& rects) {
  if (!overlay_.dc || !back_.dc) return;
  // Each call starts the overlay as a fresh copy of the back buffer, so text and outlines from
  // earlier frames do not pile up.
  BitBlt(overlay_.dc, 0, 0, overlay_.width, overlay_.height, back_.dc, 0, 0, SRCCOPY);
  if (fps) {
    char text[32];
    // "FCT:" plus the longest int is 15 characters, so 32 bytes never truncate and n is the exact
    // text length.
    const int n = std::snprintf(text, sizeof(text), "FCT:%d", averageFrameTime);
    TextOutA(overlay_.dc, 0, 0, text, n);
  }
  if (!outlines) return;
  for (const ClipRect& r : rects) {
    MoveToEx(overlay_.dc, r.left, r.top, nullptr);
    LineTo(overlay_.dc, r.right, r.top);
    LineTo(overlay_.dc, r.right, r.bottom);
    LineTo(overlay_.dc, r.left, r.bottom);
    LineTo(overlay_.dc, r.left, r.top);
  }
}

// Any other Which gives null, and Stretch and Paint then draw nothing.
HDC GdiFrameBuffers::ContextOf(Which which) const {
  switch (which) {
    case kBack:
      return back_.dc;
    case kOverlay:
      return overlay_.dc;
    case kStretch:
      return stretch_.dc;
    default:
      return nullptr;
  }
}

void GdiFrameBuffers::Stretch(Which from, int logicalWidth, int logicalHeight, int deviceWidth, int deviceHeight) {
  HDC source = ContextOf(from);
  if (!source || !stretch_.dc) return;
  StretchBlt(stretch_.dc, 0, 0, deviceWidth, deviceHeight, source, 0, 0, logicalWidth, logicalHeight, SRCCOPY);
}

void GdiFrameBuffers::Paint(void* context, Which which, int deviceWidth, int deviceHeight) {
  HDC source = ContextOf(which);
  if (source && context) BitBlt(static_cast<HDC>(context), 0, 0, deviceWidth, deviceHeight, source, 0, 0, SRCCOPY);
}

// Only back and overlay are freed here. replacedPen_ is cleared so a later CreateBackBuffers does
// not select an object that belonged to a freed context.
void GdiFrameBuffers::Destroy() {
  if (overlay_.dc && replacedPen_) SelectObject(overlay_.dc, replacedPen_);
  replacedPen_ = nullptr;
  back_.Free();
  overlay_.Free();
}

}  // namespace engine
