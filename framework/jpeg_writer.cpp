/*
 * Turns captured screen pixels into packed red, green, blue bytes and writes them as a JPEG file
 * with libjpeg. RgbFrom32 or RgbFrom16 converts the rows in their stored order. WriteRgbJpeg then
 * opens the file and installs an error exit that jumps back instead of ending the process.
 * Compress does all the library work under that jump point and writes the rows in reverse.
 */
#include "framework/jpeg_writer.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>

#include "framework/sys_utils.h"

namespace {

// base must stay the first member: the library keeps only a pointer to it, and Fail casts that
// pointer back to the whole ErrorExit to reach jump.
struct ErrorExit {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's errors come back here instead of ending the process.
void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1); }

// Everything that touches libjpeg after the jump point; no C++ object with a destructor
// lives across it.
bool Compress(jpeg_compress_struct& info, ErrorExit& errors, FILE* file, const std::uint8_t* rgb, int width, int height,
              int quality) {
  // setjmp gives 0 on entry and 1 when Fail jumps back, so any library error lands here as false;
  // the caller still destroys the object and closes the file.
  if (setjmp(errors.jump)) return false;
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  // The row array comes from the image pool, so the library frees it along with the compress
  // object. With height 3, rows[0] receives buffer row 2 and rows[2] receives buffer row 0.
  JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(rowBytes), static_cast<JDIMENSION>(height));
  // The buffer's first row is the picture's bottom; the file's first scanline its top.
  for (int y = 0; y < height; ++y)
    std::copy(rgb + static_cast<size_t>(height - 1 - y) * rowBytes, rgb + static_cast<size_t>(height - y) * rowBytes,
              rows[y]);
  jpeg_write_scanlines(&info, rows, static_cast<JDIMENSION>(height));
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

std::uint8_t FiveBitToByte(unsigned v) {
  v &= 31;
  if (v == 0) return 0;
  if (v == 31) return 255;
  // Steps of 8 between the pinned ends: v = 1 gives 16, v = 16 gives 136, v = 30 gives 248.
  return static_cast<std::uint8_t>(8 * v + 8);
}

std::vector<std::uint8_t> RgbFrom32(const std::uint8_t* bits, int width, int height, int stride) {
  std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = bits + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += 4) *out++ = p[2], *out++ = p[1], *out++ = p[0];
  }
  return rgb;
}

std::vector<std::uint8_t> RgbFrom16(const std::uint8_t* bits, int width, int height, int stride) {
  std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = bits + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += 2) {
      // The two bytes form a little-endian word: bits 10-14 red, 5-9 green, 0-4 blue;
      // FiveBitToByte's mask drops bit 15.
      const unsigned word = p[0] | (p[1] << 8);
      *out++ = FiveBitToByte(word >> 10), *out++ = FiveBitToByte(word >> 5), *out++ = FiveBitToByte(word);
    }
  }
  return rgb;
}

int WriteRgbJpeg(const char* path, const std::uint8_t* rgb, int width, int height, int quality, const JpegBox& box) {
  if (!rgb) return 0;
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    if (box) box(FormatText("JpegFile :\nCan't open %s\n", path));
    return 0;
  }
  jpeg_compress_struct info{};
  ErrorExit errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = Fail;
  const bool written = Compress(info, errors, file, rgb, width, height, quality);
  jpeg_destroy_compress(&info);
  // A failed close counts as a failed write, because buffered output may not have reached the
  // file.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return 1;
  std::remove(path);
  return 0;
}

std::string ScreenshotPath(const std::string& tempDir, const std::string& appName, int userId, int year, int month,
                           int day, int hour, int minute, int second) {
  return tempDir +
         FormatText("%s_%d_%d%d_%d", appName.c_str(), userId, year, month * 100 + day,
                    hour * 10000 + minute * 100 + second) +
         ".jpg";
}
