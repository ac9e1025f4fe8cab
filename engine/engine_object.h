// The two root classes of engine logic objects. Controls, the input control, the script
// host and the facade derive from CoreObject; the kernel registers, notifies and deletes
// them.
#pragma once

#include <cstdint>

#include "engine/engine_message.h"

namespace engine {

class GameKernel;
struct ControlRecord;

class EngineObject {
 public:
  virtual ~EngineObject() = default;
  // Called by GameKernel::UnregisterObject before the object is deleted.
  virtual void OnUnregister() {}
  // The destructor's body without freeing the object.
  virtual void Teardown() {}
  // Nonzero: the message data may be freed.
  virtual int OnMessage(EngineMessage* message) {
    (void)message;
    return 1;
  }
  virtual void SetKernel(GameKernel* kernel) { kernel_ = kernel; }
  // Called once the object is registered and bound to its control.
  virtual void OnAttached() {}

  GameKernel* Kernel() const { return kernel_; }
  ControlRecord* OwnControl() const { return ownControl_; }
  void SetOwnControl(ControlRecord* record) { ownControl_ = record; }
  std::uint32_t GetControlId() const;

 protected:
  GameKernel* kernel_ = nullptr;
  ControlRecord* ownControl_ = nullptr;
};

class CoreObject : public EngineObject {
 public:
  // Deletes this object through its control (or unregisters it without one).
  // The object is gone when this returns.
  virtual void Destroy();
  // Cursor requests go to the input control (the root control's logic object), which
  // answers them in OnCursorRequest.
  virtual void SetCursorByName(const char* name);
  virtual void SetCursorById(const char* name);

  // The root control's logic object, null when none.
  CoreObject* GetInputControl() const;

  enum class CursorSource { kSystem, kResource };
  virtual void OnCursorRequest(CursorSource source, const char* name) {
    (void)source;
    (void)name;
  }
};

}  // namespace engine
