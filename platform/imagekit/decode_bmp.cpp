// Windows bitmaps: the file header, then a device-independent bitmap (core, info and
// later headers); 1, 4 and 8-bit indexed, 16, 24 and 32-bit true color; uncompressed,
// RLE8, RLE4 and bit fields. Icons use the same bitmap with a doubled height and an AND
// mask after the color bits.
#include <algorithm>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

// These are the compression field values this decoder recognizes.
enum : std::uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

// Holds the header values used after parsing. The height is kept positive, with topDown set when
// it was stored negative.
struct DibInfo {
  long long width = 0, height = 0;
  bool topDown = false;
  int bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  std::size_t paletteEnd = 0;             // offset just past the palette
};

// One color field of a bit-field pixel, widened to 8 bits by repeating its bits.
struct Channel {
  // shift is the mask's lowest set bit and bits is its width. max is the mask moved down to bit 0;
  // a max of 0 means the channel is absent.
  int shift = 0;
  int bits = 0;
  std::uint32_t max = 0;
  std::uint8_t Scale(std::uint32_t value) const {
    if (max == 0) return 0;
    const std::uint32_t v = (value >> shift) & max;
    // Fields of 8 bits or more keep their top 8 bits.
    if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
    std::uint32_t wide = 0;
    // Repeats the field down the byte. The 5-bit value 10110 shifted left 3 gives 10110000, and
    // its top 3 bits are then added as 101, giving 10110101. So 31 maps to 255 and 0 to 0.
    for (int at = 8 - bits; at > -bits; at -= bits) wide |= at >= 0 ? v << at : v >> -at;
    return static_cast<std::uint8_t>(wide);
  }
};

Channel ChannelOf(std::uint32_t mask) {
  Channel c;
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1) == 0) ++c.shift;
  c.max = mask >> c.shift;
  while (c.bits < 32 && (c.max >> c.bits) != 0) ++c.bits;
  if (((c.max + 1) & c.max) != 0) c.max = 0;  // fields with gaps are not colors
  return c;
}

bool ReadHeader(ByteReader& in, DibInfo& info, KitImage& out) {
  const std::size_t start = in.Pos();
  // The header size selects the layout. A size of 12 is the core header, with 16-bit dimensions
  // and 3-byte palette entries. Sizes of 40 or more form the info-header family and are accepted
  // only if they fit in what is left, counting the size field's own 4 bytes.
  const std::uint32_t headerSize = in.U32();
  int entrySize = 4;
  std::uint32_t colorsUsed = 0;
  if (headerSize == 12) {
    info.width = in.U16();
    // Read as signed, so that a negative value marks a top-down image, as in the info header.
    info.height = static_cast<std::int16_t>(in.U16());
    in.U16();
    info.bpp = in.U16();
    entrySize = 3;
  } else if (headerSize >= 40 && headerSize <= in.Left() + 4) {
    info.width = static_cast<std::int32_t>(in.U32());
    info.height = static_cast<std::int32_t>(in.U32());
    in.U16();
    info.bpp = in.U16();
    info.compression = in.U32();
    // Skips the image size and the two resolution fields, leaving the colors-used count next.
    in.Skip(12);
    colorsUsed = in.U32();
    in.U32();
    // Headers of 52 bytes or more carry red, green and blue masks; headers of 56 bytes or more
    // carry an alpha mask as well.
    const int maskCount = headerSize >= 56 ? 4 : headerSize >= 52 ? 3 : 0;
    for (int i = 0; i < maskCount; ++i) info.masks[i] = in.U32();
    // Seeks past any longer header. For a 40-byte header with bit fields, the three masks follow
    // the header instead, before the palette.
    in.Seek(start + headerSize);
    if (headerSize == 40 && info.compression == kBiBitfields)
      for (int i = 0; i < 3; ++i) info.masks[i] = in.U32();
  } else {
    return false;
  }
  info.topDown = info.height < 0;
  // For example, a stored height of -20 gives height 20 with topDown true.
  info.height = info.height < 0 ? -info.height : info.height;
  if (info.bpp <= 8) {
    // Indexed formats read colorsUsed entries, or 2^bpp when colorsUsed is 0; 4 bpp with
    // colorsUsed 0 reads 16 entries. More than 256 entries, or more bytes than remain, fails.
    const std::uint32_t full = 1u << info.bpp;
    const std::uint32_t count = colorsUsed == 0 ? full : colorsUsed;
    if (count > 256 || static_cast<std::uint64_t>(count) * entrySize > in.Left()) return false;
    out.palette.resize(count * 3);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Stored entries are blue, green, red, plus a reserved byte in the 4-byte form. The palette
      // keeps them as red, green, blue.
      out.palette[i * 3 + 2] = in.U8();
      out.palette[i * 3 + 1] = in.U8();
      out.palette[i * 3] = in.U8();
      if (entrySize == 4) in.U8();
    }
  }
  // For a DIB without a file header, the pixels start at this offset.
  info.paletteEnd = in.Pos();
  return !in.failed;
}

bool FormatAllowed(const DibInfo& info) {
  switch (info.compression) {
    case kBiRgb:
      return info.bpp == 1 || info.bpp == 4 || info.bpp == 8 || info.bpp == 16 || info.bpp == 24 || info.bpp == 32;
    case kBiRle8:
      // Run-length data is only accepted bottom-up.
      return info.bpp == 8 && !info.topDown;
    case kBiRle4:
      return info.bpp == 4 && !info.topDown;
    case kBiBitfields:
      return info.bpp == 16 || info.bpp == 32;
    default:
      return false;
  }
}

// Fills row y of the frame from one stored row of uncompressed pixels.
void CopyRow(const DibInfo& info, const std::uint8_t* row, int y, KitImage& out, bool& anyAlpha) {
  KitFrame& frame = out.frames[0];
  const int w = out.width;
  if (info.bpp <= 8) {
    // Pixels are packed from the high bits. At 4 bpp, x = 2 is in byte 1 with shift 4, and x = 3
    // is in byte 1 with shift 0.
    const int perByte = 8 / info.bpp;
    const int mask = (1 << info.bpp) - 1;
    for (int x = 0; x < w; ++x) {
      const int shift = (perByte - 1 - x % perByte) * info.bpp;
      frame.pixels[static_cast<std::size_t>(y) * w + x] = (row[x / perByte] >> shift) & mask;
    }
    return;
  }
  std::uint32_t masks[4] = {info.masks[0], info.masks[1], info.masks[2], info.masks[3]};
  // Uncompressed 16-bit pixels use a fixed 5-5-5 layout. Uncompressed 32-bit pixels use 8-8-8,
  // with the top byte as alpha.
  if (info.compression == kBiRgb) {
    const bool wide = info.bpp == 32;
    masks[0] = wide ? 0xFF0000 : 0x7C00;
    masks[1] = wide ? 0xFF00 : 0x3E0;
    masks[2] = wide ? 0xFF : 0x1F;
    masks[3] = wide ? 0xFF000000 : 0;
  }
  const Channel r = ChannelOf(masks[0]), g = ChannelOf(masks[1]), b = ChannelOf(masks[2]), a = ChannelOf(masks[3]);
  const int bytes = info.bpp / 8;
  for (int x = 0; x < w; ++x) {
    std::uint32_t v = 0;
    // Assembles the little-endian pixel value.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(row[x * bytes + i]) << (8 * i);
    std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(y) * w + x) * 3];
    // 24-bit pixels are already in the frame's blue, green, red order and carry no alpha.
    if (bytes == 3) {
      p[0] = row[x * 3];
      p[1] = row[x * 3 + 1];
      p[2] = row[x * 3 + 2];
      continue;
    }
    p[0] = b.Scale(v);
    p[1] = g.Scale(v);
    p[2] = r.Scale(v);
    const std::uint8_t alpha = a.max ? a.Scale(v) : 255;
    frame.alpha[static_cast<std::size_t>(y) * w + x] = alpha;
    // Only a real alpha mask with a non-zero value sets anyAlpha. An alpha channel that is zero
    // everywhere is dropped at the end.
    anyAlpha = anyAlpha || (a.max && alpha != 0);
  }
}

// Run-length bitmaps: rows from the bottom; pixels outside the picture are dropped.
bool DecodeRle(ByteReader& in, const DibInfo& info, KitImage& out) {
  std::vector<std::uint8_t>& pixels = out.frames[0].pixels;
  const bool four = info.compression == kBiRle4;
  // x and y count in stored order from the bottom row. put flips y into the top-down frame and
  // drops pixels beyond the edges.
  long long x = 0, y = 0;
  auto put = [&](int index) {
    if (x < out.width && y < out.height)
      pixels[static_cast<std::size_t>(out.height - 1 - y) * out.width + x] = static_cast<std::uint8_t>(index);
    ++x;
  };
  while (!in.failed && y < out.height) {
    const int count = in.U8(), value = in.U8();
    if (in.failed) return false;
    if (count > 0) {
      // An encoded run is count pixels of one value. For RLE4 the byte holds two indices used
      // alternately, high nibble first.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      // Escape codes: 0 ends the line, 1 ends the bitmap, and 2 is a delta that moves right and up
      // by the next two bytes.
      x = 0, ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      x += in.U8();
      y += in.U8();
    } else {
      // An absolute run holds value pixels, and its bytes are padded to an even count. For
      // example, 5 RLE4 pixels take 3 bytes, so 4 bytes are skipped.
      const int bytes = four ? (value + 1) / 2 : value;
      if (static_cast<std::size_t>(bytes) > in.Left()) return false;
      const std::uint8_t* run = in.Here();
      for (int i = 0; i < value; ++i) put(four ? (i % 2 ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
      in.Skip(bytes + (bytes & 1));
    }
  }
  return true;
}

bool DecodeDibAt(const std::uint8_t* data, std::size_t size, std::size_t dibStart, std::size_t pixelStart, bool icon,
                 KitImage& out) {
  ByteReader in(data, size);
  DibInfo info;
  if (!in.Seek(dibStart) || !ReadHeader(in, info, out) || !FormatAllowed(info)) return false;
  // An icon's stored height covers both the color bits and the mask; for example, a 32x32 icon
  // stores 64.
  if (icon) info.height /= 2;
  if (!SizeAllowed(info.width, info.height)) return false;
  out.width = static_cast<int>(info.width);
  out.height = static_cast<int>(info.height);
  AddFrame(out, info.bpp > 8 || icon);
  // A bare DIB has its pixels right after the palette, while a BMP file gives their offset.
  if (pixelStart == 0) pixelStart = info.paletteEnd;
  if (!in.Seek(pixelStart)) return false;
  if (info.compression == kBiRle8 || info.compression == kBiRle4) return DecodeRle(in, info, out);
  // Rows are padded to 4 bytes. For example, width 10 at 24 bpp needs 30 bytes and is stored as
  // 32.
  const std::size_t stride = ((static_cast<std::size_t>(out.width) * info.bpp + 31) / 32) * 4;
  const std::size_t maskStride = ((static_cast<std::size_t>(out.width) + 31) / 32) * 4;
  // The whole pixel area, including any icon mask, must be present before any row is read, so
  // CopyRow does no bounds checks.
  const std::size_t need = stride * out.height + (icon ? maskStride * out.height : 0);
  if (need > in.Left()) return false;
  bool anyAlpha = false;
  for (int i = 0; i < out.height; ++i)
    CopyRow(info, in.Here() + stride * i, info.topDown ? i : out.height - 1 - i, out, anyAlpha);
  KitFrame& frame = out.frames[0];
  // The AND mask is used only when the color bits gave no alpha. A mask bit of 1 means
  // transparent; mask rows run bottom-up, high bit first.
  if (icon && !anyAlpha) {
    const std::uint8_t* mask = in.Here() + stride * out.height;
    for (int i = 0; i < out.height; ++i)
      for (int x = 0; x < out.width; ++x) {
        const bool clear = (mask[maskStride * i + x / 8] >> (7 - x % 8)) & 1;
        frame.alpha[static_cast<std::size_t>(out.height - 1 - i) * out.width + x] = clear ? 0 : 255;
      }
    anyAlpha = true;
  }
  out.alphaValid = anyAlpha;
  // The alpha plane is dropped when no pixel carried alpha information.
  if (!anyAlpha) frame.alpha.clear();
  DropOpaqueAlpha(out);
  return true;
}

}  // namespace

bool DecodeDib(const std::uint8_t* data, std::size_t size, bool icon, KitImage& out) {
  return DecodeDibAt(data, size, 0, 0, icon, out);
}

bool DecodeBmp(const std::uint8_t* data, std::size_t size, KitImage& out) {
  ByteReader in(data, size);
  if (in.U8() != 'B' || in.U8() != 'M') return false;
  in.Skip(8);
  const std::uint32_t pixelOffset = in.U32();
  // The pixel offset must lie past the 14-byte file header and inside the data.
  if (in.failed || pixelOffset < 14 || pixelOffset > size) return false;
  return DecodeDibAt(data, size, 14, pixelOffset, false, out);
}

}  // namespace imagekit
