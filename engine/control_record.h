// The kernel's record of one control: its bound entity, enabled flag, 30 event slots and
// logic object. Event data is pinned with the kernel so that delivering a slot's message
// never frees it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/engine_message.h"

namespace engine {

class GameKernel;
class Entity;
class EngineObject;

enum BindFlag : std::uint32_t {
  BIND_DELETE_ENTITY = 0x10,   // deleting the control deletes its entity
  BIND_OWNS_USER_DATA = 0x20,  // the record frees its user data
  BIND_DELETE_CONTROL = 0x80,  // deleting the entity deletes the control
};

constexpr std::uint32_t kEventSlots = 30;

struct ControlRecord {
  ControlRecord() = default;
  ControlRecord(const ControlRecord&) = delete;
  ControlRecord& operator=(const ControlRecord&) = delete;
  ~ControlRecord();

  std::uint32_t flags = 0;
  std::uint32_t parentId = 0;
  std::uint32_t enabled = 1;
  std::unique_ptr<std::array<EngineMessage, kEventSlots>> events;
  std::uint32_t controlId = 0;
  std::uint32_t entityId = 0;
  EngineObject* logic = nullptr;
  void* userData = nullptr;
  GameKernel* kernel = nullptr;

  // The bound entity, looked up by id (null when none or deleted).
  Entity* BoundEntity() const;

  // Previous code of the slot; 0 and nothing stored for slot > 29.
  std::uint32_t SetEvent(std::uint32_t slot, std::uint32_t code, std::uint32_t target, void* data);
  std::uint32_t SetEventOffset(std::uint32_t slot, std::uint32_t value, std::uint32_t target, void* data);
  // Null when disabled, without table, or the slot is empty.
  const EngineMessage* GetEvent(std::uint32_t slot) const;
  bool HasAnyEvent() const;
  bool IsClickable() const { return GetEvent(8) != nullptr; }
  int GetEntityHitTest() const;
  void Enable(std::uint32_t flag);
  int SendToLogic(std::uint32_t code, void* data);
  int Notify(EngineMessage message);
  void Reset();
  void AllocEventTable();
  void FreeUserData();

 private:
  void ReleaseEventData();
};

}  // namespace engine
