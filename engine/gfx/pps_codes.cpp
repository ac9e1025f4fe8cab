/*
 * Implements the frame-part decoders. RleDecodeUnits is the one run-length decoder for both unit
 * sizes; RleDecode and the "pps" frame decoder choose between it and InflatePart, and
 * InterleaveAlpha then merges separately decoded color and alpha planes into the record's pixel
 * layout.
 */
#include "engine/gfx/pps_codes.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace engine {

namespace {

template <std::size_t Unit>
bool RleDecodeUnits(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen) {
  const std::uint8_t* src = part.data;
  const std::size_t end = part.readable;
  std::size_t pos = 0, out = 0;
  // Decoding stops when the part's size is used up or the destination is full; a code that starts
  // before `size` may still read on to `readable`.
  while (pos < part.size && out < dstLen) {
    unsigned b = src[pos++];
    unsigned op = b & 3;
    std::size_t count = b >> 2;
    if (op >= 2) {
      if (pos >= end) return false;
      // Example: byte 0x0E is operation 2 with n = 3; a next byte of 0x01 makes the count 3 | 1 <<
      // 6 = 67.
      count |= static_cast<std::size_t>(src[pos++]) << 6;
    }
    const bool run = (op == 0 || op == 2);
    // A run takes one unit of data whatever its count, a literal takes count units, even the ones
    // cut off by a full destination, so `pos` stays in step with the data.
    const std::size_t needed = run ? Unit : count * Unit;
    if (end - pos < needed) return false;
    const std::size_t bytes = std::min(count * Unit, dstLen - out);
    if (!run) {
      std::memcpy(dst + out, src + pos, bytes);
    } else if (Unit == 1) {
      std::memset(dst + out, src[pos], bytes);
    } else {
      // The unit is repeated; the last copy may be partial, so 7 bytes left give two whole units
      // and one byte.
      for (std::size_t i = 0; i < bytes; i += Unit) std::memcpy(dst + out + i, src + pos, std::min(Unit, bytes - i));
    }
    pos += needed;
    out += bytes;
  }
  return true;
}

}  // namespace

bool RleDecodeBytes(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen) {
  return RleDecodeUnits<1>(part, dst, dstLen);
}

bool RleDecodeRgb(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen) {
  return RleDecodeUnits<3>(part, dst, dstLen);
}

bool InflatePart(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen) {
  // `produced` goes in as the buffer's capacity and comes back as the bytes actually written.
  uLongf produced = static_cast<uLongf>(dstLen);
  const int result = uncompress(dst, &produced, part.data, static_cast<uLong>(part.size));
  // Z_BUF_ERROR with a full buffer: the stream goes on past the limit and is cut there.
  return result == Z_OK || (result == Z_BUF_ERROR && produced == dstLen);
}

bool RleDecode(const PpsPart& part, std::uint8_t* dst, std::size_t dstLen, std::uint16_t frameFlags) {
  if (frameFlags & PPS_FRAME_DEFLATE) return InflatePart(part, dst, dstLen);
  if (frameFlags & PPS_FRAME_INDEXED) return RleDecodeBytes(part, dst, dstLen);
  return RleDecodeRgb(part, dst, dstLen);
}

void InterleaveAlpha(const std::uint8_t* color, const std::uint8_t* alpha, std::uint8_t* out, std::size_t pixels,
                     int mode) {
  // Mode 8 pairs each index byte with its alpha byte.
  if (mode == 8) {
    for (std::size_t i = 0; i < pixels; ++i) {
      out[2 * i] = color[i];
      out[2 * i + 1] = alpha[i];
    }
    return;
  }
  // Other modes copy the three color bytes unchanged and append alpha, giving 4 bytes a pixel.
  for (std::size_t i = 0; i < pixels; ++i) {
    out[4 * i] = color[3 * i];
    out[4 * i + 1] = color[3 * i + 1];
    out[4 * i + 2] = color[3 * i + 2];
    out[4 * i + 3] = alpha[i];
  }
}

}  // namespace engine
