// One node of the scene graph: geometry, alpha, visibility, z, clip and child links.
// Changes reach the renderer only on Commit. Operations propagate depth first to the
// children whose link carries the matching flag; a child is never linked to itself or
// to one of its ancestors, so propagation always ends.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas_port.h"
#include "engine/gfx/geometry.h"

namespace engine {

// Entity kind codes.
enum EntityKind : std::uint32_t {
  KIND_PLAIN = 0,
  BIT_SINGLE = 1,  // frame animation
  KIND_KEYFRAME_TRACK = 16,
  KIND_POINT_SET = 256,
  KIND_RECT_LIST = 512,
  KIND_MIRROR = 1024,
  KIND_PLANE = 4096,
  KIND_PARTICLE_EMITTER = 0x10000,
};

// Link flags of a child link.
enum LinkFlag : std::uint32_t {
  LINK_OWNED = 1,
  LINK_ROTATE = 2,
  LINK_SHOW = 4,
  LINK_ALPHA = 8,
  LINK_HIT_TEST = 0x10,
  LINK_COMMIT = 0x20,
  LINK_SIZE = 0x40,
  LINK_NODE_CHECK = 0x100,
  LINK_REMEMBER = 0x1000,
  LINK_HIDDEN_BY_PARENT = 0x2000,
  LINK_CLIP = 0x4000,
  LINK_Z = 0x8000,
  LINK_MOVE = 0x10000,
};

using KindReleaseFn = void (*)(void* payload, int owns);
void DefaultKindRelease(void* payload, int owns);  // FreeMessageData when owns

// v to the nearest integer, halves away from zero.
std::int32_t RoundAway(double v);
constexpr double kEnginePi = 3.14159;

class Entity;

struct ChildLink {
  std::uint32_t childId = 0;
  std::uint32_t childNode = 0;  // the child's renderer node when linked
  std::uint32_t flags = 0;
  Entity* child = nullptr;
};

class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  void Init(std::uint32_t kind, KindReleaseFn release);
  void SetId(std::uint32_t id) { id_ = id; }
  void SetGeometry(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, double angle,
                   std::int32_t z, int visible, double alpha);
  // Kind data the layer draws; with owns the release callback frees it at teardown.
  void SetKindData(void* data, int owns);

  std::uint32_t AddToLayer(CanvasPort* canvas, int layer);
  void RemoveFromLayer();
  bool IsPlaced() const { return layer_ != -1; }
  // Children lose their parent, the parent unlinks this, kind data is released, and the
  // layer entry removed.
  void Teardown();

  void MoveBy(std::int32_t dx, std::int32_t dy);
  void MoveTo(std::int32_t x, std::int32_t y);
  void RotateBy(double degrees);
  void RotateTo(double degrees);
  void RotateAround(std::int32_t px, std::int32_t py, double degrees);
  void ChangeZ(std::int32_t dz);
  void SetZ(std::int32_t z);
  void ResizeBy(std::int32_t dw, std::int32_t dh);
  void SetSize(std::int32_t width, std::int32_t height);
  void Scale(double sx, double sy);
  void SetClipRect(const ClipRect& rect);
  void SetFlags(std::uint32_t flags);
  void SetAlpha(double alpha);
  void Show();
  void Hide();
  int SetHitTestable(int on);
  int Commit();

  // Child count after linking, 0 when refused (null child, itself or an ancestor,
  // failed node check).
  std::uint32_t AttachChild(Entity* child, std::uint32_t flags);
  // Remaining child count, 0 when no link has that id.
  std::uint32_t DetachChild(std::uint32_t childId);

  std::uint32_t GetId() const { return id_; }
  std::uint32_t GetKind() const { return kind_; }
  std::int32_t GetX() const { return geo_.x; }
  std::int32_t GetY() const { return geo_.y; }
  std::int32_t GetZ() const { return geo_.z; }
  std::int32_t GetWidth() const { return geo_.width; }
  std::int32_t GetHeight() const { return geo_.height; }
  double GetAngle() const { return geo_.angle; }
  double GetAlpha() const { return alpha_; }
  std::int32_t GetLeft() const { return Edge(geo_.x, geo_.width, -1); }
  std::int32_t GetRight() const { return Edge(geo_.x, geo_.width, 1); }
  std::int32_t GetTop() const { return Edge(geo_.y, geo_.height, -1); }
  std::int32_t GetBottom() const { return Edge(geo_.y, geo_.height, 1); }
  Point GetTopLeft() const { return {GetLeft(), GetTop()}; }
  EntityGeometry GetGeometry() const { return geo_; }
  const EntityGeometry& Geometry() const { return geo_; }
  Entity* GetChild(std::size_t index) const;
  std::size_t GetChildCount() const { return links_.size(); }
  std::size_t LinkCapacity() const { return links_.capacity(); }
  const std::vector<ChildLink>& Links() const { return links_; }
  Entity* GetParent() const { return parent_; }
  std::uint32_t GetControlId() const { return controlId_; }
  void SetControlId(std::uint32_t id) { controlId_ = id; }
  bool IsInView() const { return (geo_.flags & GEO_IN_VIEW) == GEO_IN_VIEW; }
  Point ScreenToWorld(int x, int y) const;
  int IsVisible() const { return visible_; }
  int IsHitTestable() const { return hitTestable_; }
  bool IsDirty() const { return dirty_; }
  int GetLayer() const { return layer_; }
  std::uint32_t GetNode() const { return node_; }
  void* GetKindData() const { return kindData_; }
  // The canvas of the layer it is placed in, null when not placed.
  CanvasPort* GetCanvasPort() const { return IsPlaced() ? canvas_ : nullptr; }
  bool IsAncestorOf(const Entity* other) const;

 private:
  // centre +/- (size + 1) / 2, computed wide so that no size overflows.
  static std::int32_t Edge(std::int32_t centre, std::int32_t size, int sign) {
    return static_cast<std::int32_t>(centre + sign * ((std::int64_t{size} + 1) / 2));
  }
  bool NodeCheckPasses(const ChildLink& link) const;
  template <typename Fn>
  void ForChildren(std::uint32_t flag, Fn fn);
  void MarkDirtyIf(bool changed) { dirty_ = dirty_ || changed; }

  std::uint32_t id_ = 0;
  std::uint32_t node_ = 0;
  int layer_ = -1;
  std::uint32_t controlId_ = 0;
  void* kindData_ = nullptr;
  Entity* parent_ = nullptr;
  std::vector<ChildLink> links_;
  CanvasPort* canvas_ = nullptr;
  int ownsKindData_ = 0;
  std::uint32_t kind_ = 0;
  EntityGeometry geo_;
  int visible_ = 0;
  double alpha_ = 1.0;
  bool dirty_ = false;
  int hitTestable_ = 0;
  KindReleaseFn release_ = DefaultKindRelease;
};

}  // namespace engine
