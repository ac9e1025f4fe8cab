// Icons and cursors: a directory of entries; the first entry is decoded. Its bytes are a
// PNG file or an icon bitmap (color bits, then the AND mask, which becomes alpha).
#include <cstring>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {

bool DecodeIco(const std::uint8_t* data, std::size_t size, KitImage& out) {
  ByteReader in(data, size);
  const std::uint16_t reserved = in.U16(), type = in.U16(), count = in.U16();
  if (in.failed || reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
  in.Skip(8);  // width, height, colors, reserved, planes or hot spot
  const std::uint32_t length = in.U32(), offset = in.U32();
  if (in.failed || offset > size || length > size - offset || length == 0) return false;
  static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  if (length >= 8 && std::memcmp(data + offset, kPngSignature, 8) == 0) return DecodePng(data + offset, length, out);
  return DecodeDib(data + offset, length, true, out);
}

}  // namespace imagekit
