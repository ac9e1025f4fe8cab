/*
 * Keeps a control's 30-slot event table, its bound entity and its logic object. The table is
 * allocated on the first SetEvent. Each slot's data stays pinned with the kernel while it is
 * stored, and is unpinned when the slot is replaced or the record is destroyed. Event changes also
 * switch the bound entity's hit-testing on or off. Enable and the send helpers forward messages to
 * the logic object, if there is one.
 */
#include "engine/control_record.h"

#include "engine/engine_object.h"
#include "engine/entity.h"
#include "engine/game_kernel.h"

namespace engine {

ControlRecord::~ControlRecord() {
  // Without a table or a kernel nothing is unpinned; user data is freed only after the event data
  // is released.
  ReleaseEventData();
  FreeUserData();
}

Entity* ControlRecord::BoundEntity() const { return kernel && entityId ? kernel->FindEntity(entityId) : nullptr; }

void ControlRecord::AllocEventTable() {
  if (!events) events = std::make_unique<std::array<EngineMessage, kEventSlots>>();
}

void ControlRecord::ReleaseEventData() {
  if (!events || !kernel) return;
  for (EngineMessage& entry : *events)
    if (entry.data) kernel->UnpinMessageData(entry.data);
}

std::uint32_t ControlRecord::SetEvent(std::uint32_t slot, std::uint32_t code, std::uint32_t target, void* data) {
  if (slot >= kEventSlots) return 0;
  AllocEventTable();
  EngineMessage& entry = (*events)[slot];
  std::uint32_t previous = entry.code;
  // The old data is unpinned before the entry is overwritten, because its pointer is lost
  // afterwards.
  if (kernel && entry.data) kernel->UnpinMessageData(entry.data);
  entry = {code, data, target};
  if (kernel && data) kernel->PinMessageData(data);
  Entity* entity = BoundEntity();
  if (entity && slot != 0 && !entity->IsHitTestable()) entity->SetHitTestable(1);
  // Only slot 0 turns hit-testing off, and only when every slot's code is 0. Any other slot turns
  // it on, even when the code stored is 0.
  if (entity && slot == 0 && !HasAnyEvent()) entity->SetHitTestable(0);
  return previous;
}

std::uint32_t ControlRecord::SetEventOffset(std::uint32_t slot, std::uint32_t value, std::uint32_t target, void* data) {
  // The stored code is the slot plus the value: SetEventOffset(3, 5, ...) stores code 8 in slot 3.
  return SetEvent(slot, slot + value, target, data);
}

const EngineMessage* ControlRecord::GetEvent(std::uint32_t slot) const {
  // A disabled record reports no events at all, so IsClickable is false while disabled.
  if (!enabled || !events || slot >= kEventSlots || (*events)[slot].code == 0) return nullptr;
  return &(*events)[slot];
}

bool ControlRecord::HasAnyEvent() const {
  if (!events) return false;
  for (const EngineMessage& entry : *events)
    if (entry.code) return true;
  return false;
}

int ControlRecord::GetEntityHitTest() const {
  Entity* entity = BoundEntity();
  return entity ? entity->IsHitTestable() : 0;
}

void ControlRecord::Enable(std::uint32_t flag) {
  enabled = flag;
  SendToLogic(flag ? EM_CONTROL_ENABLED : EM_CONTROL_DISABLED, nullptr);
}

int ControlRecord::SendToLogic(std::uint32_t code, void* data) { return Notify({code, data, 0}); }

int ControlRecord::Notify(EngineMessage message) { return logic ? logic->OnMessage(&message) : 0; }

void ControlRecord::Reset() {
  controlId = parentId = 0;
  if (Entity* entity = BoundEntity()) {
    entity->SetControlId(0);
    entity->SetHitTestable(0);
  }
  entityId = 0;
  // User data is freed before flags are cleared, because FreeUserData reads BIND_OWNS_USER_DATA.
  FreeUserData();
  flags = 0;
}

void ControlRecord::FreeUserData() {
  if ((flags & BIND_OWNS_USER_DATA) && userData) FreeMessageData(userData);
  userData = nullptr;
}

}  // namespace engine
