// WBMP level 0: type 0, fixed header byte, width and height as multi-byte integers
// (7 bits a byte, high bit = more), then rows of 1-bit pixels padded to bytes; 1 = white.
#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

bool ReadMultiByte(ByteReader& in, long long& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t byte = in.U8();
    if (in.failed) return false;
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return true;
  }
  return false;  // longer than any side we accept
}

}  // namespace

bool DecodeWbmp(const std::uint8_t* data, std::size_t size, KitImage& out) {
  ByteReader in(data, size);
  long long type = 0, width = 0, height = 0;
  if (!ReadMultiByte(in, type) || type != 0) return false;
  if ((in.U8() & 0x80) != 0 || in.failed) return false;  // extension headers: none in level 0
  if (!ReadMultiByte(in, width) || !ReadMultiByte(in, height)) return false;
  if (!SizeAllowed(width, height)) return false;
  const std::size_t stride = static_cast<std::size_t>((width + 7) / 8);
  if (stride * static_cast<std::size_t>(height) > in.Left()) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  SetGreyPalette(out, 2);
  AddFrame(out, false);
  const std::uint8_t* bits = in.Here();
  std::uint8_t* pixel = out.frames[0].pixels.data();
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) *pixel++ = (bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
  }
  return true;
}

}  // namespace imagekit
