// The desktop captured into a JPEG file: a window over the whole screen, red above and blue
// below, comes back from the file at the screen's size, the right way up.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mahjong/shell/screenshot_win.h"
#include "tests/mahjong/jpeg_file_reader.h"

namespace {

LRESULT CALLBACK HalvesProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, w, l);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT r{};
  GetClientRect(hwnd, &r);
  RECT top = r, bottom = r;
  top.bottom = bottom.top = r.bottom / 2;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &top, red);
  FillRect(dc, &bottom, blue);
  DeleteObject(red);
  DeleteObject(blue);
  EndPaint(hwnd, &paint);
  return 0;
}

// One pixel of the screen, copied by BitBlt from the desktop's DC as the capture copies it
// (GetPixel on that DC does not read what the display shows).
COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(GetDesktopWindow());
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP pixel = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  COLORREF colour = CLR_INVALID;
  if (pixel) {
    HGDIOBJ old = SelectObject(memory, pixel);
    BitBlt(memory, 0, 0, 1, 1, screen, x, y, SRCCOPY);
    GdiFlush();
    const auto* bgrx = static_cast<const std::uint8_t*>(bits);
    colour = RGB(bgrx[2], bgrx[1], bgrx[0]);
    SelectObject(memory, old);
    DeleteObject(pixel);
  }
  DeleteDC(memory);
  ReleaseDC(GetDesktopWindow(), screen);
  return colour;
}

TEST(DesktopScreenshot, TheFileHoldsTheScreenTopRowFirst) {
  // Under 32-bit Wine in the emulated test machine the screen's DC often never shows our
  // window (still black after 10 s), so the picture proves nothing there; everywhere else
  // the display shows it within a moment.
  if (std::getenv("MJ_EMULATED_MACHINE")) GTEST_SKIP() << "the emulated machine's screen does not show the window";
  WNDCLASSA cls{};
  cls.lpfnWndProc = HalvesProc;
  cls.lpszClassName = "MjScreenshotHalves";
  cls.hInstance = GetModuleHandleA(nullptr);
  RegisterClassA(&cls);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateWindowExA(WS_EX_TOPMOST, cls.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr,
                                nullptr, cls.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);
  // The X server shows the window a moment after Windows paints it: wait (at most 10 s) until
  // the screen, read as the capture reads it, holds both halves.
  for (int i = 0; i < 200; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (ScreenPixel(w / 2, h / 8) == RGB(255, 0, 0) && ScreenPixel(w / 2, h - h / 8) == RGB(0, 0, 255)) break;
    Sleep(50);
  }

  const char* scratch = std::getenv("TEST_TMPDIR");
  const std::string temp = std::string(scratch ? scratch : ".") + "\\temp\\";
  CreateDirectoryA(temp.c_str(), nullptr);
  const std::string path = temp + "desktop.jpg";
  DeleteFileA(path.c_str());
  EXPECT_EQ(CaptureDesktopJpeg(path.c_str(), 75), 1);
  DestroyWindow(window);

  const imagekit::KitImage image = ReadJpegFile(path);
  ASSERT_EQ(image.width, w);
  ASSERT_EQ(image.height, h);
  auto pixel = [&](int x, int y) { return &image.frames[0].pixels[(static_cast<size_t>(y) * w + x) * 3]; };
  const std::uint8_t* top = pixel(w / 2, h / 8);  // blue, green, red
  const std::uint8_t* bottom = pixel(w / 2, h - h / 8);
  EXPECT_GT(top[2], 200);
  EXPECT_LT(top[0], 50);
  EXPECT_GT(bottom[0], 200);
  EXPECT_LT(bottom[2], 50);
}

}  // namespace
