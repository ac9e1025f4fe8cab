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

bool CaptureWindow(HWND window, WindowPixels* out) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  // Paints still queued for the window and its children happen first, in its own thread.
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The window's own DC, not the screen's: for a window of this process Wine reads the
  // pixels the window drew, whether or not the display shows them yet or another window
  // lies on top; for a window of another process it reads the display.
  HDC source = GetWindowDC(window);
  if (!source) return false;
  HDC mem = CreateCompatibleDC(source);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, source, 0, 0, SRCCOPY);
    GdiFlush();
    out->width = w;
    out->height = h;
    out->bgrx.assign(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + size_t(w) * h * 4);
    SelectObject(mem, old);
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(window, source);
  return dib != nullptr;
}

COLORREF WindowPixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  const unsigned char* p = &bgrx[(size_t(y) * width + x) * 4];
  return RGB(p[2], p[1], p[0]);
}

bool SaveWindowScreenshot(HWND window, const char* fileName) {
  WindowPixels shot;
  return CaptureWindow(window, &shot) && SavePixelsPng(fileName, shot.width, shot.height, shot.bgrx);
}

bool SaveScreenAreaScreenshot(const RECT& area, const char* fileName) {
  WindowPixels screen;
  if (!CaptureWindow(GetDesktopWindow(), &screen)) return false;
  RECT cut{};
  const RECT whole{0, 0, screen.width, screen.height};
  if (!IntersectRect(&cut, &area, &whole)) return false;
  const int w = cut.right - cut.left, h = cut.bottom - cut.top;
  std::vector<unsigned char> bgrx;
  bgrx.reserve(size_t(w) * h * 4);
  for (int y = cut.top; y < cut.bottom; ++y) {
    const auto row = screen.bgrx.begin() + (size_t(y) * screen.width + cut.left) * 4;
    bgrx.insert(bgrx.end(), row, row + size_t(w) * 4);
  }
  return SavePixelsPng(fileName, w, h, bgrx);
}
