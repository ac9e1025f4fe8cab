// The facade's frame buffers as GDI memory contexts: back and overlay of the logical
// size, stretch of the device size (halftone stretching).
#pragma once

#include <windows.h>

#include "engine/frame_buffers.h"

namespace engine {

class GdiFrameBuffers : public FrameBuffers {
 public:
  GdiFrameBuffers() = default;
  ~GdiFrameBuffers() override;
  GdiFrameBuffers(const GdiFrameBuffers&) = delete;
  GdiFrameBuffers& operator=(const GdiFrameBuffers&) = delete;

  void CreateBackBuffers(void* context, int width, int height) override;
  void* BackContext() override { return back_.dc; }
  void CreateStretchBuffer(void* context, int width, int height) override;
  void DrawOverlay(bool fps, int averageFrameTime, bool outlines, const std::vector<ClipRect>& rects) override;
  void Stretch(Which from, int logicalWidth, int logicalHeight, int deviceWidth, int deviceHeight) override;
  void Paint(void* context, Which which, int deviceWidth, int deviceHeight) override;
  // Back and overlay buffers; the stretch buffer and the pen go with the object.
  void Destroy() override;

 private:
  struct Buffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ replaced = nullptr;
    int width = 0, height = 0;
    void Create(HDC like, int w, int h);
    void Free();
  };
  HDC ContextOf(Which which) const;

  Buffer back_, overlay_, stretch_;
  HPEN pen_ = nullptr;
  HGDIOBJ replacedPen_ = nullptr;
};

}  // namespace engine
