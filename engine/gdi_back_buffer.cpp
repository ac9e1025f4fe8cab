/*
 * Keeps a GDI memory device context with a compatible bitmap as the back buffer, and moves pixels
 * between 4-byte-per-pixel surfaces and device contexts as DIBs. Create builds the context and
 * bitmap and selects the bitmap, remembering the object it replaced so Destroy can restore it
 * before deleting. WriteTo sends a clipped rectangle of a surface to a context, packing rows when
 * depth or width require it. CopyToTarget blits the back buffer to a target, and ReadTarget copies
 * a target into the buffer and can unpack those pixels into a surface.
 */
#include "engine/gdi_back_buffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// A top-down DIB header of the display depth: 16 bits as 5-6-5 bit fields, 24 and 32 as
// plain RGB; other depths travel as 32 bits.
struct DibInfo {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

// Depths other than 16 and 24 become 32; for example, 8 bits travels as 32.
int DibBits(int bitsPerPixel) { return bitsPerPixel == 16 || bitsPerPixel == 24 ? bitsPerPixel : 32; }

DibInfo MakeInfo(int width, int height, int bitsPerPixel) {
  DibInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 is the top row, as in the surface.
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(DibBits(bitsPerPixel));
  info.header.biCompression = bitsPerPixel == 16 ? BI_BITFIELDS : BI_RGB;
  // The masks are only read when the compression is BI_BITFIELDS, that is, at 16 bits.
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  return info;
}

// DIB rows are padded to 4 bytes.
std::size_t DibStride(int width, int bitsPerPixel) {
  // Example: a width of 3 at 24 bits is 9 bytes, rounded up to 12.
  return (std::size_t(width) * DibBits(bitsPerPixel) / 8 + 3) & ~std::size_t(3);
}

}  // namespace

int GdiBackBuffer::BitsPerPixel(void* context) {
  // A null context counts as 32 bits.
  return context ? GetDeviceCaps(static_cast<HDC>(context), BITSPIXEL) : 32;
}

bool GdiBackBuffer::TargetSize(void* target, int& width, int& height) {
  if (!target) return false;
  HGDIOBJ bitmap = GetCurrentObject(static_cast<HDC>(target), OBJ_BITMAP);
  BITMAP info{};
  if (!bitmap || GetObjectA(bitmap, sizeof(info), &info) == 0) return false;
  width = info.bmWidth;
  height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  return width > 0 && height > 0;
}

void GdiBackBuffer::Create(void* context, int width, int height) {
  Destroy();
  HDC like = static_cast<HDC>(context);
  dc_ = CreateCompatibleDC(like);
  if (!dc_) return;
  SetGraphicsMode(dc_, GM_ADVANCED);
  SetBkMode(dc_, TRANSPARENT);
  // The bitmap is at least 1×1 so that a zero size still yields one, while the stored width and
  // height keep the requested values.
  bitmap_ = CreateCompatibleBitmap(like, std::max(width, 1), std::max(height, 1));
  replaced_ = bitmap_ ? SelectObject(dc_, bitmap_) : nullptr;
  width_ = width;
  height_ = height;
}

void GdiBackBuffer::Destroy() {
  // The original object is selected back first, because GDI does not delete a bitmap still
  // selected into a context.
  if (dc_ && replaced_) SelectObject(dc_, replaced_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  replaced_ = nullptr;
  width_ = height_ = 0;
}

// The rectangle travels as a DIB of its own size: full-width rows of 32 bits straight from
// the surface, anything else packed first.
void GdiBackBuffer::WriteTo(HDC dc, const Surface& s, int bitsPerPixel, const ClipRect& r) {
  if (!dc || !s.pixels) return;
  const int left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int right = std::min(r.right, s.width), bottom = std::min(r.bottom, s.height);
  if (right <= left || bottom <= top) return;
  const int width = right - left, height = bottom - top;
  const DibInfo info = MakeInfo(width, height, bitsPerPixel);
  // The offset of the clipped rectangle's top-left pixel at 4 bytes per surface pixel, rows being
  // the full surface width.
  const std::uint8_t* first = s.pixels + (std::size_t(top) * s.width + left) * 4;
  const void* bits = first;
  // The surface rows can be sent directly only at 32 bits and full width, where they are
  // contiguous and already 4-byte aligned; otherwise rows are packed into the reused packed_
  // buffer.
  if (DibBits(bitsPerPixel) != 32 || width != s.width) {
    const std::size_t stride = DibStride(width, bitsPerPixel);
    packed_.resize(stride * height);
    for (int y = 0; y < height; ++y) {
      PackRow(first + std::size_t(y) * s.width * 4, width, DibBits(bitsPerPixel), packed_.data() + y * stride);
    }
    bits = packed_.data();
  }
  SetDIBitsToDevice(dc, left, top, width, height, 0, 0, 0, height, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                    DIB_RGB_COLORS);
}

void GdiBackBuffer::WriteBack(const Surface& surface, int bitsPerPixel, const ClipRect& rect) {
  WriteTo(dc_, surface, bitsPerPixel, rect);
}

void GdiBackBuffer::WriteTarget(void* target, const Surface& surface, int bitsPerPixel) {
  WriteTo(static_cast<HDC>(target), surface, bitsPerPixel, {0, 0, surface.width, surface.height});
}

void GdiBackBuffer::CopyToTarget(void* target, const ClipRect& r) {
  if (!dc_ || !target || r.Empty()) return;
  BitBlt(static_cast<HDC>(target), r.left, r.top, r.right - r.left, r.bottom - r.top, dc_, r.left, r.top, SRCCOPY);
}

void GdiBackBuffer::ReadTarget(void* target, Surface& s, int bitsPerPixel, bool readBits) {
  if (!dc_ || !target) return;
  BitBlt(dc_, 0, 0, width_, height_, static_cast<HDC>(target), 0, 0, SRCCOPY);
  if (!readBits || !s.pixels) return;
  const int width = std::min(width_, s.width), height = std::min(height_, s.height);
  // Rows are read at the buffer's width and stride, and only the part that overlaps the surface is
  // unpacked into it.
  DibInfo info = MakeInfo(width_, height, bitsPerPixel);
  const std::size_t stride = DibStride(width_, bitsPerPixel);
  packed_.assign(stride * height, 0);
  // The bitmap must not be selected while its bits are read.
  SelectObject(dc_, replaced_);
  GetDIBits(dc_, bitmap_, 0, height, packed_.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  SelectObject(dc_, bitmap_);
  for (int y = 0; y < height; ++y) {
    UnpackRow(packed_.data() + y * stride, width, DibBits(bitsPerPixel), s.pixels + std::size_t(y) * s.width * 4);
  }
}

}  // namespace engine
