/*
 * Implements the scene-graph node. Each Entity keeps its geometry, alpha and visibility locally,
 * and holds a canvas entry (layer and node) once AddToLayer places it. Transform operations change
 * the local geometry and raise the dirty mark only when something really changed. They then repeat
 * the same operation on each child whose link carries the matching flag and, with LINK_NODE_CHECK,
 * whose recorded node the canvas still maps to the child's id. Commit pushes the state to the
 * canvas and then commits the LINK_COMMIT children. AttachChild, DetachChild and Teardown keep
 * parent pointers and child links in step on both sides.
 */
#include "engine/entity.h"

#include <cmath>
#include <cstdint>

#include "engine/engine_message.h"

namespace engine {

// `owns` is the flag stored by SetKindData; without it the payload is left alone.
void DefaultKindRelease(void* payload, int owns) {
  if (owns) FreeMessageData(payload);
}

namespace {
// Truncates toward zero; values beyond the int32 range (or NaN) saturate instead of
// being undefined.
std::int32_t TruncateSaturated(double v) {
  // NaN is the only value not equal to itself, and it becomes 0.
  if (!(v == v)) return 0;
  // The limits are compared in double before the cast, because casting an out-of-range double to
  // int32 is undefined.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
}  // namespace

std::int32_t RoundAway(double v) { return TruncateSaturated(v > 0 ? v + 0.5 : v - 0.5); }

void Entity::Init(std::uint32_t kind, KindReleaseFn release) {
  // Teardown runs first, so reusing an entity releases its old kind data, unlinks parent and
  // children and leaves its layer before the fields are zeroed.
  Teardown();
  id_ = node_ = controlId_ = 0;
  layer_ = -1;
  kindData_ = nullptr;
  parent_ = nullptr;
  canvas_ = nullptr;
  ownsKindData_ = 0;
  kind_ = kind;
  geo_ = EntityGeometry{};
  // A fresh entity is hidden with alpha 0 until SetGeometry gives real values.
  visible_ = 0;
  alpha_ = 0;
  dirty_ = false;
  hitTestable_ = 0;
  // A null callback falls back to DefaultKindRelease, so Teardown can call release_ without a
  // check.
  release_ = release ? release : DefaultKindRelease;
}

void Entity::SetGeometry(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, double angle,
                         std::int32_t z, int visible, double alpha) {
  // Resetting the whole structure also drops flags and the clip rect from earlier use.
  geo_ = EntityGeometry{};
  geo_.x = x;
  geo_.y = y;
  geo_.width = width;
  geo_.height = height;
  geo_.angle = angle;
  geo_.z = z;
  geo_.radius = BoundingRadius(width, height);
  visible_ = visible;
  alpha_ = alpha;
}

void Entity::SetKindData(void* data, int owns) {
  kindData_ = data;
  // A null payload is never recorded as owned.
  ownsKindData_ = data ? owns : 0;
}

std::uint32_t Entity::AddToLayer(CanvasPort* canvas, int layer) {
  // Refused with 0 and no state change: a non-plain kind needs kind data for the layer to draw,
  // and layers run 0 to 4, so AddToLayer(canvas, 5) returns 0.
  if ((kind_ != KIND_PLAIN && !kindData_) || !canvas || layer < 0 || layer > 4) return 0;
  // The old entry is removed first, so an entity never holds two canvas nodes.
  if (IsPlaced()) RemoveFromLayer();
  std::uint32_t node = canvas->AddEntry(layer, id_, &geo_, alpha_, visible_, kindData_);
  // A node of 0 means the canvas refused; the entity then stays unplaced, having already left its
  // old layer.
  if (node) {
    canvas_ = canvas;
    node_ = node;
    layer_ = layer;
  }
  return node;
}

void Entity::RemoveFromLayer() {
  // Layer and node are reset even without a canvas, so IsPlaced becomes false in every case.
  if (IsPlaced() && canvas_) canvas_->RemoveEntry(layer_, node_);
  layer_ = -1;
  node_ = 0;
}

void Entity::Teardown() {
  // A child's parent pointer is cleared only while it still points here, so a child relinked
  // elsewhere keeps its new parent.
  for (ChildLink& link : links_)
    if (link.child && link.child->parent_ == this) link.child->parent_ = nullptr;
  links_.clear();
  links_.shrink_to_fit();
  if (parent_) {
    Entity* parent = parent_;
    // parent_ is cleared before calling the parent, whose DetachChild finds the link by this
    // entity's id and erases it.
    parent_ = nullptr;
    parent->DetachChild(id_);
  }
  if (ownsKindData_ && kindData_) release_(kindData_, ownsKindData_);
  kindData_ = nullptr;
  ownsKindData_ = 0;
  // Leaving the layer comes last, after links and kind data are gone.
  RemoveFromLayer();
}

bool Entity::NodeCheckPasses(const ChildLink& link) const {
  // With LINK_NODE_CHECK, the child's node recorded at link time is looked up in this entity's
  // layer and must still hold the child's id; an unplaced parent fails every checked link.
  if (!(link.flags & LINK_NODE_CHECK)) return true;
  return IsPlaced() && canvas_ && canvas_->FindEntity(layer_, link.childNode) == link.childId;
}

template <typename Fn>
void Entity::ForChildren(std::uint32_t flag, Fn fn) {
  for (ChildLink& link : links_)
    if ((link.flags & flag) && link.child && NodeCheckPasses(link)) fn(*link.child);
}

void Entity::MoveBy(std::int32_t dx, std::int32_t dy) {
  // MarkDirtyIf only raises the mark, so a zero move keeps an earlier mark.
  MarkDirtyIf(dx != 0 || dy != 0);
  geo_.x += dx;
  geo_.y += dy;
  // Children get the same delta, not the new position, so their offsets from this entity are kept.
  ForChildren(LINK_MOVE, [&](Entity& c) { c.MoveBy(dx, dy); });
}

// For example, at x = 10, MoveTo(25, y) moves by 15, and each LINK_MOVE child also moves by 15.
void Entity::MoveTo(std::int32_t x, std::int32_t y) { MoveBy(x - geo_.x, y - geo_.y); }

void Entity::RotateBy(double degrees) {
  MarkDirtyIf(degrees != 0);
  geo_.angle += degrees;
  std::int32_t cx = geo_.x, cy = geo_.y;
  // LINK_ROTATE children orbit this entity's position by the same angle, and their own angle turns
  // as well.
  ForChildren(LINK_ROTATE, [&](Entity& c) { c.RotateAround(cx, cy, degrees); });
}

void Entity::RotateTo(double degrees) { RotateBy(degrees - geo_.angle); }

void Entity::RotateAround(std::int32_t px, std::int32_t py, double degrees) {
  // A zero angle changes neither position nor angle and marks nothing dirty.
  if (degrees == 0) return;
  double theta = degrees * kEnginePi / 180;
  double c = std::cos(theta), s = std::sin(theta);
  // dy is flipped to point up and flipped back below. For example, a pivot at (0,0), a position of
  // (10,0) and 90 degrees give (0,-10).
  double dx = geo_.x - px, dy = py - geo_.y;
  std::int32_t x = px + RoundAway(dx * c - dy * s);
  std::int32_t y = py - RoundAway(dy * c + dx * s);
  MarkDirtyIf(x != geo_.x || y != geo_.y);
  // The position moves alone: children follow through RotateBy, not through a move.
  geo_.x = x;
  geo_.y = y;
  RotateBy(degrees);
}

void Entity::ChangeZ(std::int32_t dz) {
  MarkDirtyIf(dz != 0);
  geo_.z += dz;
  ForChildren(LINK_Z, [&](Entity& c) { c.ChangeZ(dz); });
}

void Entity::SetZ(std::int32_t z) { ChangeZ(z - geo_.z); }

void Entity::ResizeBy(std::int32_t dw, std::int32_t dh) {
  MarkDirtyIf(dw != 0 || dh != 0);
  geo_.width += dw;
  geo_.height += dh;
  ForChildren(LINK_SIZE, [&](Entity& c) { c.ResizeBy(dw, dh); });
}

void Entity::SetSize(std::int32_t width, std::int32_t height) { ResizeBy(width - geo_.width, height - geo_.height); }

// Truncates: a width of 15 scaled by 0.5 becomes 7. The radius is recomputed only in Commit.
void Entity::Scale(double sx, double sy) {
  MarkDirtyIf(sx != 1.0 || sy != 1.0);
  geo_.width = TruncateSaturated(geo_.width * sx);
  geo_.height = TruncateSaturated(geo_.height * sy);
  ForChildren(LINK_SIZE, [&](Entity& c) { c.Scale(sx, sy); });
}

void Entity::SetClipRect(const ClipRect& rect) {
  geo_.clip = rect;
  geo_.flags |= GEO_CLIP;
  // Always marks dirty, even when the rect is unchanged.
  dirty_ = true;
  ForChildren(LINK_CLIP, [&](Entity& c) { c.SetClipRect(rect); });
}

void Entity::SetFlags(std::uint32_t flags) {
  // Replaces every flag, including GEO_CLIP set by SetClipRect.
  geo_.flags = flags;
  dirty_ = true;
}

void Entity::SetAlpha(double alpha) {
  // Alpha and visibility mark nothing dirty; every Commit sends them through either update call.
  alpha_ = alpha;
  ForChildren(LINK_ALPHA, [&](Entity& c) { c.SetAlpha(alpha); });
}

void Entity::Show() {
  visible_ = 1;
  for (ChildLink& link : links_) {
    if (!link.child || !NodeCheckPasses(link)) continue;
    // LINK_SHOW children always follow. Other children return only if Hide hid them through
    // LINK_REMEMBER, and that mark is cleared again.
    if (link.flags & LINK_SHOW) {
      link.child->Show();
    } else if (link.flags & LINK_HIDDEN_BY_PARENT) {
      link.flags &= ~LINK_HIDDEN_BY_PARENT;
      link.child->Show();
    }
  }
}

void Entity::Hide() {
  visible_ = 0;
  for (ChildLink& link : links_) {
    if (!link.child || !NodeCheckPasses(link)) continue;
    if (link.flags & LINK_SHOW) {
      link.child->Hide();
    } else if ((link.flags & LINK_REMEMBER) && link.child->visible_) {
      link.flags |= LINK_HIDDEN_BY_PARENT;
      link.child->Hide();
    }
  }
}

int Entity::SetHitTestable(int on) {
  hitTestable_ = on;
  int answer = 0;
  // The canvas gets the id when on and 0 when off; the answer covers this entity only, and the
  // children's answers are dropped.
  if (IsPlaced() && canvas_) answer = canvas_->SetEntryHitTest(layer_, node_, on ? id_ : 0);
  ForChildren(LINK_HIT_TEST, [&](Entity& c) { c.SetHitTestable(on); });
  return answer;
}

int Entity::Commit() {
  // An unplaced entity keeps its dirty mark until a Commit after placing.
  if (!IsPlaced() || !canvas_) return 0;
  if (dirty_) {
    geo_.radius = BoundingRadius(geo_.width, geo_.height);
    canvas_->UpdateEntryGeometry(layer_, node_, visible_, alpha_, &geo_);
  } else {
    canvas_->UpdateEntry(layer_, node_, visible_, alpha_);
  }
  dirty_ = false;
  ForChildren(LINK_COMMIT, [&](Entity& c) { c.Commit(); });
  // Returns the number of links, not the number of children committed.
  return static_cast<int>(links_.size());
}

bool Entity::IsAncestorOf(const Entity* other) const {
  // The walk starts at other's parent, so an entity is not its own ancestor.
  for (const Entity* p = other ? other->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

std::uint32_t Entity::AttachChild(Entity* child, std::uint32_t flags) {
  // A cycle would make every propagation run for ever.
  if (!child || child == this || child->IsAncestorOf(this)) return 0;
  // A checked link needs the child's current node to be in this entity's layer at link time.
  if (flags & LINK_NODE_CHECK) {
    if (!IsPlaced() || !canvas_ || canvas_->FindEntity(layer_, child->node_) != child->id_) return 0;
  }
  if (child->parent_) child->parent_->DetachChild(child->id_);
  child->parent_ = this;
  // Capacity grows by 10 at a time; LinkCapacity reports it.
  if (links_.size() == links_.capacity()) links_.reserve(links_.capacity() + 10);
  links_.push_back({child->id_, child->node_, flags, child});
  return static_cast<std::uint32_t>(links_.size());
}

std::uint32_t Entity::DetachChild(std::uint32_t childId) {
  // Only the first link with that id is removed; removing the last child also returns 0, like an
  // id that is not found.
  for (auto it = links_.begin(); it != links_.end(); ++it) {
    if (it->childId != childId) continue;
    if (it->child && it->child->parent_ == this) it->child->parent_ = nullptr;
    links_.erase(it);
    return static_cast<std::uint32_t>(links_.size());
  }
  return 0;
}

Entity* Entity::GetChild(std::size_t index) const { return index < links_.size() ? links_[index].child : nullptr; }

Point Entity::ScreenToWorld(int x, int y) const {
  if (IsPlaced() && canvas_) return canvas_->ScreenToWorld(layer_, x, y);
  // An unplaced entity returns the coordinates unchanged.
  return {x, y};
}

}  // namespace engine
