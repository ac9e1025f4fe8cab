/*
 * Fills fixed 256-entry palettes from raw entries or from stored palette bytes, finds the entry
 * nearest a color, and maps an extension key back to its extension by hashing each table entry in
 * order. The Palette methods forward to the free NearestColour over their own colors and count.
 */
#include "engine/gfx/palette.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Slots of 6 bytes, each one zero-terminated extension.
constexpr char kImageExtensions[kImageExtensionCount][6] = {".pps", ".bmp", ".png", ".gif", ".jpg",  ".ico",
                                                            ".tga", ".tif", ".mng", ".pcx", ".wbmp", ".wmf"};

std::int32_t AbsCube(int d) {
  // A channel difference is at most 255, so its cube of about 16.6 million, and the sum of three,
  // fit in 32 bits.
  std::int32_t c = d * d * d;
  return c < 0 ? -c : c;
}

}  // namespace

void Palette::Set(const std::uint8_t* entries, int entryCount, const char* paletteName) {
  // Clearing the whole name first keeps it zero-terminated after strncpy stops at 31 characters.
  std::memset(name, 0, sizeof name);
  if (paletteName) std::strncpy(name, paletteName, sizeof name - 1);
  // Entries past the new count keep their earlier values; a null `entries` still sets the count.
  count = std::clamp(entryCount, 0, 256);
  if (entries && count > 0) std::memcpy(colors, entries, static_cast<std::size_t>(count) * 3);
}

bool Palette::Load(const std::uint8_t* stored, std::size_t length) {
  if (!stored || length < kStoredPaletteHeader) return false;
  // The count is little-endian in the two bytes right after the 32-byte name.
  int stored_count = stored[32] | (stored[33] << 8);
  int kept = std::min(stored_count, 256);
  // Only the kept entries must be present: a stored count of 300 needs just 768 color bytes.
  if (length - kStoredPaletteHeader < static_cast<std::size_t>(kept) * 3) return false;
  std::memcpy(name, stored, sizeof name);
  name[sizeof name - 1] = 0;
  count = kept;
  std::memcpy(colors, stored + kStoredPaletteHeader, static_cast<std::size_t>(kept) * 3);
  return true;
}

int Palette::NearestColour(int red, int green, int blue) const {
  return engine::NearestColour(colors, count, red, green, blue);
}

int Palette::NearestColourOf(std::uint32_t color) const {
  return NearestColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int NearestColour(const std::uint8_t* entries, int count, int red, int green, int blue) {
  std::int32_t best_distance = 1000000;
  int best = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = entries + i * 3;
    std::int32_t distance = AbsCube(blue - e[2]) + AbsCube(green - e[1]) + AbsCube(red - e[0]);
    if (distance == 0) return i;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

const char* ImageExtensionAt(int slot) {
  // A slot outside the table gives an empty string.
  return slot >= 0 && slot < kImageExtensionCount ? kImageExtensions[slot] : "";
}

std::string ExtensionForKey(std::uint32_t key, KeyHashFn hash) {
  // Every extension is hashed in turn until one matches.
  for (const char* extension : kImageExtensions) {
    if (hash(extension) == key) return extension;
  }
  return std::string();
}

}  // namespace engine
