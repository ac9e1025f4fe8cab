// Re-keying a loaded picture to a color key: the key's pixels become transparent and
// every other pixel that was fully transparent becomes opaque.
#pragma once

#include <cstdint>

#include "engine/gfx/image_record.h"

namespace engine {

// color is a Windows color value. An indexed picture takes the nearest palette entry
// (of `palette`, `paletteCount` red, green, blue entries) as its key and changes alpha
// only when it has an alpha byte; a 32-bit picture gains alpha. kNoColor changes nothing.
void RekeyImage(ImageRecord& image, std::uint32_t color, const std::uint8_t* palette, int paletteCount);

}  // namespace engine
