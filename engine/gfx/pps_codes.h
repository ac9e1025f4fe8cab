// The codings of a "pps" frame part: run-length codes in 1- or 3-byte units, zlib
// streams, and the interleaving of a color plane with its alpha plane.
//
// Run-length code: one byte b, operation b & 3, n = b >> 2:
//   0 run: one unit repeated n times;      1 literal: n units follow;
//   2 long run: count = next byte << 6 | n, then the unit;
//   3 long literal: count = next byte << 6 | n, then count units.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Frame flags of a "pps" frame header.
enum PpsFrameFlags : std::uint16_t {
  PPS_FRAME_INDEXED = 1,     // one byte a pixel
  PPS_FRAME_ALPHA = 4,       // alpha plane present
  PPS_FRAME_DEFLATE = 0x20,  // color part is a zlib stream (encoding 6)
};

// A coded part of a frame: `size` bytes at `data`. A run-length code that starts inside
// the part is carried out whole, so its count and value bytes may lie past the part: it
// reads on up to `readable` bytes from `data` (the rest of the file), never further.
struct PpsPart {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t readable = 0;  // at least `size`
};

// Each decoder writes at most dstLen bytes: a code that would write past them is cut at
// the buffer's end, where decoding stops. False when a code needs bytes past the readable
// end. A part that ends early leaves the rest of the destination as it was.
bool RleDecodeBytes(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen);
bool RleDecodeRgb(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen);
// zlib uncompress of the part with dstLen as the limit: a stream that inflates to more is
// cut at the limit. False when the stream is broken or ends before the limit is reached.
bool InflatePart(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen);
// Color part by frame flags: PPS_FRAME_DEFLATE inflates, else PPS_FRAME_INDEXED picks
// byte units, else 3-byte units.
bool RleDecode(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen, std::uint16_t frameFlags);

// Mode 8: index and alpha pairs (2 bytes a pixel); any other mode: three color bytes and
// the alpha byte (4 bytes a pixel).
void InterleaveAlpha(const std::uint8_t* color, const std::uint8_t* alpha, std::uint8_t* out, std::size_t pixels,
                     int mode);

}  // namespace engine
