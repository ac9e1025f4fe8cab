// Named palettes of up to 256 colors, the nearest-color search, and the table that maps
// an image resource's extension key back to the extension the image kit decodes by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Stored palette (palette files): name[32] zero-terminated, u16 count C, C x 3 bytes
// red, green, blue.
constexpr std::size_t kStoredPaletteHeader = 34;

struct Palette {
  char name[32] = {};
  std::uint8_t colors[256 * 3] = {};  // red, green, blue
  int count = 0;

  // Copies the name (cut to 31 characters), at most 256 entries and the count.
  void Set(const std::uint8_t* entries, int entryCount, const char* paletteName);
  // Fills the palette from a stored palette of `length` bytes. A stored count above 256
  // keeps the first 256 entries. Returns false, changing nothing, when the bytes are
  // null or shorter than the count says.
  bool Load(const std::uint8_t* stored, std::size_t length);
  const std::uint8_t* GetColours() const { return colors; }
  int NearestColour(int red, int green, int blue) const;
  // Windows color value: red in the low byte, then green, then blue.
  int NearestColourOf(std::uint32_t color) const;
};

// Index of the entry nearest to (red, green, blue) by the sum of absolute cubed channel
// differences; the first exact match wins; distances of 1,000,000 or more never win, so
// such colors get index 0.
int NearestColour(const std::uint8_t* entries, int count, int red, int green, int blue);

// The image extension table: ".pps", ".bmp", ".png", ".gif", ".jpg", ".ico", ".tga",
// ".tif", ".mng", ".pcx", ".wbmp", ".wmf".
constexpr int kImageExtensionCount = 12;
const char* ImageExtensionAt(int slot);

// The first extension of the table whose key (the resource key hash passed in) equals
// `key`; "" when none does.
using KeyHashFn = std::uint32_t (*)(const char* text);
std::string ExtensionForKey(std::uint32_t key, KeyHashFn hash);

}  // namespace engine
