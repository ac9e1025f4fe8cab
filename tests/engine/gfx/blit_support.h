// Small targets and images for blitter tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/blitter.h"

namespace blittest {

using Bytes = std::vector<std::uint8_t>;

struct Target {
  int width, height;
  Bytes pixels;
  Target(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {
    for (int i = 0; i < w * h; ++i) Set(i % w, i / w, fill);
  }
  engine::Surface Surface() { return engine::Surface{pixels.data(), width, height}; }
  // Pixel as 0xAARRGGBB (blue in the low byte, as it lies in memory).
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  void Set(int x, int y, std::uint32_t v) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
};

// An image over caller-owned pixels (the record owns nothing here).
struct Image {
  Bytes pixels;
  Bytes palette = Bytes(256 * 3, 0);
  engine::ImageRecord record;
  Image(int w, int h, std::uint32_t flags, int frames = 1) {
    record.width = static_cast<std::uint16_t>(w);
    record.frameHeight = static_cast<std::uint16_t>(h);
    record.frameCount = static_cast<std::uint16_t>(frames);
    record.flags = flags;
    pixels.assign(static_cast<std::size_t>(w) * h * frames * engine::ImageBytesPerPixel(flags), 0);
    record.pixels = pixels.data();
    record.dataSize = static_cast<std::uint32_t>(pixels.size());
    record.colorKey = engine::kNoColor;
    if (engine::IsPalettedImage(flags)) {
      record.palette = palette.data();
      record.paletteCount = 256;
    }
  }
  // 32-bit pixel from 0xAARRGGBB.
  void Set32(int x, int y, std::uint32_t v) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * record.width + x) * 4];
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  void Set8(int x, int y, std::uint8_t index, std::uint8_t alpha = 0) {
    int bpp = engine::ImageBytesPerPixel(record.flags);
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * record.width + x) * bpp];
    p[0] = index;
    if (bpp == 2) p[1] = alpha;
  }
  void SetColor(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    palette[index * 3] = r;
    palette[index * 3 + 1] = g;
    palette[index * 3 + 2] = b;
  }
};

// Geometry of an unrotated picture of size w x h whose top-left corner is at (x, y).
inline engine::BlitGeometry At(int x, int y, int w, int h) {
  engine::BlitGeometry g;
  g.width = w;
  g.height = h;
  g.screenX = x + (w + 1) / 2;
  g.screenY = y + (h + 1) / 2;
  g.x = g.screenX;
  g.y = g.screenY;
  return g;
}

inline int Mix(int x, int y, int w) { return (x * w + y * (255 - w)) >> 8; }

}  // namespace blittest
