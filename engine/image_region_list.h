// A list of image regions in tracked memory (the button frames' looks), as the facade
// hands it to scripts and scenes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/image_region.h"

namespace engine {

struct ImageRegionList {
  ImageRegion* items = nullptr;
  std::int32_t count = 0, capacity = 0;
  std::int32_t word = 0;
};

// The regions of a list in order; none for a null list.
std::vector<ImageRegion> RegionsOf(const ImageRegionList* list);

}  // namespace engine
