// What entities and the kernel need of the Canvas: entries in its five layers, their hit
// tests, the capture stack of layer 4, coordinate conversion and the frame render. The
// drawing Canvas implements it; tests use a recording fake.
#pragma once

#include <cstdint>

namespace engine {

struct EntityGeometry;

struct Point {
  int x = 0, y = 0;
};

class CanvasPort {
 public:
  virtual ~CanvasPort() = default;

  // Renderer node (layer id) of a new entry, 0 when refused. The layer may write the
  // screen position and the in-view flags into *geometry.
  virtual std::uint32_t AddEntry(int layer, std::uint32_t entityId, EntityGeometry* geometry, double alpha, int shown,
                                 void* content) = 0;
  virtual void UpdateEntry(int layer, std::uint32_t node, int shown, double alpha) = 0;
  virtual void UpdateEntryGeometry(int layer, std::uint32_t node, int shown, double alpha,
                                   EntityGeometry* geometry) = 0;
  virtual void RemoveEntry(int layer, std::uint32_t node) = 0;
  // entityIdOrZero 0 takes the node out of the hit-test set; answers 1 or 0.
  virtual int SetEntryHitTest(int layer, std::uint32_t node, std::uint32_t entityIdOrZero) = 0;
  // The entity id that owns the node in that layer, 0 when none.
  virtual std::uint32_t FindEntity(int layer, std::uint32_t node) = 0;
  virtual Point ScreenToWorld(int layer, int x, int y) = 0;

  // Capture stack of layer 4.
  virtual void SetCapture(std::uint32_t node) = 0;
  virtual void ReleaseCapture(std::uint32_t node) = 0;
  virtual std::uint32_t GetCaptureEntity() = 0;

  // Draws the frame for time `now` into target; negative when nothing needed drawing.
  virtual int Render(std::uint32_t now, void* target) = 0;
  virtual void FreeBuffers() = 0;

  // The time of the frame being or last drawn (0 before the first).
  virtual std::uint32_t CurrentFrameTime() const { return 0; }
  // An area (world coordinates of the layer) whose content changed without the entry
  // moving: when it touches the view it is redrawn together with the entry.
  virtual void RefreshArea(int layer, std::uint32_t node, int left, int top, int right, int bottom) {
    (void)layer, (void)node, (void)left, (void)top, (void)right, (void)bottom;
  }
};

}  // namespace engine
