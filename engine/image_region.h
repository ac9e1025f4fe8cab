// One frame of an image resource: the image's id, the frame's rectangle in it and its
// pixels (owned by the resource). imageId 0 is no image.
#pragma once

#include <cstdint>

namespace engine {

struct ImageRegion {
  std::uint32_t imageId = 0;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  const std::uint8_t* pixels = nullptr;
};

}  // namespace engine
