/*
 * Converts between the composer's 32-bit surface pixels and rows at the display depth, and
 * implements the back-buffer port over in-memory targets. Frames flow from the surface into the
 * back bitmap through WriteBack, which packs each clipped row. CopyToTarget then copies the dirty
 * rectangles byte for byte into a target of the same depth. ReadTarget goes the other way: it
 * takes a target's bits into the back bitmap and can unpack them into the surface. Create and
 * Destroy replace back_ entirely, and Exists reports which of the two ran last.
 */
#include "engine/back_buffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

// 16 bits take 2 bytes and 24 bits take 3; any other depth takes 4.
int DisplayBytesPerPixel(int bitsPerPixel) {
  if (bitsPerPixel == 16) return 2;
  if (bitsPerPixel == 24) return 3;
  return 4;
}

void PackRow(const std::uint8_t* p, int count, int bitsPerPixel, std::uint8_t* out) {
  if (bitsPerPixel == 16) {
    // Each 32-bit pixel is read in host byte order, and the top 5, 6 and 5 bits of bits 16-23,
    // 8-15 and 0-7 are kept, stored low byte first. For example, 0x00FF8040 packs to 31<<11 |
    // 32<<5 | 8 = 0xFC08.
    for (int i = 0; i < count; ++i, p += 4, out += 2) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      const std::uint16_t w =
          static_cast<std::uint16_t>(((v >> 19) & 0x1F) << 11 | ((v >> 10) & 0x3F) << 5 | ((v >> 3) & 0x1F));
      out[0] = static_cast<std::uint8_t>(w);
      out[1] = static_cast<std::uint8_t>(w >> 8);
    }
  } else if (bitsPerPixel == 24) {
    // The first three bytes of each pixel are kept and the fourth is dropped.
    for (int i = 0; i < count; ++i, p += 4, out += 3) std::memcpy(out, p, 3);
  } else {
    std::memcpy(out, p, std::size_t(count) * 4);
  }
}

void UnpackRow(const std::uint8_t* packed, int count, int bitsPerPixel, std::uint8_t* p) {
  if (bitsPerPixel == 16) {
    for (int i = 0; i < count; ++i, packed += 2, p += 4) {
      const std::uint32_t w = packed[0] | (packed[1] << 8);
      // Shifts only, so the low bits stay 0: 0xFC08 unpacks to 0x00F88040, not the original
      // 0x00FF8040.
      const std::uint32_t v = ((w >> 11) & 0x1F) << 19 | ((w >> 5) & 0x3F) << 10 | (w & 0x1F) << 3;
      std::memcpy(p, &v, 4);
    }
  } else if (bitsPerPixel == 24) {
    for (int i = 0; i < count; ++i, packed += 3, p += 4) {
      std::memcpy(p, packed, 3);
      p[3] = 0;
    }
  } else {
    std::memcpy(p, packed, std::size_t(count) * 4);
  }
}

namespace {

void WriteInto(MemoryTarget& t, const Surface& s, int bitsPerPixel, const ClipRect& r) {
  // Nothing is written when the depths differ or the surface has no pixels.
  if (t.bitsPerPixel != bitsPerPixel || !s.pixels) return;
  const int left = std::max(r.left, 0), top = std::max(r.top, 0);
  // The rectangle is clipped to zero at the top left and, at the bottom right, to the smaller of
  // the target and surface sizes.
  const int right = std::min({r.right, t.width, s.width}), bottom = std::min({r.bottom, t.height, s.height});
  if (right <= left || bottom <= top) return;
  const std::size_t offset = std::size_t(left) * DisplayBytesPerPixel(bitsPerPixel);
  for (int y = top; y < bottom; ++y) {
    PackRow(s.pixels + (std::size_t(y) * s.width + left) * 4, right - left, bitsPerPixel,
            t.bits.data() + y * t.Stride() + offset);
  }
}

}  // namespace

int MemoryBackBuffer::BitsPerPixel(void* context) {
  // A null context counts as 32 bits.
  return context ? static_cast<MemoryTarget*>(context)->bitsPerPixel : 32;
}

bool MemoryBackBuffer::TargetSize(void* target, int& width, int& height) {
  if (!target) return false;
  auto* t = static_cast<MemoryTarget*>(target);
  width = t->width;
  height = t->height;
  // A zero-sized target reports false, although its size is still written out.
  return width > 0 && height > 0;
}

void MemoryBackBuffer::Create(void* context, int width, int height) {
  // Negative sizes become 0, and the new bitmap starts zero-filled.
  back_ = MemoryTarget(std::max(width, 0), std::max(height, 0), BitsPerPixel(context));
  exists_ = true;
}

void MemoryBackBuffer::Destroy() {
  back_ = MemoryTarget();
  exists_ = false;
}

void MemoryBackBuffer::WriteBack(const Surface& surface, int bitsPerPixel, const ClipRect& rect) {
  WriteInto(back_, surface, bitsPerPixel, rect);
}

void MemoryBackBuffer::WriteTarget(void* target, const Surface& surface, int bitsPerPixel) {
  if (target)
    WriteInto(*static_cast<MemoryTarget*>(target), surface, bitsPerPixel, {0, 0, surface.width, surface.height});
}

void MemoryBackBuffer::CopyToTarget(void* target, const ClipRect& r) {
  if (!target) return;
  auto& t = *static_cast<MemoryTarget*>(target);
  if (t.bitsPerPixel != back_.bitsPerPixel) return;
  const int left = std::max({r.left, 0}), top = std::max(r.top, 0);
  const int right = std::min({r.right, t.width, back_.width}), bottom = std::min({r.bottom, t.height, back_.height});
  if (right <= left || bottom <= top) return;
  // Only copies that move at least one row are counted.
  ++copies_;
  const int bpp = DisplayBytesPerPixel(t.bitsPerPixel);
  for (int y = top; y < bottom; ++y) {
    std::memcpy(t.bits.data() + y * t.Stride() + std::size_t(left) * bpp,
                back_.bits.data() + y * back_.Stride() + std::size_t(left) * bpp, std::size_t(right - left) * bpp);
  }
}

void MemoryBackBuffer::ReadTarget(void* target, Surface& surface, int bitsPerPixel, bool readBits) {
  if (!target) return;
  auto& t = *static_cast<MemoryTarget*>(target);
  // The back bitmap takes the target's bits only when size and depth match. The surface is filled
  // only with readBits and a matching depth, clipped to the smaller of the two sizes.
  if (t.width == back_.width && t.height == back_.height && t.bitsPerPixel == back_.bitsPerPixel) back_.bits = t.bits;
  if (!readBits || back_.bitsPerPixel != bitsPerPixel) return;
  const int w = std::min(back_.width, surface.width), h = std::min(back_.height, surface.height);
  for (int y = 0; y < h; ++y) {
    UnpackRow(back_.bits.data() + y * back_.Stride(), w, bitsPerPixel,
              surface.pixels + std::size_t(y) * surface.width * 4);
  }
}

}  // namespace engine
