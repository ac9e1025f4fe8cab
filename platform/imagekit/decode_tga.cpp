// Truevision Targa: an 18-byte header, the image id, an optional color map, then pixels,
// raw or run-length coded (types 1, 2, 3 and 9, 10, 11). Rows start at the bottom unless
// descriptor bit 5 is set; bit 4 mirrors the columns.
#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

// Raw header fields, read in file order by ReadHeader.
struct TgaHeader {
  int idLength = 0, mapType = 0, imageType = 0, mapFirst = 0, mapLength = 0, mapBits = 0;
  int width = 0, height = 0, bpp = 0, descriptor = 0;
};

// Widens a 5-bit value to 8 bits with rounding. For example, 31 gives 255 and 16 gives
// (4080+15)/31 = 132.
std::uint8_t Scale5(int v) { return static_cast<std::uint8_t>((v * 255 + 15) / 31); }

// One stored pixel or map entry of `bits` bits into blue, green, red, alpha.
void Unpack(const std::uint8_t* p, int bits, std::uint8_t bgra[4]) {
  // A little-endian word holding blue in the low 5 bits, then green, then red. The top bit is
  // ignored and alpha is always 255.
  if (bits == 15 || bits == 16) {
    const int v = p[0] | (p[1] << 8);
    bgra[0] = Scale5(v & 31);
    bgra[1] = Scale5((v >> 5) & 31);
    bgra[2] = Scale5((v >> 10) & 31);
    bgra[3] = 255;
  } else if (bits >= 24) {
    bgra[0] = p[0], bgra[1] = p[1], bgra[2] = p[2];
    bgra[3] = bits == 32 ? p[3] : 255;
  } else {
    // An 8-bit value is treated as grey and copied into all three channels.
    bgra[0] = bgra[1] = bgra[2] = p[0];
    bgra[3] = 255;
  }
}

bool ReadHeader(ByteReader& in, TgaHeader& h) {
  h.idLength = in.U8(), h.mapType = in.U8(), h.imageType = in.U8();
  h.mapFirst = in.U16(), h.mapLength = in.U16(), h.mapBits = in.U8();
  in.Skip(4);
  h.width = in.U16(), h.height = in.U16(), h.bpp = in.U8(), h.descriptor = in.U8();
  if (in.failed || !SizeAllowed(h.width, h.height)) return false;
  // `base` strips the run-length bit, so type 10 gives base 2. Only bits 8, 2 and 1 may be set,
  // and base 0 is refused; this leaves types 1, 2, 3, 9, 10 and 11.
  const int base = h.imageType & ~8;
  if ((h.imageType & ~(8 | 3)) != 0 || base == 0) return false;
  // Color-mapped pictures need 8-bit indices and a map ending at or before entry 256.
  if (base == 1)
    return h.mapType == 1 && h.bpp == 8 && h.mapFirst + h.mapLength <= 256 &&
           (h.mapBits == 15 || h.mapBits == 16 || h.mapBits == 24 || h.mapBits == 32);
  if (base == 3) return h.bpp == 8;
  return h.bpp == 15 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
}

bool ReadMap(ByteReader& in, const TgaHeader& h, KitImage& out) {
  if (h.mapType != 1) return true;
  const std::size_t entry = (h.mapBits + 7) / 8;
  if (entry * h.mapLength > in.Left()) return false;
  // A map on a picture that is not color-mapped is skipped unread.
  if ((h.imageType & ~8) != 1) return in.Skip(entry * h.mapLength), true;
  // The palette covers entries 0 to mapFirst+mapLength-1, and entries below mapFirst stay black.
  // For example, mapFirst 2 with mapLength 3 gives 5 entries, of which 0 and 1 are zero.
  out.palette.assign(static_cast<std::size_t>(h.mapFirst + h.mapLength) * 3, 0);
  for (int i = 0; i < h.mapLength; ++i) {
    std::uint8_t bgra[4];
    Unpack(in.Here() + i * entry, h.mapBits, bgra);
    std::uint8_t* p = &out.palette[(h.mapFirst + i) * 3];
    p[0] = bgra[2], p[1] = bgra[1], p[2] = bgra[0];
  }
  in.Skip(entry * h.mapLength);
  return true;
}

// `n` counts pixels in file order. For example, with width 4 and height 3, n 1 lands at x 1, y 2
// unless descriptor bit 5 is set, and at x 2 when bit 4 mirrors the columns.
void Store(const TgaHeader& h, std::size_t n, const std::uint8_t* p, KitImage& out) {
  const int x0 = static_cast<int>(n % h.width), y0 = static_cast<int>(n / h.width);
  const int x = (h.descriptor & 0x10) ? h.width - 1 - x0 : x0;
  const int y = (h.descriptor & 0x20) ? y0 : h.height - 1 - y0;
  const std::size_t at = static_cast<std::size_t>(y) * h.width + x;
  KitFrame& frame = out.frames[0];
  if (out.Indexed()) {
    frame.pixels[at] = p[0];
    return;
  }
  std::uint8_t bgra[4];
  Unpack(p, h.bpp, bgra);
  frame.pixels[at * 3] = bgra[0], frame.pixels[at * 3 + 1] = bgra[1], frame.pixels[at * 3 + 2] = bgra[2];
  // Alpha is written only when the frame has an alpha buffer.
  if (!frame.alpha.empty()) frame.alpha[at] = bgra[3];
}

}  // namespace

bool DecodeTga(const std::uint8_t* data, std::size_t size, KitImage& out) {
  ByteReader in(data, size);
  TgaHeader h;
  if (!ReadHeader(in, h)) return false;
  in.Skip(h.idLength);
  if (in.failed || !ReadMap(in, h, out)) return false;
  // A run packet covers at most 128 pixels: refuse before allocating what cannot be filled.
  const std::size_t pixelCount = static_cast<std::size_t>(h.width) * h.height;
  // For example, 100x100 pixels need at least 79 bytes left, since 79*128 = 10112.
  if ((h.imageType & 8) != 0 && in.Left() * 128 < pixelCount) return false;
  if ((h.imageType & ~8) == 3) SetGreyPalette(out, 256);
  out.width = h.width, out.height = h.height;
  // Alpha is kept only for 32-bit pixels whose descriptor has nonzero low four bits.
  out.alphaValid = h.bpp == 32 && (h.descriptor & 15) != 0;
  AddFrame(out, out.alphaValid);
  // Stored bytes per pixel: 15 and 16 bits give 2, 24 gives 3.
  const std::size_t bytes = (h.bpp + 7) / 8;
  const std::size_t total = static_cast<std::size_t>(h.width) * h.height;
  if ((h.imageType & 8) == 0) {
    if (bytes * total > in.Left()) return false;
    for (std::size_t n = 0; n < total; ++n) Store(h, n, in.Here() + n * bytes, out);
  }
  // Raw pictures start this loop at `total`, so it runs only for run-length pictures.
  for (std::size_t n = (h.imageType & 8) ? 0 : total; n < total;) {
    // The low 7 bits plus one give 1 to 128 pixels. With the high bit set, one stored pixel is
    // repeated; without it, `count` pixels follow.
    const int packet = in.U8();
    const std::size_t count = (packet & 0x7F) + 1;
    const bool run = (packet & 0x80) != 0;
    if (in.failed || (run ? bytes : bytes * count) > in.Left()) return false;
    // A packet reaching past the last pixel is cut off at `total`, but its bytes are still
    // skipped.
    for (std::size_t i = 0; i < count && n < total; ++i, ++n) Store(h, n, in.Here() + (run ? 0 : i * bytes), out);
    in.Skip(run ? bytes : bytes * count);
  }
  DropOpaqueAlpha(out);
  return true;
}

}  // namespace imagekit
