// Where the canvas's frames go: a back bitmap of the display's depth that the composed
// surface is written into, and a target device context that dirty rectangles are copied
// to. Device contexts pass as opaque handles. The GDI implementation is Windows-only; the
// memory one serves off-screen rendering and tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/gfx/surface.h"

namespace engine {

class BackBufferPort {
 public:
  virtual ~BackBufferPort() = default;
  // Bits per pixel of the display behind a context.
  virtual int BitsPerPixel(void* context) = 0;
  // Size of the bitmap selected in the target; false when it has none.
  virtual bool TargetSize(void* target, int& width, int& height) = 0;
  // Replaces the back bitmap with one compatible with the context.
  virtual void Create(void* context, int width, int height) = 0;
  virtual bool Exists() const = 0;
  virtual void Destroy() = 0;
  // A rectangle of the surface into the same place of the back bitmap, converted to the
  // display depth.
  virtual void WriteBack(const Surface& surface, int bitsPerPixel, const ClipRect& rect) = 0;
  // The surface straight into the bitmap selected in the target.
  virtual void WriteTarget(void* target, const Surface& surface, int bitsPerPixel) = 0;
  // A rectangle of the back bitmap to the same place in the target.
  virtual void CopyToTarget(void* target, const ClipRect& rect) = 0;
  // The target's picture into the back bitmap; with readBits also into the surface.
  virtual void ReadTarget(void* target, Surface& surface, int bitsPerPixel, bool readBits) = 0;
};

// Display pixels of a row: 16 bits as 5-6-5, 24 bits as blue, green, red, anything else
// as the 32-bit pixels. Unpacking a 16-bit row shifts only (alpha 0).
int DisplayBytesPerPixel(int bitsPerPixel);
void PackRow(const std::uint8_t* pixels, int count, int bitsPerPixel, std::uint8_t* out);
void UnpackRow(const std::uint8_t* packed, int count, int bitsPerPixel, std::uint8_t* pixels);

// An off-screen target: a bitmap of the given depth, rows packed without padding.
struct MemoryTarget {
  int width = 0, height = 0, bitsPerPixel = 32;
  std::vector<std::uint8_t> bits;
  MemoryTarget() = default;
  MemoryTarget(int w, int h, int bpp)
      : width(w), height(h), bitsPerPixel(bpp), bits(std::size_t(w) * h * DisplayBytesPerPixel(bpp)) {}
  std::size_t Stride() const { return std::size_t(width) * DisplayBytesPerPixel(bitsPerPixel); }
};

// Back buffer whose contexts are MemoryTarget pointers.
class MemoryBackBuffer : public BackBufferPort {
 public:
  int BitsPerPixel(void* context) override;
  bool TargetSize(void* target, int& width, int& height) override;
  void Create(void* context, int width, int height) override;
  bool Exists() const override { return exists_; }
  void Destroy() override;
  void WriteBack(const Surface& surface, int bitsPerPixel, const ClipRect& rect) override;
  void WriteTarget(void* target, const Surface& surface, int bitsPerPixel) override;
  void CopyToTarget(void* target, const ClipRect& rect) override;
  void ReadTarget(void* target, Surface& surface, int bitsPerPixel, bool readBits) override;
  const MemoryTarget& Back() const { return back_; }
  int CopyCount() const { return copies_; }

 private:
  MemoryTarget back_;
  bool exists_ = false;
  int copies_ = 0;
};

}  // namespace engine
