// Pictures of the image kit's formats into the engine's image records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gfx/image_record.h"

namespace engine {

class GameLog;

// The kit's format code for an extension (exact lower-case text: ".bmp" 1, ".gif" 2,
// ".jpg" 3, ".png" 4, ".ico" 5, ".tif" 6, ".tga" 7, ".pcx" 8, ".wbmp" 9, ".wmf" 10,
// ".mng" 17); 0 for any other.
int ImageFormatForExtension(const std::string& extension);

// Decodes `length` bytes into `image`, which holds the resource id, the color key
// (0xFF00FF unless set) and IMG_KEYED. Returns false, leaving the pixels empty, when the
// extension is not the kit's or the bytes do not decode.
bool DecodeImageMemory(const std::uint8_t* bytes, std::size_t length, const std::string& extension, ImageRecord& image);
// Reads the whole file, then DecodeImageMemory.
bool DecodeImageFile(std::string path, const std::string& extension, ImageRecord& image, GameLog& log);

}  // namespace engine
