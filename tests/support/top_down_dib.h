// The header of a 32-bit top-down DIB: rows from the top, one blue, green, red, x word per
// pixel, as the tests' memory canvases and screenshots use it.
#pragma once
#include <windows.h>

inline BITMAPINFO TopDownDib32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
