// A 32-bit top-down DIB selected into a memory DC, filled with one colour: what the GDI
// table's tests paint into and read back.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/support/top_down_dib.h"

namespace gdi_test {

struct Canvas {
  int width, height;
  HDC dc = CreateCompatibleDC(nullptr);
  uint32_t* bits = nullptr;
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int w, int h, COLORREF fill) : width(w), height(h) {
    const BITMAPINFO info = TopDownDib32(w, h);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  COLORREF At(int x, int y) const {
    const uint32_t p = bits[y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  std::vector<unsigned char> Bgrx() const {
    const auto* b = reinterpret_cast<const unsigned char*>(bits);
    return std::vector<unsigned char>(b, b + width * height * 4);
  }
};

}  // namespace gdi_test
