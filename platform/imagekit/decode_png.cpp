// PNG through libpng. Palette pictures stay indexed: a transparency table with one fully
// transparent entry (all others opaque) gives the transparent index, any other table an
// alpha channel. Grey pictures without transparency become indexed greys; everything
// else true color, with alpha when the file has an alpha channel or a transparency
// chunk. 16-bit samples are scaled to 8 bits.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length) {
  auto* source = static_cast<MemoryStream*>(png_get_io_ptr(png));
  if (length > source->Left()) png_error(png, "read past the end");
  source->Read(target, length);
}

void IgnoreWarning(png_structp, png_const_charp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Sets the transformations; returns the output bytes a pixel (1 indexed, 4 RGBA).
int Prepare(png_structp png, png_infop info, KitImage& out) {
  const int type = png_get_color_type(png, info);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_scale_16(png);
  png_set_packing(png);
  png_set_interlace_handling(png);
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colors, &count);
    for (int i = 0; i < count; ++i)
      out.palette.insert(out.palette.end(), {colors[i].red, colors[i].green, colors[i].blue});
    return 1;
  }
  if (type == PNG_COLOR_TYPE_GRAY && !trns) {
    png_set_expand_gray_1_2_4_to_8(png);
    SetGreyPalette(out, 256);
    return 1;
  }
  out.alphaValid = (type & PNG_COLOR_MASK_ALPHA) != 0 || trns;
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  return 4;
}

// Palette transparency: one clear entry → transparent index; otherwise alpha by index.
void ApplyPaletteAlpha(png_structp png, png_infop info, KitImage& out) {
  png_bytep alphas = nullptr;
  int count = 0;
  if (!png_get_tRNS(png, info, &alphas, &count, nullptr) || alphas == nullptr) return;
  int clear = -1, clearCount = 0, partial = 0;
  for (int i = 0; i < count; ++i) {
    if (alphas[i] == 0)
      clear = i, ++clearCount;
    else if (alphas[i] != 255)
      ++partial;
  }
  if (clearCount == 1 && partial == 0) {
    out.transparentIndex = clear;
    return;
  }
  KitFrame& frame = out.frames[0];
  frame.alpha.resize(frame.pixels.size());
  for (std::size_t i = 0; i < frame.pixels.size(); ++i)
    frame.alpha[i] = frame.pixels[i] < count ? alphas[frame.pixels[i]] : 255;
  out.alphaValid = true;
}

void CopyRgba(const std::vector<std::uint8_t>& rows, KitImage& out) {
  KitFrame& frame = out.frames[0];
  const std::size_t count = frame.pixels.size() / 3;
  if (out.alphaValid) frame.alpha.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&frame.pixels[i * 3], &rows[i * 4], 3);
    if (out.alphaValid) frame.alpha[i] = rows[i * 4 + 3];
  }
}

bool Decode(png_structp png, png_infop info, MemoryStream& source, KitImage& out, std::vector<std::uint8_t>& rows,
            std::vector<png_bytep>& rowPointers) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromMemory);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (!SizeAllowed(width, height)) return false;
  const int bytes = Prepare(png, info, out);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * bytes) return false;
  out.width = static_cast<int>(width), out.height = static_cast<int>(height);
  rows.resize(static_cast<std::size_t>(width) * height * bytes);
  rowPointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rowPointers[y] = &rows[static_cast<std::size_t>(y) * width * bytes];
  png_read_image(png, rowPointers.data());
  AddFrame(out, false);
  if (bytes == 1) {
    out.frames[0].pixels = rows;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) ApplyPaletteAlpha(png, info, out);
  } else {
    CopyRgba(rows, out);
  }
  return true;
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, KitImage& out) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  MemoryStream source{data, size};
  // Declared outside the setjmp frame so that a long jump leaves them destructible.
  std::vector<std::uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  const bool ok = info != nullptr && Decode(png, info, source, out, rows, rowPointers);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (ok) DropOpaqueAlpha(out);
  return ok;
}

}  // namespace imagekit
