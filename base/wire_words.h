// A 32-bit word of a wire record at a byte offset. Records are packed, so the word may be
// unaligned; the wire and every host we build for are little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline int32_t WordAt(const uint8_t* bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes + at, 4);
  return v;
}
