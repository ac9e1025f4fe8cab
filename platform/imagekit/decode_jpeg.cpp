// JPEG through libjpeg: grey pictures become indexed greys, color pictures true color.
// CMYK (and YCCK) pictures are turned into true color; files with Adobe's marker store
// the inks inverted, as Adobe's programs write them.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

// One pixel of cyan, magenta, yellow and black ink to blue, green, red.
void InkToRgb(const std::uint8_t* ink, bool inverted, std::uint8_t* bgr) {
  const int black = inverted ? ink[3] : 255 - ink[3];
  for (int c = 0; c < 3; ++c) {
    const int paper = inverted ? ink[c] : 255 - ink[c];
    bgr[2 - c] = static_cast<std::uint8_t>((paper * black + 127) / 255);
  }
}

bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, const std::uint8_t* data, std::size_t size,
            KitImage& out, std::vector<std::uint8_t>& row) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (!SizeAllowed(info.image_width, info.image_height)) return false;
  info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width), out.height = static_cast<int>(info.output_height);
  if (grey) SetGreyPalette(out, 256);
  AddFrame(out, false);
  const int channels = grey ? 1 : cmyk ? 4 : 3;
  row.resize(static_cast<std::size_t>(out.width) * channels);
  const bool inverted = info.saw_Adobe_marker != 0;
  std::uint8_t* target = out.frames[0].pixels.data();
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
    for (int x = 0; x < out.width; ++x) {
      if (grey) {
        *target++ = row[x];
      } else if (cmyk) {
        InkToRgb(&row[x * 4], inverted, target);
        target += 3;
      } else {
        *target++ = row[x * 3 + 2];
        *target++ = row[x * 3 + 1];
        *target++ = row[x * 3];
      }
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, KitImage& out) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = Fail;
  errors.base.emit_message = Quiet;
  std::vector<std::uint8_t> row;
  const bool ok = Decode(info, errors, data, size, out, row);
  jpeg_destroy_decompress(&info);
  return ok;
}

}  // namespace imagekit
