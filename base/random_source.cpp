/*
 * Supplies the default byte filler built on Next, and one shared source drawing from
 * std::random_device.
 */
#include "base/random_source.h"

#include <random>

bool RandomSource::FillRandomBytes(std::uint8_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(Next());
  return true;
}

namespace {

class CDeviceRandom final : public RandomSource {
 public:
  std::uint32_t Next() override { return device_(); }

 private:
  std::random_device device_;
};

}  // namespace

RandomSource& DeviceRandom() {
  static CDeviceRandom source;
  return source;
}
