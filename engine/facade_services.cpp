// The facade's services for entities and controls: creators per kind, showing and moving
// with the pointer re-check, control services and the pending-entity list.
#include <algorithm>

#include "engine/control_record.h"
#include "engine/controls/button_frame.h"
#include "engine/geometry_functions.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/keyframe_track.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/kinds/plane.h"
#include "engine/resources/resource_manager.h"
#include "engine/facade.h"

namespace engine {

// Falls back to the engine-wide resource manager when this facade has none of its own, so callers
// always get a manager.
ResourceManager& CZovuVozi::GetResourceManager() { return resources_ ? *resources_ : engine::GetResourceManager(); }

// The trailing int is ignored. The block and its release callback go to the resource manager's
// NewMemRes.
void* CZovuVozi::NewMemBlock(std::size_t size, void (*release)(void*), int) {
  return GetResourceManager().NewMemRes(size, release);
}

// Every kind creator goes through here with angle 0, z 0, visible and alpha 1.0. The kernel
// returns null for a kind its IsKnownKind rejects.
Entity* CZovuVozi::NewKindEntity(std::uint32_t kind, int x, int y, int width, int height) {
  return kernel_.CreateEntity(kind, x, y, width, height, 0, 0, 1, 1.0);
}

// A null entity passes through unchanged, so creators can end with return Place(...).
Entity* CZovuVozi::Place(Entity* entity, int layer) {
  if (entity) entity->AddToLayer(canvas_, layer);
  return entity;
}

Entity* CZovuVozi::CreateImageEntity(int layer, int x, int y, std::uint32_t imageId, int sourceX, int sourceY,
                                     int width, int height, const char*, std::uint32_t backColor) {
  // The image is looked up only with a nonzero id and an image table. A width or height of zero or
  // less then takes the image's width and frame height: width 0 on a 64-wide image gives 64.
  // Without a record, the sizes stay as passed.
  const ImageRecord* image = imageId && canvas_->Images() ? canvas_->Images()->GetImageById(imageId) : nullptr;
  if (image && width <= 0) width = image->width;
  if (image && height <= 0) height = image->frameHeight;
  Entity* entity = NewKindEntity(BIT_SINGLE, x, y, width, height);
  if (!entity) return nullptr;
  // The name argument is ignored. The frame animation becomes the entity's kind data before
  // placement.
  auto* animation = new FrameAnimation(*entity, canvas_->Images());
  animation->Setup(imageId, sourceX, sourceY, width, height, backColor);
  entity->SetKindData(static_cast<FrameAnimationKind*>(animation), 1);
  return Place(entity, layer);
}

Entity* CZovuVozi::CreateImageEntityEx(int layer, int x, int y, ImageRegion region, const char* name,
                                       std::uint32_t backColor) {
  return CreateImageEntity(layer, x, y, region.imageId, region.x, region.y, region.width, region.height, name,
                           backColor);
}

// Returns null without a control host. AttachObject registers the frame and gives it its own
// control record before Create runs. The region copy only has to live through Create, and a null
// list passes null.
BUTTONFRAME* CZovuVozi::CreateButtonFrame(std::int32_t places, const ImageRegionList* regions) {
  if (!controlHost_) return nullptr;
  auto* frame = new BUTTONFRAME(*controlHost_);
  kernel_.AttachObject(frame);
  const std::vector<ImageRegion> pieces = RegionsOf(regions);
  frame->Create(places, regions ? &pieces : nullptr, 0);
  return frame;
}

Entity* CZovuVozi::CreateParticleEmitter(int layer, int x, int y, std::uint32_t imageId, int sourceX, int sourceY,
                                         int width, int height, int, ParticleFactoryFn factory, ParticleUpdateFn update,
                                         const char*) {
  // The unnamed int and the name are ignored. Callbacks are installed only when both factory and
  // update are given.
  Entity* entity = NewKindEntity(KIND_PARTICLE_EMITTER, x, y, width, height);
  if (!entity) return nullptr;
  auto* emitter = new ParticleEmitter(*entity, canvas_->Images(), kernel_.Clock());
  emitter->Setup(imageId, sourceX, sourceY, width, height);
  if (factory && update) emitter->SetCallbacks(factory, update);
  entity->SetKindData(static_cast<ParticleEmitterKind*>(emitter), 1);
  return Place(entity, layer);
}

Entity* CZovuVozi::CreatePlane(int layer, int x, int y, int width, int height, std::uint32_t background, const char*) {
  Entity* entity = NewKindEntity(KIND_PLANE, x, y, width, height);
  if (!entity) return nullptr;
  auto* plane = new Plane(*entity, canvas_->Images());
  // Create runs before placement, so a failed plane never reaches the canvas.
  if (!plane->Create(width, height, 0, background)) {
    // A plane without content cannot be placed; the entity goes with it.
    delete plane;
    kernel_.DeleteEntity(entity->GetId());
    return nullptr;
  }
  // The plane draws its text with the facade's shared text renderer.
  plane->AttachRenderer(text_, 0);
  return Place(entity, layer);
}

Entity* CZovuVozi::CreateTrackEntity(int layer, int x, int y, TrackSegment* track, const char*) {
  // A null track gives a 0×0 entity, and Setup still receives the null track.
  Entity* entity =
      NewKindEntity(KIND_KEYFRAME_TRACK, x, y, track ? track->sourceWidth : 0, track ? track->sourceHeight : 0);
  if (!entity) return nullptr;
  auto* kind = new KeyframeTrack();
  kind->Setup(track, 1.0, 20);
  entity->SetKindData(static_cast<KindContent*>(kind), 1);
  return Place(entity, layer);
}

// Asks the input control to recompute what lies under the pointer. Without an input control this
// does nothing.
void CZovuVozi::Recheck() {
  if (input_) input_->Refresh();
}

// Compares against the entity the input control last reported under the pointer, not the current
// geometry.
bool CZovuVozi::IsUnderPointer(const Entity* entity) const {
  return input_ && entity && input_->GetPointer().entity == entity->GetId();
}

// Geometric test around the entity's centre, with half sizes rounded up in 64 bits and the borders
// excluded. For example, width 10 at cx 100 gives hw 5, so x from 96 to 104 is inside; width 11
// gives hw 6, so 95 to 105. A rotated entity has the pointer rotated about its centre first.
int CZovuVozi::IsPointerOver(const Entity* entity) const {
  if (!entity || !input_) return 0;
  const PointerState pointer = input_->GetPointer();
  Point p{pointer.x, pointer.y};
  const std::int32_t cx = entity->GetX(), cy = entity->GetY();
  if (entity->GetAngle() != 0) p = RotatePoint(p.x, p.y, cx, cy, entity->GetAngle(), 0);
  const std::int64_t hw = (std::int64_t{entity->GetWidth()} + 1) / 2, hh = (std::int64_t{entity->GetHeight()} + 1) / 2;
  return cx - hw < p.x && p.x < cx + hw && cy - hh < p.y && p.y < cy + hh ? 1 : 0;
}

// Commit comes before the re-check so the refresh sees the new state. Showing re-checks when the
// pointer lies geometrically over the entity; hiding re-checks when the input control had it as
// the pointed entity. Both apply only to hit-testable entities.
void CZovuVozi::ShowEntity(Entity* entity, int show) {
  if (!entity) {
    Trace("物体隐藏错误，一个不存在的物体");
    return;
  }
  if (show) {
    entity->Show();
    entity->Commit();
    if (entity->IsHitTestable() && IsPointerOver(entity)) Recheck();
  } else {
    entity->Hide();
    entity->Commit();
    if (entity->IsHitTestable() && IsUnderPointer(entity)) Recheck();
  }
}

// The return value comes from the input control's last report, which has not yet been refreshed,
// so it tells whether the entity was under the pointer before the move. A re-check follows only
// when the moved entity no longer covers the pointer.
int CZovuVozi::MoveEntityTo(Entity* entity, int x, int y) {
  if (!entity) {
    Trace("物体移动错误，一个不存在的物体");
    return 0;
  }
  entity->MoveTo(x, y);
  entity->Commit();
  const int under = IsUnderPointer(entity) ? 1 : 0;
  if (entity->IsHitTestable() && !IsPointerOver(entity)) Recheck();
  return under;
}

int CZovuVozi::MoveEntityBy(Entity* entity, int dx, int dy) {
  if (!entity) {
    Trace("物体移动错误，一个不存在的物体");
    return 0;
  }
  return MoveEntityTo(entity, entity->GetX() + dx, entity->GetY() + dy);
}

// The last two SetEvent arguments are fixed at 0 and null.
void CZovuVozi::SetControlEvent(ControlRecord* record, std::uint32_t slot, std::uint32_t code) {
  if (record) record->SetEvent(slot, code, 0, nullptr);
}

void CZovuVozi::SetControlReaction(ControlRecord* record, std::uint32_t slot, std::uint32_t base) {
  if (record) record->SetEventOffset(slot, base, 0, nullptr);
}

// Trace returns void, so return Trace(...) both logs and leaves.
void CZovuVozi::ShowControl(ControlRecord* record, int show) {
  if (!record) return Trace("控件操作（显示）错误，控件不存在");
  Entity* entity = record->BoundEntity();
  if (!entity) return Trace("控件操作（显示）错误，控件未与实体绑定");
  ShowEntity(entity, show);
}

// A record without a bound entity is reported by MoveEntityTo, which then returns 0.
int CZovuVozi::MoveControlTo(ControlRecord* record, int x, int y) {
  if (!record) {
    Trace("控件移动错误，控件不存在");
    return 0;
  }
  return MoveEntityTo(record->BoundEntity(), x, y);
}

// Slots 8, 4 and 5 are the ones HandleReaction serves as click forwarding, alpha 0.3 and alpha
// 1.0. Turning the highlight off clamps alpha to 1.0 before subtracting, so 0.8 goes to 1.0 when
// on and back to 0.8 when off.
void CZovuVozi::SetControlHighlight(ControlRecord* record, int on) {
  Entity* entity = record ? record->BoundEntity() : nullptr;
  if (!entity) return;
  static constexpr std::uint32_t kSlots[] = {8, 4, 5};
  if (on) {
    entity->SetAlpha(entity->GetAlpha() + 0.2);
    entity->Commit();
    for (std::uint32_t slot : kSlots) record->SetEventOffset(slot, EM_REACT_BASE, 0, nullptr);
  } else {
    for (std::uint32_t slot : kSlots) record->SetEvent(slot, 0, 0, nullptr);
    entity->SetAlpha(std::min(entity->GetAlpha(), 1.0) - 0.2);
    entity->Commit();
  }
}

// Of yields null when the bound entity carries no frame animation. The colour change is shown only
// after the Commit.
void CZovuVozi::BT_SetBackColor(ControlRecord* record, std::uint32_t color) {
  if (!record) return Trace("BT_SetBackColor::error，控件不存在");
  Entity* entity = record->BoundEntity();
  FrameAnimation* animation = FrameAnimation::Of(entity);
  if (!animation) return Trace("BT_SetBackColor::error,Object is not a BIT_SINGLE");
  animation->SetBackColor(color);
  entity->Commit();
}

// Slots at or beyond kEventSlots are rejected. The event is set on the root control with the given
// target.
void CZovuVozi::SetPointerEvent(std::uint32_t slot, std::uint32_t code, std::uint32_t target) {
  if (slot >= kEventSlots) return Trace("鼠标控件设置错误，不合理的状态值");
  if (ControlRecord* root = kernel_.FindControl(kernel_.GetRootControl())) root->SetEvent(slot, code, target, nullptr);
}

void CZovuVozi::SetHoverDelay(std::uint32_t ms) {
  if (input_) input_->SetHoverDelay(ms);
}

// Without an input control, callers get a default-constructed PointerState.
PointerState CZovuVozi::GetPointerPos() const { return input_ ? input_->GetPointer() : PointerState{}; }

// For each pending id, applies are stopped first and the entity is scheduled for deletion only if
// it still exists. The list is emptied afterwards, so no id is handled twice.
void CZovuVozi::FlushPendingEntities() {
  for (std::uint32_t id : pendingEntities_) {
    StopEntityApplies(id, 3, 1);
    if (Entity* entity = kernel_.FindEntity(id)) DeleteEntityLater(entity, 0, 0, 0, nullptr);
  }
  pendingEntities_.clear();
}

}  // namespace engine
