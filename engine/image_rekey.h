// Re-keying a loaded picture to a colour key: the key's pixels become transparent and
// every other pixel that was fully transparent becomes opaque.
#pragma once

#include <cstdint>

#include "engine/gfx/image_record.h"

namespace engine {

// colour is a Windows colour value. An indexed picture takes the nearest palette entry
// (of `palette`, `paletteCount` red, green, blue entries) as its key and changes alpha
// only when it has an alpha byte; a 32-bit picture gains alpha. kNoColour changes nothing.
void RekeyImage(ImageRecord& image, std::uint32_t colour, const std::uint8_t* palette, int paletteCount);

}  // namespace engine
