// One drawing layer of the canvas: an entry per attached entity, the view test, the
// display list ordered by z, the dirty areas and their merge into the frame's rectangle
// list, the draw list of a frame, coordinate conversion, hit tests and the capture stack.
// The layer draws nothing itself. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/canvas_port.h"
#include "engine/gfx/geometry.h"
#include "engine/layer_content.h"

namespace engine {

struct ViewportRecord {
  std::int32_t halfWidth = 0, halfHeight = 0;
  std::int32_t width = 0, height = 0;
  std::int32_t centreX = 0, centreY = 0;  // the view's centre in world coordinates
  std::int32_t worldWidth = 0, worldHeight = 0;
};

struct LayerEntry {
  std::uint32_t layerId = 0;
  std::uint32_t entityId = 0;
  EntityGeometry snapshot;             // as at the last add or geometry update
  EntityGeometry* geometry = nullptr;  // the entity's live block (not owned)
  int shown = 0;
  int inView = 0;
  int redraw = 0;  // draw in the next frame whatever the dirty areas
  double alpha = 0;
  void* content = nullptr;  // the entity's kind data (not owned)
};

// Pure geometry of the layer rules, exposed for tests.
namespace layer_rules {
// Writes g's screen position for view v; true when g lies in view.
bool TestInView(EntityGeometry& g, const EntityGeometry& view);
// The entity rectangle of the meet tests: one pixel wider and taller than the picture.
ClipRect EntityRect(const EntityGeometry& g);
// Whether the entity (live geometry) meets rectangle d.
bool Meets(const EntityGeometry& g, const ClipRect& d);
// The screen area that a geometry covers; stores a computed radius back.
ClipRect DirtyRectOf(EntityGeometry& g, const ClipRect& layerRect);
// Merges r into the frame's rectangle list.
void MergeRect(std::vector<ClipRect>& list, const ClipRect& r);
// Pixel test of a content at picture coordinates (px, py); 0 outside the picture.
int ContentPixelHit(const ContentView& view, ImageSource* images, std::int32_t px, std::int32_t py);
}  // namespace layer_rules

class SceneLayer {
 public:
  SceneLayer();
  SceneLayer(const SceneLayer&) = delete;
  SceneLayer& operator=(const SceneLayer&) = delete;

  std::uint32_t Add(std::uint32_t entityId, EntityGeometry* geometry, double alpha, int shown, void* content);
  void Update(std::uint32_t layerId, int shown, double alpha);
  void UpdateGeometry(std::uint32_t layerId, int shown, double alpha, EntityGeometry* geometry);
  void Remove(std::uint32_t layerId);
  const LayerEntry* FindEntry(std::uint32_t layerId) const;
  std::uint32_t FindEntity(std::uint32_t layerId) const;
  std::size_t EntryCount() const { return entries_.size(); }

  void SetView(const ViewportRecord& viewport);
  void SetViewCenter(const ViewportRecord& viewport);
  void SetRect(const ClipRect& rect) { rect_ = rect; }
  const EntityGeometry& View() const { return view_; }
  Point ScreenToWorld(std::int32_t x, std::int32_t y) const;
  Point WorldToScreen(std::int32_t x, std::int32_t y) const;
  // 0 when the world rectangle lies wholly outside the view; else converts it to screen
  // coordinates cut to the view and answers 1.
  int ClipToView(ClipRect& rect) const;

  void AddDirty(const EntityGeometry& geometry) { dirty_.push_back(geometry); }
  bool HasDirty() const { return !dirty_.empty(); }
  void MarkForRedraw(std::uint32_t layerId);
  void CollectDirtyRects(std::vector<ClipRect>& list);

  void BuildDrawList(const std::vector<ClipRect>& list);
  void DrawAll();
  void ClearDrawList() { drawList_.clear(); }
  const std::vector<LayerEntry>& DrawList() const { return drawList_; }
  // Layer ids of the display list, drawing order.
  std::vector<std::uint32_t> DisplayOrder() const;

  int SetHitTest(std::uint32_t layerId, std::uint32_t entityIdOrZero);
  void PushCapture(std::uint32_t layerId);
  void RemoveCapture(std::uint32_t layerId);
  std::uint32_t CaptureId() const { return captureId_; }
  std::int32_t HitFloor() const { return hitFloor_; }
  std::uint32_t GetCaptureEntity() const { return FindEntity(captureId_); }
  // Entity id of the hit at a screen point, 0 for none. Pixel-accurate entries ask the
  // reader and the images; without them such entries are never hit.
  std::uint32_t HitTest(std::int32_t x, std::int32_t y, ContentReader* reader, ImageSource* images) const;
  int HitPixel(std::int32_t worldX, std::int32_t worldY, const LayerEntry& entry, ContentReader* reader,
               ImageSource* images) const;

  // Frees the lists' storage (the canvas's teardown).
  void Clear();

 private:
  using DisplayList = std::list<LayerEntry>;
  static std::int32_t NewShown(int argument, int current);
  void Insert(const LayerEntry& entry);
  void Unlink(std::uint32_t layerId);
  void RetestAll();
  void SetInViewBits(EntityGeometry& g, bool inView);
  void ReleaseCaptureOnUpdate(std::uint32_t layerId, int shownArgument);
  void SetCaptureTop();

  std::vector<LayerEntry> drawList_;
  EntityGeometry view_;
  ClipRect rect_;
  std::uint32_t nextId_ = 1;
  std::uint32_t captureId_ = 0;
  std::int32_t hitFloor_ = 0;
  std::map<std::uint32_t, LayerEntry> entries_;
  DisplayList display_;
  std::unordered_map<std::uint32_t, DisplayList::iterator> displayPos_;
  std::vector<EntityGeometry> dirty_;
  std::map<std::uint32_t, std::uint32_t> hitSet_;
  std::vector<std::uint32_t> captureStack_;
};

}  // namespace engine
