// The one source of random numbers: 32-bit values, or bytes for ids. Real sources draw
// from a generator or the system's entropy; tests pass fixed ones.
#pragma once

#include <cstdint>

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniformly distributed 32-bit value.
  virtual std::uint32_t Next() = 0;
  // n random bytes; false when the source failed. By default the low byte of one Next()
  // per byte; a source of whole byte runs (the system's id generator) overrides it.
  virtual bool FillRandomBytes(std::uint8_t* out, int n);
};

// Values from the standard library's entropy source (std::random_device).
RandomSource& DeviceRandom();
