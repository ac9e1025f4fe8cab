#include "tests/support/screenshot.h"

#include "tests/support/png_file.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"
#include "tests/support/top_down_dib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

std::string ArtefactPath(const char* fileName) {
  const char* dir = std::getenv("MJ_ARTEFACTS");
  std::string folder = WindowsPath(dir ? dir : MJ_ARTEFACTS_DEFAULT);
  if (folder.back() != '\\') folder += '\\';
  return folder + fileName;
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
  const BITMAPINFO bi = TopDownDib32(w, h);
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

namespace {

// The screen's pixels in a rectangle, cut to the screen, as GDI shows them.
bool CaptureScreenArea(const RECT& area, WindowPixels* out) {
  WindowPixels screen;
  if (!CaptureWindow(GetDesktopWindow(), &screen)) return false;
  RECT cut{};
  const RECT whole{0, 0, screen.width, screen.height};
  if (!IntersectRect(&cut, &area, &whole)) return false;
  out->width = cut.right - cut.left;
  out->height = cut.bottom - cut.top;
  out->bgrx.clear();
  out->bgrx.reserve(size_t(out->width) * out->height * 4);
  for (int y = cut.top; y < cut.bottom; ++y) {
    const auto row = screen.bgrx.begin() + (size_t(y) * screen.width + cut.left) * 4;
    out->bgrx.insert(out->bgrx.end(), row, row + size_t(out->width) * 4);
  }
  return true;
}

// What one read of the X display gave: its size and its RGB rows.
struct DisplayRead {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const DisplayRead& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// A binary PPM's size and rows; false when `bytes` holds none.
bool ParsePpm(const std::string& bytes, DisplayRead* out) {
  int w = 0, h = 0, max = 0, headerEnd = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &w, &h, &max, &headerEnd) != 3 || max != 255 || w <= 0 || h <= 0)
    return false;
  const size_t start = size_t(headerEnd) + 1, size = size_t(w) * h * 3;  // one white-space byte
  if (bytes.size() != start + size) return false;
  out->width = w, out->height = h;
  out->rgb.assign(bytes.begin() + start, bytes.end());
  return true;
}

// One read of the X display's rectangle as RGB rows through display_area.sh, which cuts it
// to the screen (the X server's own size: no Windows call is asked), into a scratch file of
// the artefact folder. False with the reason in *why when it failed or took longer than `ms`.
bool ReadDisplayArea(const RECT& r, DisplayRead* out, std::string* why, DWORD ms) {
  const std::string host = HostScratchPath("display-area") + ".ppm";
  const std::string file = WindowsPath(host), failed = file + ".failed";
  char geometry[64];
  std::snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld", long(r.right - r.left), long(r.bottom - r.top),
                long(r.left), long(r.top));
  const std::string line =
      "\"" + WindowsPath("/bin/sh") + "\" \"" + MJ_DISPLAY_AREA_SCRIPT + "\" " + geometry + " \"" + host + "\"";
  // The script writes the file, or the ".failed" one, once it is done.
  const bool done = RunHostProgram(line, {file, failed}, ms);
  const std::string bytes = test_support::ReadFile(file);
  *why = done ? test_support::ReadFile(failed) : "no answer from " + std::string(MJ_DISPLAY_AREA_SCRIPT);
  DeleteFileA(file.c_str());
  DeleteFileA(failed.c_str());
  return done && ParsePpm(bytes, out);
}

}  // namespace

bool CaptureDisplayArea(const RECT& area, WindowPixels* out, DWORD ms) {
  // Cut to the screen's top-left here, to its size by the script.
  const RECT cut{std::max(area.left, 0L), std::max(area.top, 0L), area.right, area.bottom};
  if (IsRectEmpty(&cut)) return false;
  DisplayRead last, now;
  std::string why;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= ms || !ReadDisplayArea(cut, &now, &why, ms - spent)) break;
    if (now == last) {
      out->width = now.width;
      out->height = now.height;
      out->bgrx.resize(size_t(now.width) * now.height * 4);
      for (size_t i = 0, n = now.rgb.size() / 3; i < n; ++i) {
        const unsigned char px[4] = {now.rgb[3 * i + 2], now.rgb[3 * i + 1], now.rgb[3 * i], 0};
        std::copy(px, px + 4, out->bgrx.begin() + 4 * i);
      }
      return true;
    }
    std::swap(last, now);
    Sleep(100);
  }
  std::fprintf(stderr, "the X display could not be read: %s\n", why.empty() ? "it never held still" : why.c_str());
  return false;
}

bool SaveScreenAreaScreenshot(const RECT& area, const char* fileName) {
  WindowPixels shot;
  return (CaptureDisplayArea(area, &shot) || CaptureScreenArea(area, &shot)) &&
         SavePixelsPng(fileName, shot.width, shot.height, shot.bgrx);
}
