// Builds "pps" files byte by byte for tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace ppstest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

struct Header {
  std::uint8_t encoding = 1;
  std::uint32_t flags = 0;
  std::uint16_t frames = 1, width = 2, height = 2;
  std::uint32_t key = 0;
  std::uint32_t decodedSize = 0;
  std::uint16_t paletteColors = 0;
};

// Lays out the 32-byte header: magic and encoding at 0, flags at 4, frame count at 8, width at 10,
// height at 12, key at 16, decoded size at 20 and palette colours at 28, with zeroed fields
// between.
inline Bytes HeaderBytes(const Header& h) {
  Bytes b = {'p', 'p', 's', h.encoding};
  Put32(b, h.flags);
  Put16(b, h.frames);
  Put16(b, h.width);
  Put16(b, h.height);
  Put16(b, 0);
  Put32(b, h.key);
  Put32(b, h.decodedSize);
  Put32(b, 0);
  Put16(b, h.paletteColors);
  Put16(b, 0);
  return b;
}

// Each frame is a 20-byte header (duration at 4, colour size at 8, alpha size at 12, decoded size
// at 16) followed by the colour and alpha parts back to back.
inline Bytes Frame(std::uint16_t flags, std::uint32_t duration, const Bytes& color, const Bytes& alpha,
                   std::uint32_t decodedSize) {
  Bytes b;
  Put16(b, flags);
  Put16(b, 0);
  Put32(b, duration);
  Put32(b, static_cast<std::uint32_t>(color.size()));
  Put32(b, static_cast<std::uint32_t>(alpha.size()));
  Put32(b, decodedSize);
  Append(b, color);
  Append(b, alpha);
  return b;
}

// compressBound gives a worst-case buffer; compress lowers size to the bytes written and resize
// trims the vector to it.
inline Bytes Deflate(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

// One literal code (byte units) for up to 63 bytes.
inline Bytes Literal(const Bytes& raw) {
  // The low two bits 01 mark a literal and the count sits above them: three bytes give (3 << 2) |
  // 1 = 0x0D.
  Bytes b = {static_cast<std::uint8_t>((raw.size() << 2) | 1)};
  Append(b, raw);
  return b;
}

}  // namespace ppstest
