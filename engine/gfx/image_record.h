// ImageRecord: the decoded form of every picture, from a "pps" file or the image kit.
// Pixel layouts, frames one under the other in one tall strip, rows top first:
//   8-bit without IMG_ALPHA: 1 byte a pixel, the palette index;
//   8-bit with IMG_ALPHA: 2 bytes, index then alpha;
//   32-bit: 4 bytes, blue, green, red, alpha.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

enum ImageFlags : std::uint32_t {
  IMG_KEYED = 1,           // the color key is in force
  IMG_GLOBAL_PALETTE = 2,  // 8-bit, palette is a named global palette
  IMG_INLINE_PALETTE = 4,  // 8-bit with its own palette
  IMG_ALPHA = 8,           // pixels carry alpha
  IMG_DURATIONS = 0x10,    // one duration per frame
  IMG_TRAILER = 0x20,      // the file ends with the trailer word
};

// Owned arrays come from new[] and are released by FreeImageRecord; the record itself is
// plain data so that it can be passed around and kept by the resource store.
struct ImageRecord {
  std::uint32_t resourceId = 0;
  std::uint16_t width = 0;
  std::uint16_t frameHeight = 0;
  std::uint8_t* pixels = nullptr;  // owned
  std::uint32_t dataSize = 0;      // bytes of pixels
  std::uint32_t colorKey = 0;
  std::uint16_t frameCount = 0;
  std::uint32_t flags = 0;
  // Red, green, blue entries. Whoever fills it makes it address 256 entries, since the
  // blitter indexes it with any byte. Inline palettes point into ownedPalette; a global
  // palette is resolved by the loader from paletteName and is not owned.
  const std::uint8_t* palette = nullptr;
  std::uint8_t* ownedPalette = nullptr;  // owned
  std::uint16_t paletteCount = 0;
  char paletteName[32] = {};           // IMG_GLOBAL_PALETTE: the name to resolve
  std::uint32_t* durations = nullptr;  // owned, one per frame, milliseconds
  std::uint16_t trailerHigh = 0;
  std::uint16_t trailerLow = 0;
};

constexpr bool IsPalettedImage(std::uint32_t flags) { return (flags & (IMG_GLOBAL_PALETTE | IMG_INLINE_PALETTE)) != 0; }

// Bytes a pixel of the decoded buffer: 1 or 2 for 8-bit images, 4 for 32-bit ones.
constexpr int ImageBytesPerPixel(std::uint32_t flags) {
  return IsPalettedImage(flags) ? ((flags & IMG_ALPHA) ? 2 : 1) : 4;
}

// Frees the durations, the own palette and the pixels, then zeroes the record. A null
// record is ignored.
void FreeImageRecord(ImageRecord* record);

}  // namespace engine
