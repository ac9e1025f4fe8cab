// Reads a fuzzer's input as a stream of operation codes and numbers; past the end every
// read gives 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine_test {

struct FuzzReader {
  const std::uint8_t* p;
  std::size_t n;
  std::uint32_t Byte() { return n ? (--n, *p++) : 0; }
  std::int32_t Word() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // Mostly small values (near the origin), sometimes any 32-bit value.
  std::int32_t Number() { return (Byte() & 7) == 0 ? Word() : static_cast<std::int32_t>(Byte()) - 40; }
};

}  // namespace engine_test
