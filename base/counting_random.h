// A random source that counts: Next answers first, first + step, first + 2 step, ... and
// bytes are the low bytes of successive values (from first 0xA0 the ids of a table read
// a0a1a2...). For tests and for tools whose records must repeat; a byte draw can be made
// to fail.
#pragma once

#include <cstdint>

#include "base/random_source.h"

class CCountingRandom : public RandomSource {
 public:
  explicit CCountingRandom(std::uint32_t first = 0, std::uint32_t step = 1) : next(first), step(step) {}
  std::uint32_t Next() override {
    ++draws;
    const std::uint32_t value = next;
    next += step;
    return value;
  }
  bool FillRandomBytes(std::uint8_t* out, int n) override {
    ++byteDraws;
    return RandomSource::FillRandomBytes(out, n) && !failBytes;
  }

  std::uint32_t next, step;
  int draws = 0;      // values drawn (a byte is one value)
  int byteDraws = 0;  // FillRandomBytes calls
  bool failBytes = false;
};
