#include "engine/gfx/pps_codes.h"

#include <cstring>

#include <zlib.h>

namespace engine {

namespace {

template <std::size_t Unit>
bool RleDecodeUnits(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst,
                    std::size_t dstLen) {
  std::size_t pos = 0, out = 0;
  while (pos < srcLen) {
    unsigned b = src[pos++];
    unsigned op = b & 3;
    std::size_t count = b >> 2;
    if (op >= 2) {
      if (pos >= srcLen) return false;
      count |= static_cast<std::size_t>(src[pos++]) << 6;
    }
    std::size_t bytes = count * Unit;
    if (dstLen - out < bytes) return false;
    bool run = (op == 0 || op == 2);
    std::size_t needed = run ? Unit : bytes;
    if (srcLen - pos < needed) return false;
    if (!run) {
      std::memcpy(dst + out, src + pos, bytes);
    } else if (Unit == 1) {
      std::memset(dst + out, src[pos], bytes);
    } else {
      for (std::size_t i = 0; i < bytes; i += Unit) std::memcpy(dst + out + i, src + pos, Unit);
    }
    pos += needed;
    out += bytes;
  }
  return true;
}

}  // namespace

bool RleDecodeBytes(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst, std::size_t dstLen) {
  return RleDecodeUnits<1>(src, srcLen, dst, dstLen);
}

bool RleDecodeRgb(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst, std::size_t dstLen) {
  return RleDecodeUnits<3>(src, srcLen, dst, dstLen);
}

bool InflatePart(const std::uint8_t* src, std::size_t srcLen, std::uint8_t* dst, std::size_t dstLen) {
  uLongf produced = static_cast<uLongf>(dstLen);
  return uncompress(dst, &produced, src, static_cast<uLong>(srcLen)) == Z_OK;
}

bool RleDecode(const std::uint8_t* src, std::uint8_t* dst, std::size_t srcLen, std::size_t dstLen,
               std::uint16_t frameFlags) {
  if (frameFlags & PPS_FRAME_DEFLATE) return InflatePart(src, srcLen, dst, dstLen);
  if (frameFlags & PPS_FRAME_INDEXED) return RleDecodeBytes(src, srcLen, dst, dstLen);
  return RleDecodeRgb(src, srcLen, dst, dstLen);
}

void InterleaveAlpha(const std::uint8_t* colour, const std::uint8_t* alpha, std::uint8_t* out,
                     std::size_t pixels, int mode) {
  if (mode == 8) {
    for (std::size_t i = 0; i < pixels; ++i) {
      out[2 * i] = colour[i];
      out[2 * i + 1] = alpha[i];
    }
    return;
  }
  for (std::size_t i = 0; i < pixels; ++i) {
    out[4 * i] = colour[3 * i];
    out[4 * i + 1] = colour[3 * i + 1];
    out[4 * i + 2] = colour[3 * i + 2];
    out[4 * i + 3] = alpha[i];
  }
}

}  // namespace engine
