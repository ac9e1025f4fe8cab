// The facade's buffers: back (the canvas draws into it), overlay (diagnostics over the
// frame) and stretch (a window whose size differs from the logical size). Contexts are
// opaque handles; the GDI implementation is gdi_frame_buffers.h.
#pragma once

#include <vector>

#include "engine/gfx/geometry.h"

namespace engine {

class FrameBuffers {
 public:
  enum Which { kNone, kBack, kOverlay, kStretch };
  virtual ~FrameBuffers() = default;
  virtual void CreateBackBuffers(void* context, int width, int height) = 0;
  virtual void* BackContext() = 0;
  virtual void CreateStretchBuffer(void* context, int width, int height) = 0;
  // Copies the back buffer into the overlay and draws "FCT:%d" and the outlines asked for.
  virtual void DrawOverlay(bool fps, int averageFrameTime, bool outlines, const std::vector<ClipRect>& rects) = 0;
  virtual void Stretch(Which from, int logicalWidth, int logicalHeight, int deviceWidth, int deviceHeight) = 0;
  virtual void Paint(void* context, Which which, int deviceWidth, int deviceHeight) = 0;
  virtual void Destroy() = 0;
};

}  // namespace engine
