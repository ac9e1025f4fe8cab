/*
 * Writes 8-bit RGB PNG rows straight from BGRX memory with libpng, which drops each fourth byte
 * and swaps blue and red; a libpng error jumps back to setjmp, leaving ok false, and the cleanup
 * runs either way.
 */
#include "tests/support/png_file.h"

#include <png.h>

#include <cstdio>

bool WritePngFile(const std::string& path, int width, int height, const std::vector<unsigned char>& bgrx) {
  // Example: 2 by 3 pixels need at least 24 bytes.
  if (width <= 0 || height <= 0 || bgrx.size() < size_t(width) * height * 4) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_bgr(png);
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<unsigned char*>(&bgrx[size_t(y) * width * 4]));
    png_write_end(png, info);
    ok = true;
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  std::fclose(f);
  return ok;
}
