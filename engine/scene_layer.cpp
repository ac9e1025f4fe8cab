/*
 * Keeps the per-entity records of one canvas layer and derives from them what a frame must redraw
 * and what a pointer hits. Add, Update, UpdateGeometry and Remove keep three structures in step:
 * entries_ keyed by layer id, the z-ordered display_ list with displayPos_ iterators into it, and
 * dirty_, the geometries whose screen areas need repainting. For a frame, CollectDirtyRects turns
 * dirty_ into merged rectangles, then BuildDrawList or DrawAll copies display nodes into
 * drawList_, which the caller clears. Hit tests walk hitSet_ above a z floor set by the top of the
 * capture stack.
 */
#include "engine/scene_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry_functions.h"
#include "engine/shared_helpers.h"

namespace engine {

using layer_rules::Meets;
using layer_rules::TestInView;

namespace {

// Rounds half a size up in 64 bits, so INT32_MAX cannot overflow: 5 gives 3, 4 gives 2, -3 gives
// -1.
std::int32_t Half(std::int32_t size) { return static_cast<std::int32_t>((std::int64_t{size} + 1) / 2); }

// Clamps a 64-bit coordinate sum back into int32, so conversions far from the view saturate at the
// limits instead of wrapping.
std::int32_t Sat(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// z - 1 with wrap-around: the floor of a capture is compared unsigned.
std::int32_t FloorBelow(std::int32_t z) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(z) - 1u); }

}  // namespace

SceneLayer::SceneLayer() = default;

// Only 1 and 0 change the shown state; any other argument keeps the current value.
std::int32_t SceneLayer::NewShown(int argument, int current) {
  if (argument == 1) return 1;
  if (argument == 0) return 0;
  return current;
}

// Writes the view-test result into the entity's live flag word, not into the entry's snapshot.
void SceneLayer::SetInViewBits(EntityGeometry& g, bool inView) {
  if (inView) {
    g.flags |= GEO_IN_VIEW;
  } else {
    g.flags &= ~GEO_IN_VIEW;
  }
}

void SceneLayer::Insert(const LayerEntry& entry) {
  // Entries without content, with alpha not above zero (NaN included) or without geometry never
  // enter the display list. They stay in entries_, and HitTest still considers them when shown and
  // in view.
  if (!entry.content || !(entry.alpha > 0) || !entry.geometry) return;
  const std::int32_t z = entry.geometry->z;
  // Finds the first node that sorts after the new one, by z and then by entity id. Inserting
  // before it keeps the list ordered: nodes (z 3), (z 5, id 4), (z 5, id 9) take a new (z 5, id 7)
  // before id 9. A node equal in both keys goes after the existing ones.
  auto at = std::find_if(display_.begin(), display_.end(), [&](const LayerEntry& node) {
    const std::int32_t nz = node.geometry->z;
    return nz > z || (nz == z && node.entityId > entry.entityId);
  });
  // std::list iterators survive other inserts and erases, so displayPos_ can keep them for Unlink.
  // The list holds a copy of the entry, so later changes in entries_ reach it only through a new
  // Insert.
  displayPos_[entry.layerId] = display_.insert(at, entry);
}

// Does nothing for an id without a display node, so callers may unlink entries that Insert
// refused.
void SceneLayer::Unlink(std::uint32_t layerId) {
  auto it = displayPos_.find(layerId);
  if (it == displayPos_.end()) return;
  display_.erase(it->second);
  displayPos_.erase(it);
}

// Returns 0 without a geometry; otherwise the id comes from a counter that starts at 1.
std::uint32_t SceneLayer::Add(std::uint32_t entityId, EntityGeometry* geometry, double alpha, int shown,
                              void* content) {
  if (!geometry) return 0;
  LayerEntry entry;
  entry.layerId = nextId_++;
  entry.entityId = entityId;
  entry.geometry = geometry;
  entry.shown = shown;
  entry.alpha = alpha;
  entry.content = content;
  // The view test also writes the screen position into the live geometry, so it has to run before
  // the snapshot copy.
  const bool in = TestInView(*geometry, view_);
  entry.inView = in ? 1 : 0;
  SetInViewBits(*geometry, in);
  entry.snapshot = *geometry;
  entries_[entry.layerId] = entry;
  // Only an entry both shown and in view is inserted and dirtied; its snapshot is the area the
  // next frame repaints.
  if (in && shown) {
    Insert(entry);
    dirty_.push_back(entry.snapshot);
  }
  return entry.layerId;
}

void SceneLayer::Update(std::uint32_t layerId, int shown, double alpha) {
  auto it = entries_.find(layerId);
  if (it == entries_.end()) return;
  LayerEntry& e = it->second;
  const int newShown = NewShown(shown, e.shown);
  // The area last committed, the snapshot, needs repainting when the entry is in view and either
  // was shown or becomes shown. A hidden entry that stays hidden adds nothing.
  if (e.inView && (e.shown || newShown)) dirty_.push_back(e.snapshot);
  // Unlink followed by Insert refreshes the node's copied alpha and shown state. It also re-sorts
  // the node by the live geometry's current z.
  if (e.shown && e.inView) Unlink(layerId);
  e.shown = newShown;
  e.alpha = alpha;
  if (e.inView && e.shown) Insert(e);
  // The raw argument goes on, so only an explicit 0 releases capture.
  ReleaseCaptureOnUpdate(layerId, shown);
}

void SceneLayer::UpdateGeometry(std::uint32_t layerId, int shown, double alpha, EntityGeometry* geometry) {
  auto it = entries_.find(layerId);
  // Without a geometry the entry is left untouched.
  if (it == entries_.end() || !geometry) return;
  LayerEntry& e = it->second;
  const bool in = TestInView(*geometry, view_);
  const int newShown = NewShown(shown, e.shown);
  // Repaints where the entry was drawn (its old snapshot) and where it will be drawn (the new
  // geometry). Each area is added only when drawing actually happens there.
  if (e.inView && e.shown) dirty_.push_back(e.snapshot);
  if (in && newShown) dirty_.push_back(*geometry);
  if (e.shown && e.inView) Unlink(layerId);
  e.shown = newShown;
  e.inView = in ? 1 : 0;
  SetInViewBits(*geometry, in);
  e.geometry = geometry;
  e.snapshot = *geometry;
  e.alpha = alpha;
  if (e.inView && e.shown) Insert(e);
  ReleaseCaptureOnUpdate(layerId, shown);
}

// Acts only for the current capture holder. An explicit hide (argument 0) pops it from the capture
// stack. Any other argument keeps it as holder.
void SceneLayer::ReleaseCaptureOnUpdate(std::uint32_t layerId, int shownArgument) {
  if (captureId_ != layerId) return;
  if (shownArgument == 0) {
    RemoveCapture(layerId);
    return;
  }
  // The floor follows the holder's z, as a fresh capture sets it.
  hitFloor_ = FloorBelow(entries_.at(layerId).geometry->z);
}

void SceneLayer::Remove(std::uint32_t layerId) {
  auto it = entries_.find(layerId);
  if (it == entries_.end()) return;
  LayerEntry& e = it->second;
  if (e.shown && e.inView) {
    // Where it was committed and where it was last drawn: both must be repainted.
    dirty_.push_back(e.snapshot);
    dirty_.push_back(*e.geometry);
    Unlink(layerId);
  }
  // Removal also drops the id from hit testing and from the capture stack, so neither keeps an id
  // that entries_ no longer knows.
  entries_.erase(it);
  hitSet_.erase(layerId);
  RemoveCapture(layerId);
}

// The pointer points into entries_, a std::map, so it stays valid until that id is removed or
// Clear runs.
const LayerEntry* SceneLayer::FindEntry(std::uint32_t layerId) const {
  auto it = entries_.find(layerId);
  return it == entries_.end() ? nullptr : &it->second;
}

// 0 stands for no entry, so an entity id of 0 cannot be told apart from a missing entry.
std::uint32_t SceneLayer::FindEntity(std::uint32_t layerId) const {
  const LayerEntry* e = FindEntry(layerId);
  return e ? e->entityId : 0;
}

// The screen centre is the half size, and the radius is the half diagonal rounded to nearest: half
// sizes 300 and 400 give 500. A zero or negative half size gives radius 0.
void SceneLayer::SetView(const ViewportRecord& v) {
  view_.angle = 0;
  view_.screenX = v.halfWidth;
  view_.screenY = v.halfHeight;
  view_.width = v.width;
  view_.height = v.height;
  const double hw = v.halfWidth, hh = v.halfHeight;
  view_.radius =
      (v.halfWidth > 0 && v.halfHeight > 0) ? static_cast<std::int32_t>(std::sqrt(hw * hw + hh * hh) + 0.5) : 0;
  SetViewCenter(v);
}

// Moving the centre rebuilds the display list and dirty_ from scratch through RetestAll.
void SceneLayer::SetViewCenter(const ViewportRecord& v) {
  view_.x = v.centreX;
  view_.y = v.centreY;
  RetestAll();
}

void SceneLayer::RetestAll() {
  // Pending dirty areas are dropped. Every in-view geometry, shown or not, is dirtied again below,
  // and entries out of view keep their old snapshot.
  display_.clear();
  displayPos_.clear();
  dirty_.clear();
  for (auto& [id, e] : entries_) {
    const bool in = TestInView(*e.geometry, view_);
    SetInViewBits(*e.geometry, in);
    e.inView = in ? 1 : 0;
    if (!in) continue;
    e.snapshot = *e.geometry;
    if (e.shown) Insert(e);
    dirty_.push_back(*e.geometry);
  }
}

// The view centre sits at screen (screenX, screenY). Example: centre (1000,500), screen centre
// (400,300) and screen point (10,20) give world (610,220).
Point SceneLayer::ScreenToWorld(std::int32_t x, std::int32_t y) const {
  return {Sat(std::int64_t{view_.x} + x - view_.screenX), Sat(std::int64_t{view_.y} + y - view_.screenY)};
}

Point SceneLayer::WorldToScreen(std::int32_t x, std::int32_t y) const {
  return {Sat(std::int64_t{view_.screenX} + x - view_.x), Sat(std::int64_t{view_.screenY} + y - view_.y)};
}

int SceneLayer::ClipToView(ClipRect& r) const {
  const std::int64_t hw = view_.screenX, hh = view_.screenY;
  // Rejects against the world box of half sizes around the centre, with inclusive edges: a
  // rectangle that touches the edge still passes.
  if (r.right < view_.x - hw || r.left > view_.x + hw || r.top > view_.y + hh || r.bottom < view_.y - hh) return 0;
  const Point lt = WorldToScreen(r.left, r.top), rb = WorldToScreen(r.right, r.bottom);
  // Left and top are raised to at least 0, and right and bottom lowered to at most the view size.
  r = {std::max(lt.x, 0), std::max(lt.y, 0), std::min(rb.x, view_.width), std::min(rb.y, view_.height)};
  return 1;
}

// Sets the flag on the display node's copy, not in entries_. An id outside the display list is
// ignored, and a later Unlink and Insert discard the flag.
void SceneLayer::MarkForRedraw(std::uint32_t layerId) {
  auto it = displayPos_.find(layerId);
  if (it != displayPos_.end()) it->second->redraw = 1;
}

void SceneLayer::CollectDirtyRects(std::vector<ClipRect>& list) {
  // DirtyRectOf may store a computed radius into each queued geometry, so the loop takes them
  // non-const; the queue is emptied afterwards.
  for (EntityGeometry& g : dirty_) layer_rules::MergeRect(list, layer_rules::DirtyRectOf(g, rect_));
  dirty_.clear();
}

void SceneLayer::BuildDrawList(const std::vector<ClipRect>& list) {
  // Appends to drawList_ without clearing it. Flagged nodes go in unconditionally and lose their
  // flag; the others must meet at least one dirty rectangle, tested with live geometry.
  for (LayerEntry& node : display_) {
    if (node.redraw) {
      node.redraw = 0;
      drawList_.push_back(node);
      continue;
    }
    const EntityGeometry& g = *node.geometry;
    if (std::any_of(list.begin(), list.end(), [&](const ClipRect& d) { return Meets(g, d); })) {
      drawList_.push_back(node);
    }
  }
}

void SceneLayer::DrawAll() {
  // Copies every display node in drawing order and clears each node's redraw flag.
  for (LayerEntry& node : display_) {
    node.redraw = 0;
    drawList_.push_back(node);
  }
}

std::vector<std::uint32_t> SceneLayer::DisplayOrder() const {
  std::vector<std::uint32_t> ids;
  for (const LayerEntry& node : display_) ids.push_back(node.layerId);
  return ids;
}

int SceneLayer::SetHitTest(std::uint32_t layerId, std::uint32_t entityIdOrZero) {
  // 0 removes the id from hit testing. If that id holds capture, it also resets capture and floor
  // to none, leaving captureStack_ as it is.
  if (entityIdOrZero == 0) {
    hitSet_.erase(layerId);
    if (captureId_ == layerId) {
      captureId_ = 0;
      hitFloor_ = 0;
    }
    return 1;
  }
  const LayerEntry* e = FindEntry(layerId);
  if (!e) return 0;
  // Any nonzero argument enables hit testing. The stored value is the entry's own entity id, not
  // the argument.
  hitSet_[layerId] = e->entityId;
  return 1;
}

void SceneLayer::PushCapture(std::uint32_t layerId) {
  // 0 clears the whole stack and resets capture.
  if (layerId == 0) {
    captureStack_.clear();
    captureId_ = 0;
    hitFloor_ = 0;
    return;
  }
  if (layerId == captureId_) return;
  const LayerEntry* e = FindEntry(layerId);
  if (!e) return;
  // Pushing an id that is already stacked moves it to the top, so each id appears at most once.
  captureStack_.erase(std::remove(captureStack_.begin(), captureStack_.end(), layerId), captureStack_.end());
  captureStack_.push_back(layerId);
  captureId_ = layerId;
  // A holder at z 10 gives floor 9, so only entries with z of 10 or more, compared unsigned, can
  // be hit. The holder itself is included.
  hitFloor_ = FloorBelow(e->geometry->z);
}

void SceneLayer::RemoveCapture(std::uint32_t layerId) {
  auto it = std::find(captureStack_.begin(), captureStack_.end(), layerId);
  if (it == captureStack_.end()) return;
  // Only removing the top changes the holder; removing a lower id just drops it.
  const bool wasTop = std::next(it) == captureStack_.end();
  captureStack_.erase(it);
  if (wasTop) SetCaptureTop();
}

void SceneLayer::SetCaptureTop() {
  // When the new top id has no entry any more, capture falls to none, not to the next id down.
  const LayerEntry* top = captureStack_.empty() ? nullptr : FindEntry(captureStack_.back());
  captureId_ = top ? top->layerId : 0;
  hitFloor_ = top ? FloorBelow(top->geometry->z) : 0;
}

std::uint32_t SceneLayer::HitTest(std::int32_t x, std::int32_t y, ContentReader* reader, ImageSource* images) const {
  const Point world = ScreenToWorld(x, y);
  // An entry needs z strictly above the floor, compared unsigned. The highest z wins; on equal z
  // the first in hitSet_ order, the lowest layer id, stays. With no capture the floor is 0, so an
  // entry at z 0 is never hit.
  std::uint32_t best = static_cast<std::uint32_t>(hitFloor_);
  std::uint32_t result = 0;
  for (const auto& [id, entityId] : hitSet_) {
    const LayerEntry* e = FindEntry(id);
    if (!e || !e->shown || !e->inView) continue;
    const EntityGeometry& g = *e->geometry;
    PointD p{double(world.x), double(world.y)};
    // A rotated entry's world point is turned using the entity's centre and angle; the box test
    // below then uses unrotated bounds.
    if (g.angle != 0) p = RotatePointExact(p.x, p.y, g.x, g.y, g.angle, 0);
    const double hw = Half(g.width), hh = Half(g.height);
    // Box edges are exclusive: width 10 centred at x 100 gives hw 5, so only 95 < x < 105 passes.
    if (!(g.x - hw < p.x && p.x < g.x + hw && g.y - hh < p.y && p.y < g.y + hh)) continue;
    const std::uint32_t z = static_cast<std::uint32_t>(g.z);
    if (z <= best) continue;
    // The pixel test runs only when the entry would otherwise win.
    if ((g.flags & GEO_PIXEL_HIT) && !HitPixel(world.x, world.y, *e, reader, images)) continue;
    result = entityId;
    best = z;
  }
  return result;
}

int SceneLayer::HitPixel(std::int32_t worldX, std::int32_t worldY, const LayerEntry& entry, ContentReader* reader,
                         ImageSource* images) const {
  if (!entry.content || !reader) return 0;
  const EntityGeometry& g = *entry.geometry;
  const Point p = RotatePoint(worldX, worldY, g.x, g.y, g.angle, 0);
  ContentView view;
  if (!reader->Describe(entry.content, 0, view)) return 0;
  // Shifts the point to picture coordinates with the top left at 0: centre x 100 and width 10 give
  // px 5 for point x 100.
  const std::int64_t px = std::int64_t{p.x} + Half(g.width) - g.x;
  const std::int64_t py = std::int64_t{p.y} + Half(g.height) - g.y;
  // Points left of or above the picture, or beyond int32, miss.
  if (px < 0 || py < 0 || px > INT32_MAX || py > INT32_MAX) return 0;
  return layer_rules::ContentPixelHit(view, images, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
}

void SceneLayer::Clear() {
  // Leaves nextId_, the view and rect_ unchanged, so ids continue from where they were.
  FreeRecordVector(drawList_);
  FreeRecordVector(dirty_);
  FreeRecordVector(captureStack_);
  entries_.clear();
  display_.clear();
  displayPos_.clear();
  hitSet_.clear();
  captureId_ = 0;
  hitFloor_ = 0;
}

}  // namespace engine
