// ZSoft PCX: a 128-byte header, run-length coded scan lines (each plane's bytes in turn),
// and for 8-bit single-plane pictures a 256-color palette after the marker 0x0C at the
// end. Supported: 1 bit with 1 to 4 planes (header palette), 8 bits with 1 plane
// (indexed), 3 planes (true color) or 4 planes (with alpha).
#include <algorithm>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

struct PcxHeader {
  int bits = 0, planes = 0, bytesPerLine = 0, width = 0, height = 0;
  bool coded = false;
};

bool ReadHeader(ByteReader& in, PcxHeader& h) {
  if (in.U8() != 10) return false;
  in.U8();
  h.coded = in.U8() == 1;
  h.bits = in.U8();
  const int xMin = in.U16(), yMin = in.U16(), xMax = in.U16(), yMax = in.U16();
  in.Seek(65);
  h.planes = in.U8();
  h.bytesPerLine = in.U16();
  h.width = xMax - xMin + 1;
  h.height = yMax - yMin + 1;
  if (in.failed || !SizeAllowed(h.width, h.height)) return false;
  const bool known = (h.bits == 1 && h.planes >= 1 && h.planes <= 4) ||
                     (h.bits == 8 && (h.planes == 1 || h.planes == 3 || h.planes == 4));
  return known && h.bytesPerLine >= (h.width * h.bits + 7) / 8;
}

// Scan lines one after the other; a run may carry over into the next line.
bool Unpack(ByteReader& in, const PcxHeader& h, std::size_t limit, std::vector<std::uint8_t>& lines) {
  const std::size_t total = static_cast<std::size_t>(h.bytesPerLine) * h.planes * h.height;
  if (!h.coded) {
    if (total > limit - in.Pos()) return false;
    lines.assign(in.Here(), in.Here() + total);
    return true;
  }
  lines.reserve(total);
  while (lines.size() < total) {
    if (in.Pos() >= limit) return false;
    std::uint8_t byte = in.U8();
    std::size_t count = 1;
    if ((byte & 0xC0) == 0xC0) {
      count = byte & 0x3F;
      if (in.Pos() >= limit) return false;
      byte = in.U8();
    }
    lines.insert(lines.end(), std::min(count, total - lines.size()), byte);
  }
  return true;
}

void SetPalette(const std::uint8_t* data, std::size_t size, const PcxHeader& h, KitImage& out) {
  if (h.bits == 8) {
    out.palette.assign(data + size - 768, data + size);
  } else if (h.planes == 1) {
    SetGreyPalette(out, 2);
  } else {
    out.palette.assign(data + 16, data + 16 + (3u << h.planes));
  }
}

}  // namespace

bool DecodePcx(const std::uint8_t* data, std::size_t size, KitImage& out) {
  ByteReader in(data, size);
  PcxHeader h;
  if (size < 128 || !ReadHeader(in, h)) return false;
  const bool indexed = h.planes == 1 || h.bits == 1;
  const bool tailPalette = h.bits == 8 && h.planes == 1;
  if (tailPalette && (size < 128 + 769 || data[size - 769] != 0x0C)) return false;
  // A run pair gives at most 63 bytes: refuse before allocating what cannot be filled.
  const std::size_t total = static_cast<std::size_t>(h.bytesPerLine) * h.planes * h.height;
  if (total / 63 > size) return false;
  std::vector<std::uint8_t> lines;
  in.Seek(128);
  if (!Unpack(in, h, tailPalette ? size - 769 : size, lines)) return false;
  if (indexed) SetPalette(data, size, h, out);
  out.width = h.width, out.height = h.height;
  out.alphaValid = h.planes == 4 && h.bits == 8;
  AddFrame(out, out.alphaValid);
  KitFrame& frame = out.frames[0];
  const std::size_t lineBytes = static_cast<std::size_t>(h.bytesPerLine) * h.planes;
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* line = &lines[y * lineBytes];
    for (int x = 0; x < h.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * h.width + x;
      if (h.bits == 1) {
        int index = 0;
        for (int p = 0; p < h.planes; ++p) index |= ((line[p * h.bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
        frame.pixels[at] = static_cast<std::uint8_t>(index);
      } else if (indexed) {
        frame.pixels[at] = line[x];
      } else {
        for (int c = 0; c < 3; ++c) frame.pixels[at * 3 + c] = line[(2 - c) * h.bytesPerLine + x];
        if (out.alphaValid) frame.alpha[at] = line[3 * h.bytesPerLine + x];
      }
    }
  }
  DropOpaqueAlpha(out);
  return true;
}

}  // namespace imagekit
