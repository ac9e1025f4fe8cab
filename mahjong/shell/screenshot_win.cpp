/*
 * Captures the primary screen and saves it as a JPEG file. ReadScreen copies the desktop into a
 * memory bitmap and reads its pixels out as a bottom-up DIB. CaptureDesktopJpeg converts those
 * pixels to RGB with the converter for their depth and hands them to the JPEG writer, which
 * reports its errors through a message box. TakeTableScreenshot names the file from the temp
 * folder, the application name, the user id and the local time before capturing.
 */
#include "mahjong/shell/screenshot_win.h"

#include <windows.h>

#include <vector>

#include "framework/game_app.h"
#include "framework/jpeg_writer.h"

namespace {

// The screen's pixels as a bottom-up device-independent bitmap of 16 or 32 bits a pixel;
// empty when the screen cannot be read.
std::vector<std::uint8_t> ReadScreen(int* width, int* height, int* bits, int* stride) {
  HDC screen = GetDC(GetDesktopWindow());
  const int w = GetDeviceCaps(screen, HORZRES), h = GetDeviceCaps(screen, VERTRES);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  std::vector<std::uint8_t> pixels;
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);  // GetDIBits wants the bitmap selected nowhere
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    // The two depths the converters read; any other is asked for as 32 bits.
    *bits = info.bmBitsPixel == 16 ? 16 : 32;
    *width = info.bmWidth, *height = info.bmHeight;
    *stride = ((*width * *bits + 31) / 32) * 4;
    // Each row is padded to a multiple of 4 bytes, as DIB rows are: a 1365-pixel row at 16 bits
    // takes (21840 + 31) / 32 * 4 = 2732 bytes, not 2730.
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = *width;
    header.bmiHeader.biHeight = *height;  // bottom-up
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = static_cast<WORD>(*bits);
    header.bmiHeader.biCompression = BI_RGB;
    header.bmiHeader.biSizeImage = static_cast<DWORD>(*stride * *height);
    pixels.resize(static_cast<size_t>(*stride) * *height);
    // A failed read yields an empty vector, which CaptureDesktopJpeg turns into a result of 0.
    if (GetDIBits(memory, bitmap, 0, static_cast<UINT>(*height), pixels.data(), &header, DIB_RGB_COLORS) == 0)
      pixels.clear();
  }
  // These objects are released on every path, including when the memory DC or the bitmap could not
  // be made.
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(GetDesktopWindow(), screen);
  return pixels;
}

}  // namespace

int CaptureDesktopJpeg(const char* path, int quality) {
  int width = 0, height = 0, bits = 0, stride = 0;
  const std::vector<std::uint8_t> pixels = ReadScreen(&width, &height, &bits, &stride);
  if (pixels.empty()) return 0;
  const std::vector<std::uint8_t> rgb =
      bits == 16 ? RgbFrom16(pixels.data(), width, height, stride) : RgbFrom32(pixels.data(), width, height, stride);
  return WriteRgbJpeg(path, rgb.data(), width, height, quality,
                      [](const std::string& text) { MessageBoxA(GetActiveWindow(), text.c_str(), "", MB_OK); });
}

int TakeTableScreenshot(CGameApp& app, std::string* path) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  *path = ScreenshotPath(app.GetTempDir(), app.GetAppName(), app.GetUserId(), now.wYear, now.wMonth, now.wDay,
                         now.wHour, now.wMinute, now.wSecond);
  if (path->size() >= MAX_PATH) return 0;  // the file functions' path limit
  return CaptureDesktopJpeg(path->c_str(), kScreenshotQuality);
}
