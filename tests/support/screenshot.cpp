#include "tests/support/screenshot.h"

#include "tests/support/png_file.h"
#include "tests/support/win_process.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

std::string ArtefactPath(const char* fileName) {
  const char* dir = std::getenv("MJ_ARTEFACTS");
  return WindowsPath(dir ? dir : MJ_ARTEFACTS_DEFAULT) + "\\" + fileName;
}

bool SavePixelsPng(const char* fileName, int width, int height, const std::vector<unsigned char>& bgrx) {
  return width > 0 && height > 0 && bgrx.size() >= size_t(width) * height * 4 &&
         WritePngFile(ArtefactPath(fileName), width, height, bgrx);
}

bool SaveWindowScreenshot(HWND window, const char* fileName) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::vector<unsigned char> pixels(static_cast<unsigned char*>(bits),
                                      static_cast<unsigned char*>(bits) + size_t(w) * h * 4);
    SelectObject(mem, old);
    DeleteObject(dib);
    ok = SavePixelsPng(fileName, w, h, pixels);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}
