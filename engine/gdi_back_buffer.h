// The canvas's back buffer as a GDI memory context with a bitmap compatible with the
// target; the composed surface is written into it as a DIB of the display's depth and
// dirty rectangles are copied out with BitBlt.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "engine/back_buffer.h"

namespace engine {

class GdiBackBuffer : public BackBufferPort {
 public:
  GdiBackBuffer() = default;
  ~GdiBackBuffer() override { Destroy(); }
  GdiBackBuffer(const GdiBackBuffer&) = delete;
  GdiBackBuffer& operator=(const GdiBackBuffer&) = delete;

  int BitsPerPixel(void* context) override;
  bool TargetSize(void* target, int& width, int& height) override;
  void Create(void* context, int width, int height) override;
  bool Exists() const override { return dc_ != nullptr; }
  void Destroy() override;
  void WriteBack(const Surface& surface, int bitsPerPixel, const ClipRect& rect) override;
  void WriteTarget(void* target, const Surface& surface, int bitsPerPixel) override;
  void CopyToTarget(void* target, const ClipRect& rect) override;
  void ReadTarget(void* target, Surface& surface, int bitsPerPixel, bool readBits) override;
  HDC Context() const { return dc_; }

 private:
  void WriteTo(HDC dc, const Surface& surface, int bitsPerPixel, const ClipRect& rect);

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ replaced_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> packed_;
};

}  // namespace engine
