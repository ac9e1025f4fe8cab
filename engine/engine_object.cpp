/*
 * Implements the control id lookup, self-deletion and the forwarding of cursor requests to the
 * input control.
 */
#include "engine/engine_object.h"

#include "engine/control_record.h"
#include "engine/game_kernel.h"

namespace engine {

// The id is 0 while the object has no control of its own.
std::uint32_t EngineObject::GetControlId() const { return ownControl_ ? ownControl_->controlId : 0; }

void CoreObject::Destroy() {
  if (!kernel_) return;
  // An object with a control is deleted through that control; one without a control is only
  // unregistered.
  if (ownControl_)
    kernel_->DeleteControl(ownControl_->controlId);
  else
    kernel_->UnregisterObject(this);
}

CoreObject* CoreObject::GetInputControl() const {
  if (!kernel_) return nullptr;
  ControlRecord* root = kernel_->FindControl(kernel_->GetRootControl());
  // The root control's logic object is returned only if it is a CoreObject.
  return root ? dynamic_cast<CoreObject*>(root->logic) : nullptr;
}

void CoreObject::SetCursorByName(const char* name) {
  if (CoreObject* input = GetInputControl()) input->OnCursorRequest(CursorSource::kSystem, name);
}

void CoreObject::SetCursorById(const char* name) {
  if (CoreObject* input = GetInputControl()) input->OnCursorRequest(CursorSource::kResource, name);
}

}  // namespace engine
