// Decoder of the engine's "pps" pictures and frame animations (little-endian):
//   header (32 bytes): "pps", u8 encoding, u32 image flags, u16 frame count, u16 width,
//     u16 frame height, u16 -, u32 color key, u32 decoded size, u32 -, u16 palette
//     colors N, u16 -;
//   palette block: 32-byte name (IMG_GLOBAL_PALETTE), else N x 3 bytes red, green, blue
//     (IMG_INLINE_PALETTE), else nothing;
//   per frame: header (20 bytes): u16 frame flags, u16 -, u32 duration, u32 size1,
//     u32 size2, u32 frame decoded size; then size1 bytes color part, size2 bytes alpha;
//   trailer (IMG_TRAILER): u32, high half first into the record.
// Encodings: 1 raw; 3 run-length color and alpha; 4 run-length color, zlib alpha;
// 5 zlib both; 6 color run-length or zlib by frame flag, zlib alpha; others leave the
// frames zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/gfx/image_record.h"

namespace engine {

constexpr std::size_t kPpsHeaderSize = 32;
constexpr std::size_t kPpsFrameHeaderSize = 20;
constexpr std::size_t kPpsPaletteNameSize = 32;
// Pictures whose frames are larger are refused rather than allocated.
constexpr std::uint32_t kMaxPpsDecodedSize = 128u << 20;

struct PpsHeader {
  std::uint8_t encoding = 0;
  std::uint32_t flags = 0;
  std::uint16_t frameCount = 0;
  std::uint16_t width = 0;
  std::uint16_t frameHeight = 0;
  std::uint32_t colorKey = 0;
  std::uint32_t decodedSize = 0;
  std::uint16_t paletteColors = 0;
};

struct PpsFrameHeader {
  std::uint16_t flags = 0;
  std::uint32_t duration = 0;
  std::uint32_t size1 = 0;  // color part
  std::uint32_t size2 = 0;  // alpha part
  std::uint32_t decodedSize = 0;
};

// Decodes a whole file in memory into `record`, which the caller has zeroed. Returns the
// header's decoded size; the record's pixel buffer and data size are those of the frames,
// which that size may exceed. 0 when the file is refused: not "pps", frame count, width
// or height 0, frames larger than the limit or than the decoded size, a frame whose
// decoded size or pixel size disagrees with the image, a part, a table or a code that
// reads past the end of the file, or a broken zlib stream. Codes and streams that would
// write past their buffer are cut at its end. A refused file leaves the record untouched.
// The buffer stays the caller's.
std::uint32_t DecodePps(const std::uint8_t* data, std::size_t length, ImageRecord& record);

// Decodes one frame whose color and alpha parts (size1 + size2 bytes at `frameData`)
// are known to lie inside the `readable` bytes left of the file, into `output` (the
// frame's decoded size). Returns false when a part cannot be decoded from those bytes.
bool DecodePpsFrame(const std::uint8_t* frameData, std::size_t readable, std::uint8_t* output, const PpsHeader& header,
                    const PpsFrameHeader& frame, int encoding);

}  // namespace engine
