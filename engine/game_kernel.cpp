/*
 * Keeps the engine's entities, control records, logic objects and message queue in id-keyed
 * containers and ties them together. Entities are created by kind and may own children. Deleting
 * an entity first deletes its owned children, then destroys or unbinds its control according to
 * the record's bind flags. Each control binds to at most one entity and may carry a logic object
 * that receives its delivered messages; deleting a control can take its entity along. Messages
 * either go straight to a target control's logic or wait in a FIFO queue, and their data is freed
 * after delivery unless it is borrowed or pinned.
 */
#include "engine/game_kernel.h"

#include <algorithm>

#include "engine/engine_object.h"

namespace engine {

// Owns the canvas port. The clock and log are held by reference and must outlive the kernel.
GameKernel::GameKernel(std::unique_ptr<CanvasPort> canvas, EngineClock& clock, GameLog& log)
    : canvas_(std::move(canvas)), clock_(clock), log_(log) {}

// Clear runs first, so controls unregister their logic objects before leftover objects are
// deleted. Queued messages are discarded without delivery.
GameKernel::~GameKernel() {
  Clear();
  // Objects registered without a control (none in the programs) go with the kernel.
  while (!objects_.empty()) UnregisterObject(objects_.front());
  while (!queue_.empty()) PopMessage();
  if (canvas_) canvas_->FreeBuffers();
  if (sound_) {
    sound_->CloseMusic();
    sound_->DisableBass();
  }
}

// Applies are cleared first. Controls go next and may delete their bound entities. The remaining
// entities are only torn down, with no child or control handling, since the controls are already
// gone.
void GameKernel::Clear() {
  ClearApplies();
  DeleteAllControls();
  while (!entities_.empty()) {
    auto it = entities_.begin();
    it->second.Teardown();
    entities_.erase(it);
  }
}

// ---- Entities ----

namespace {
// Any kind not listed here makes CreateEntity return null.
bool IsKnownKind(std::uint32_t kind) {
  switch (kind) {
    case KIND_PLAIN:
    case BIT_SINGLE:
    case KIND_KEYFRAME_TRACK:
    case KIND_POINT_SET:
    case KIND_RECT_LIST:
    case KIND_MIRROR:
    case KIND_PLANE:
    case KIND_PARTICLE_EMITTER:
      return true;
    default:
      return false;
  }
}
}  // namespace

// The map default-constructs the entity under a fresh id. Its release function comes from
// kindReleases_ for that kind, or DefaultKindRelease if none is registered.
Entity* GameKernel::CreateEntity(std::uint32_t kind, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, double angle, std::int32_t z, int visible, double alpha) {
  if (!IsKnownKind(kind)) return nullptr;
  std::uint32_t id = NewEntityId();
  Entity& entity = entities_[id];
  auto release = kindReleases_.find(kind);
  entity.Init(kind, release == kindReleases_.end() ? DefaultKindRelease : release->second);
  entity.SetGeometry(x, y, width, height, angle, z, visible, alpha);
  entity.SetId(id);
  return &entity;
}

Entity* GameKernel::FindEntity(std::uint32_t id) {
  auto it = entities_.find(id);
  return it == entities_.end() ? nullptr : &it->second;
}

void GameKernel::DeleteEntity(std::uint32_t id) {
  // Applies are cancelled even when the id names no entity. A placed entity also loses any canvas
  // capture it held.
  CancelEntityApplies(id, 7, 0);
  Entity* entity = FindEntity(id);
  if (!entity) return;
  if (canvas_ && entity->IsPlaced()) canvas_->ReleaseCapture(entity->GetNode());
  DestroyEntity(entity);
}

void GameKernel::DestroyEntity(Entity* entity) {
  if (!entity) return;
  std::uint32_t id = entity->GetId();
  // Each pass removes the front link, either through the child's own deletion or through
  // DetachChild, so the loop ends. Only owned children that still exist are deleted; the rest are
  // just detached.
  while (entity->GetChildCount() > 0) {
    ChildLink link = entity->Links().front();
    if ((link.flags & LINK_OWNED) && FindEntity(link.childId)) {
      DeleteEntity(link.childId);
      // A deleted child unlinks itself; drop a link it left behind all the same.
      if (!entity->Links().empty() && entity->Links().front().childId == link.childId)
        entity->DetachChild(link.childId);
    } else {
      entity->DetachChild(link.childId);
    }
  }
  // BIND_DELETE_CONTROL destroys the bound record; otherwise the record is only unbound and
  // survives.
  if (ControlRecord* record = FindControl(entity->GetControlId())) {
    if (record->flags & BIND_DELETE_CONTROL)
      DestroyControlRecord(record);
    else
      UnbindControlRecord(record);
  }
  entity->Teardown();
  entities_.erase(id);
}

// Returns 0 and logs when either id is unknown; otherwise returns the parent's AttachChild result.
std::uint32_t GameKernel::AttachChildById(std::uint32_t parentId, std::uint32_t childId, std::uint32_t flags) {
  Entity* parent = FindEntity(parentId);
  if (!parent) {
    log_.WriteText("添加子实体错误，父体不存在");
    return 0;
  }
  Entity* child = FindEntity(childId);
  if (!child) {
    log_.WriteText("添加子实体错误，子体不存在");
    return 0;
  }
  return parent->AttachChild(child, flags);
}

std::uint32_t GameKernel::AttachChildEntity(Entity* parent, Entity* child, std::uint32_t flags) {
  return parent ? parent->AttachChild(child, flags) : 0;
}

std::uint32_t GameKernel::DetachChildEntity(std::uint32_t parentId, std::uint32_t childId) {
  Entity* parent = FindEntity(parentId);
  if (!parent) {
    log_.WriteText("去除子实体错误，父体不存在");
    return 0;
  }
  return parent->DetachChild(childId);
}

// ---- Controls ----

ControlRecord* GameKernel::NewControl() {
  // The record is default-constructed in the map and given its id and a back pointer to this
  // kernel.
  std::uint32_t id = NewControlId();
  ControlRecord& record = controls_[id];
  record.controlId = id;
  record.kernel = this;
  return &record;
}

ControlRecord* GameKernel::FindControl(std::uint32_t controlId) {
  // Id 0 means no control and is never looked up.
  if (!controlId) return nullptr;
  auto it = controls_.find(controlId);
  return it == controls_.end() ? nullptr : &it->second;
}

// The entity side is cleared only if it still points back at this record, so an entity rebound
// elsewhere keeps its new binding. The record's entityId is cleared in every case.
void GameKernel::ReleaseBoundEntity(ControlRecord* record) {
  if (Entity* entity = record->BoundEntity()) {
    if (entity->GetControlId() == record->controlId) {
      entity->SetControlId(0);
      entity->SetHitTestable(0);
    }
  }
  record->entityId = 0;
}

void GameKernel::LinkControl(ControlRecord* record, Entity* entity, std::uint32_t bindFlags) {
  // When another record holds the entity, that record loses it (entityId 0) but keeps its flags,
  // and the entity moves to this record.
  if (ControlRecord* old = FindControl(entity->GetControlId())) {
    if (old != record) {
      log_.WriteText("控件申请冲突，申请绑定实体已被其他控件绑定!");
      log_.WriteText("强制解除原有绑定，可能造成逻辑错误，care!");
      old->entityId = 0;
    }
  }
  entity->SetControlId(record->controlId);
  record->entityId = entity->GetId();
  // Ownership of the user data is the record's own, not a bind flag: it survives.
  record->flags = bindFlags | (record->flags & BIND_OWNS_USER_DATA);
}

// Unlike BindControl, this does not turn on hit-testing.
ControlRecord* GameKernel::CreateControl(std::uint32_t entityId, std::uint32_t bindFlags) {
  Entity* entity = FindEntity(entityId);
  if (!entity) {
    log_.WriteText("控件申请失败，未能获取指定实体");
    return nullptr;
  }
  ControlRecord* record = NewControl();
  LinkControl(record, entity, bindFlags);
  return record;
}

int GameKernel::BindControl(ControlRecord* record, Entity* entity, std::uint32_t bindFlags) {
  if (!record) {
    log_.WriteText("控件绑定失败，控件不存在");
    return 0;
  }
  if (!entity) {
    log_.WriteText("控件绑定失败，指定实体不能为空");
    return 0;
  }
  LinkControl(record, entity, bindFlags);
  // A record that already has events makes its entity hit-testable, so those events can fire.
  if (!entity->IsHitTestable() && record->HasAnyEvent()) entity->SetHitTestable(1);
  return 1;
}

int GameKernel::UnbindControl(std::uint32_t controlId) { return UnbindControlRecord(FindControl(controlId)); }

int GameKernel::UnbindControlRecord(ControlRecord* record) {
  if (!record) {
    log_.WriteText("控件解除失败，控件不存在");
    return 0;
  }
  Entity* entity = record->BoundEntity();
  if (!entity) {
    log_.WriteText("控件解除失败，未能获取指定实体");
    return 0;
  }
  ReleaseBoundEntity(record);
  // Every bind flag except BIND_OWNS_USER_DATA is dropped.
  record->flags &= BIND_OWNS_USER_DATA;
  return 1;
}

int GameKernel::DeleteControl(std::uint32_t controlId) {
  ControlRecord* record = FindControl(controlId);
  if (!record) {
    log_.WriteText("控件删除错误：目标控件不存在");
    return 0;
  }
  // The entity is deleted only if it is still bound to this control. Deleting it may already
  // destroy or unbind the record, hence the fresh lookup by id below.
  if (record->flags & BIND_DELETE_ENTITY) {
    Entity* entity = record->BoundEntity();
    if (entity && entity->GetControlId() == controlId) DeleteEntity(entity->GetId());
  }
  if (ControlRecord* still = FindControl(controlId)) DestroyControlRecord(still);
  return 1;
}

void GameKernel::DestroyControlRecord(ControlRecord* record) {
  // The map key, not the record's id field: a reset record has id 0.
  std::uint32_t id = record->controlId;
  auto found = controls_.find(id);
  // Falls back to finding the record by address when its id field does not lead back to it. A
  // record found neither way is left alone.
  if (found == controls_.end() || &found->second != record) id = ControlIdOf(record);
  if (!id) return;
  ReleaseBoundEntity(record);
  EngineObject* logic = record->logic;
  // The logic object is detached from the record before UnregisterObject deletes it.
  record->logic = nullptr;
  if (logic) {
    logic->SetOwnControl(nullptr);
    UnregisterObject(logic);
  }
  if (focus_ == id) focus_ = 0;
  controls_.erase(id);
}

void GameKernel::DeleteAllControls() {
  while (!controls_.empty()) DeleteControl(controls_.begin()->first);
}

std::uint32_t GameKernel::SetControlParentById(std::uint32_t parentId, std::uint32_t childId) {
  ControlRecord* parent = FindControl(parentId);
  if (!parent) {
    log_.WriteText("控件添加错误：父控件不存在");
    return 0;
  }
  ControlRecord* child = FindControl(childId);
  if (!child) {
    log_.WriteText("控件添加错误：子控件不存在");
    return 0;
  }
  // Only the child's parentId changes. Success returns the fixed value 999999 rather than an id.
  child->parentId = parent->controlId;
  return 999999;
}

std::uint32_t GameKernel::SetControlParent(ControlRecord* parent, ControlRecord* child) {
  if (!parent || !child) return 0;
  return SetControlParentById(parent->controlId, child->controlId);
}

namespace {
// Capture applies only to entities on this layer; CaptureOn and CaptureOff ignore all others.
constexpr int kCaptureLayer = 4;
}

void GameKernel::CaptureOn(std::uint32_t controlId) {
  ControlRecord* record = FindControl(controlId);
  Entity* entity = record ? record->BoundEntity() : nullptr;
  if (!entity || entity->GetLayer() != kCaptureLayer || !canvas_) return;
  // The current holder hears of the loss before the canvas moves capture. The record is then
  // looked up again, since that handler may have deleted it.
  if (ControlRecord* holder = FindControl(GetCaptureControl())) holder->SendToLogic(EM_CAPTURE_LOST, nullptr);
  canvas_->SetCapture(entity->GetNode());
  if ((record = FindControl(controlId))) record->SendToLogic(EM_CAPTURE_GAINED, nullptr);
}

void GameKernel::CaptureOff(std::uint32_t controlId) {
  ControlRecord* record = FindControl(controlId);
  Entity* entity = record ? record->BoundEntity() : nullptr;
  if (!entity || entity->GetLayer() != kCaptureLayer || !canvas_) return;
  // After release, whichever control the canvas reports as holder is told it has capture back.
  canvas_->ReleaseCapture(entity->GetNode());
  record->SendToLogic(EM_CAPTURE_LOST, nullptr);
  if (ControlRecord* holder = FindControl(GetCaptureControl())) holder->SendToLogic(EM_CAPTURE_GAINED, nullptr);
}

// Maps the canvas's captured entity back to its control. Returns 0 without a canvas or when that
// entity is gone.
std::uint32_t GameKernel::GetCaptureControl() {
  if (!canvas_) return 0;
  Entity* entity = FindEntity(canvas_->GetCaptureEntity());
  return entity ? entity->GetControlId() : 0;
}

std::uint32_t GameKernel::SetFocusControl(std::uint32_t controlId) {
  // The id is not validated; the previous focus is returned.
  std::uint32_t previous = focus_;
  focus_ = controlId;
  return previous;
}

// ---- Logic objects ----

EngineObject* GameKernel::RegisterObject(EngineObject* object) {
  // Null is ignored, and duplicates are not checked.
  if (object) objects_.push_back(object);
  return object;
}

ControlRecord* GameKernel::AttachObject(EngineObject* object) {
  // The object must be non-null. Its record is linked both ways before OnAttached, so the hook can
  // use its own control.
  RegisterObject(object);
  object->SetKernel(this);
  ControlRecord* record = NewControl();
  record->logic = object;
  object->SetOwnControl(record);
  object->OnAttached();
  return record;
}

// OnUnregister runs only for registered objects, but the object is deleted either way.
void GameKernel::UnregisterObject(EngineObject* object) {
  if (!object) return;
  auto it = std::find(objects_.begin(), objects_.end(), object);
  if (it != objects_.end()) {
    objects_.erase(it);
    object->OnUnregister();
  }
  delete object;
}

// Compares addresses only, never dereferencing the pointer, so a stale pointer simply yields null.
EngineObject* GameKernel::FindLiveObject(const void* pointer) const {
  if (!pointer) return nullptr;
  for (EngineObject* object : objects_)
    if (object == pointer) return object;
  for (const auto& entry : controls_)
    if (entry.second.logic == pointer) return entry.second.logic;
  return nullptr;
}

// Linear scan by address; returns 0 when the pointer is not one of the entities.
std::uint32_t GameKernel::EntityIdOf(const void* pointer) const {
  for (const auto& entry : entities_)
    if (&entry.second == pointer) return entry.first;
  return 0;
}

std::uint32_t GameKernel::ControlIdOf(const void* pointer) const {
  for (const auto& entry : controls_)
    if (&entry.second == pointer) return entry.first;
  return 0;
}

// ---- Messages ----

int GameKernel::QueueMessage(std::uint32_t code, void* data) {
  // Code 0 is rejected. Queued messages go with target 0 and owned data.
  if (!code) return 0;
  queue_.push_back({{code, data, 0}, false});
  return 1;
}

int GameKernel::DeliverNow(const EngineMessage& message, bool borrowed) {
  ControlRecord* record = FindControl(message.target);
  if (!record) return 0;
  // The handler gets a copy. Owned data is freed only when OnMessage returns true, and
  // FreeDeliveredData still skips pinned data. The return is 1 whenever the target exists, even
  // with no logic object.
  EngineMessage copy = message;
  if (record->logic && record->logic->OnMessage(&copy) && message.data && !borrowed) FreeDeliveredData(message.data);
  return 1;
}

int GameKernel::SendToControl(std::uint32_t target, std::uint32_t code, void* data, int mode) {
  if (!code) return 0;
  // Only mode 0 with a target delivers at once; otherwise the message is queued. PostMessageRecord
  // inverts this: mode 2 queues here but delivers there.
  if (target && mode == 0) return DeliverNow({code, data, target});
  queue_.push_back({{code, data, target}, false});
  return 1;
}

int GameKernel::PostMessageRecord(const EngineMessage& message, int mode) {
  if (!message.code) return 0;
  if (!message.target || mode == 1) {
    queue_.push_back({message, false});
    return 1;
  }
  return DeliverNow(message);
}

int GameKernel::PostBorrowedMessage(const EngineMessage& message) {
  if (!message.code) return 0;
  // Borrowed data is never freed after delivery, whether the message is delivered now or from the
  // queue.
  if (!message.target) {
    queue_.push_back({message, true});
    return 1;
  }
  return DeliverNow(message, true);
}

EngineMessage GameKernel::PopMessage() {
  // The borrowed flag is dropped; an empty queue yields a default message.
  EngineMessage message;
  bool borrowed = false;
  PopMessage(message, borrowed);
  return message;
}

bool GameKernel::PopMessage(EngineMessage& message, bool& borrowed) {
  if (queue_.empty()) {
    message = {};
    borrowed = false;
    return false;
  }
  message = queue_.front().message;
  borrowed = queue_.front().borrowed;
  queue_.pop_front();
  return true;
}

void GameKernel::FreeDeliveredData(void* data) {
  if (data && !IsPinned(data)) FreeMessageData(data);
}

void GameKernel::PinMessageData(void* data) {
  // Pins are counted per pointer, so two pins need two unpins before FreeDeliveredData frees the
  // data. Unpinning an unpinned pointer does nothing.
  if (data) ++pinned_[data];
}

void GameKernel::UnpinMessageData(void* data) {
  auto it = pinned_.find(data);
  if (it != pinned_.end() && --it->second <= 0) pinned_.erase(it);
}

// ---- Frames ----

int GameKernel::IsFrameDue() {
  // now_ is refreshed on every call and is also the time Render passes on. lastFrame_ jumps to
  // now, so lateness is not caught up: with interval 16, last 100 and now 120, the frame is due
  // and last becomes 120.
  now_ = clock_.GetTime();
  if (now_ - lastFrame_ < frameInterval_) return 0;
  lastFrame_ = now_;
  return 1;
}

// Returns -1 without a canvas.
int GameKernel::Render(void* target) { return canvas_ ? canvas_->Render(now_, target) : -1; }

}  // namespace engine
