// A shown top-level window with a client area of the given size, for engine tests that
// need a real window and device context.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "tests/support/top_down_dib.h"

namespace engine_test {

inline HWND CreateClientWindow(const char* className, WNDPROC proc, const char* title, int width, int height) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, 40, 40, r.right - r.left, r.bottom - r.top, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

// A memory context with a 32-bit top-down DIB section selected.
struct MemoryContext {
  MemoryContext(HDC like, int w, int h) : width(w), height(h) {
    dc = CreateCompatibleDC(like);
    const BITMAPINFO info = TopDownDib32(w, h);
    bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
  }
  ~MemoryContext() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  MemoryContext(const MemoryContext&) = delete;
  MemoryContext& operator=(const MemoryContext&) = delete;
  // 0xRRGGBB: GDI keeps no alpha.
  std::uint32_t Pixel(int x, int y) const {
    GdiFlush();
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(bits) + (std::size_t(y) * width + x) * 4, 4);
    return v & 0xFFFFFF;
  }
  void Fill(std::uint8_t byte) {
    GdiFlush();
    std::memset(bits, byte, std::size_t(width) * height * 4);
  }
  int width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
};

}  // namespace engine_test
