/*
 * Turns raw pointer, wheel, key and timer calls into event-slot messages. Each event is raised
 * first on the input control's own record, then on a target: the hovered control for pointer
 * events, the focused control for wheel and keys. OnMouseMove hit-tests and tracks enter and
 * leave. The button handlers record the pressed entity, so a click needs press and release on the
 * same entity. OnTick advances the double-click, hover and key-repeat timers by 100 per tick.
 */
#include "engine/controls/input_control.h"

#include <cstring>

#include "engine/entity.h"
#include "engine/game_kernel.h"

namespace engine {

namespace {
// IDC_ARROW.
const char* const kArrowCursor = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(32512));
}  // namespace

InputControl::InputControl(PointerHitTest& hitTest, CursorPort* cursors) : hitTest_(hitTest), cursors_(cursors) {
  // Before attachment kernel_ is null, so this move returns at once. The state is reset right
  // after anyway.
  Refresh();
  LoadSystemCursor(kArrowCursor);
  state_ = InputState{};
}

// Attaching resets all input state.
void InputControl::OnAttached() { state_ = InputState{}; }

bool InputControl::Raise(ControlRecord* record, std::uint32_t slot) {
  const EngineMessage* entry = record ? record->GetEvent(slot) : nullptr;
  if (!entry || !kernel_) return false;
  EngineMessage message = *entry;
  // Only a slot without its own data gets a fresh copy of InputState. That copy is freed here only
  // when posting fails.
  const bool copied = !message.data;
  if (copied) {
    message.data = NewMessageData(sizeof(InputState));
    std::memcpy(message.data, &state_, sizeof(InputState));
  }
  // Slot-owned data is pinned: delivery never frees it. The record may be gone after
  // delivery (a click that deletes its control), so entry is not read again.
  if (!kernel_->PostMessageRecord(message, 0) && copied) FreeMessageData(message.data);
  return true;
}

bool InputControl::RaiseOwn(std::uint32_t slot) { return Raise(ownControl_, slot); }

bool InputControl::RaiseTarget(std::uint32_t controlId, std::uint32_t slot) {
  // While a press is pending on another entity, no target is raised. For example, with pressed
  // entity 5 and hovered entity 7, this returns false.
  if (state_.pressedEntity && state_.pressedEntity != state_.hoveredEntity) return false;
  // A control id of 0, meaning no hovered or focused control, raises nothing.
  return kernel_ && controlId ? Raise(kernel_->FindControl(controlId), slot) : false;
}

bool InputControl::HoveredControlExists() {
  return kernel_ && state_.hoveredControl && kernel_->FindControl(state_.hoveredControl);
}

void InputControl::LeaveHovered() {
  RaiseOwn(3);
  if (state_.hoveredControl) {
    RaiseTarget(state_.hoveredControl, 3);
    // Slot 13 is raised only after a hover event (slot 12) was actually raised.
    if (Has(INPUT_HOVER_RAISED)) RaiseTarget(state_.hoveredControl, 13);
  }
  hoverTime_ = 0;
  Clear(INPUT_HOVER_RAISED);
  state_.hoveredControl = 0;
}

void InputControl::EnterHit() {
  Entity* entity = kernel_ ? kernel_->FindEntity(state_.hoveredEntity) : nullptr;
  if (!entity) return;
  state_.hoveredControl = entity->GetControlId();
  state_.hoveredGeometry = entity->GetGeometry();
  // hoveredControl stays set even when its record is gone, but then no enter is raised.
  if (!HoveredControlExists()) return;
  RaiseTarget(state_.hoveredControl, 2);
  // Slot 1 follows the enter only when the pointer really moved.
  if (Has(INPUT_MOVED)) RaiseTarget(state_.hoveredControl, 1);
  Clear(INPUT_MOVED);
}

void InputControl::OnMouseMove(int x, int y, std::uint32_t) {
  if (!kernel_) return;  // not registered yet: nothing could be raised
  // Any real movement cancels a pending double click and marks the move.
  if (x != state_.x || y != state_.y) {
    sincePress_ = kNoDoubleClick;
    Set(INPUT_MOVED);
  }
  // The deltas are taken before the position is updated.
  state_.dx = x - state_.x;
  state_.dy = y - state_.y;
  state_.x = x;
  state_.y = y;
  RaiseOwn(1);
  if (Has(INPUT_LEFT_HELD)) RaiseOwn(10);
  if (Has(INPUT_RIGHT_HELD)) RaiseOwn(11);
  if (Has(INPUT_HOVER_RAISED)) RaiseOwn(13);
  // A drag stays with the control it started on, wherever the pointer goes.
  const bool moved = Has(INPUT_MOVED) && state_.hoveredControl;
  // The right drag is tried before the left one. When the target accepts, hit testing is skipped,
  // so the hover stays on the control where the drag began.
  if ((moved && Has(INPUT_RIGHT_HELD) && RaiseTarget(state_.hoveredControl, 11)) ||
      (moved && Has(INPUT_LEFT_HELD) && RaiseTarget(state_.hoveredControl, 10))) {
    Clear(INPUT_MOVED);
    return;
  }
  state_.lastHitEntity = hitTest_.HitTest(x, y);
  if (state_.hoveredEntity) {
    // On the same entity, this is only a move on the hovered control.
    if (state_.lastHitEntity == state_.hoveredEntity) {
      if (!state_.hoveredControl) return;
      RaiseTarget(state_.hoveredControl, 1);
      Clear(INPUT_MOVED);
      return;
    }
    LeaveHovered();
  }
  state_.hoveredEntity = state_.lastHitEntity;
  if (state_.hoveredEntity) EnterHit();
}

void InputControl::OnLButtonDown(int, int, std::uint32_t) {
  Set(INPUT_LEFT_HELD);
  Clear(INPUT_HOVER_RAISED);
  // A press counts as double when the previous press was within repeatDelay_ and nothing moved in
  // between. For example, with repeatDelay_ 500, a press three ticks later (300) is double.
  const bool isDouble = sincePress_ < repeatDelay_;
  if (isDouble) {
    sincePress_ = kNoDoubleClick;
    RaiseOwn(9);
    // If the own record has no slot 9 event, a double click falls back to a plain press.
    if (!ownControl_ || !ownControl_->GetEvent(9)) RaiseOwn(4);
  } else {
    RaiseOwn(4);
  }
  if (!state_.hoveredEntity || !HoveredControlExists()) return;
  // When the target takes the double click, no press is raised and sincePress_ stays at
  // kNoDoubleClick, so a third press is never double.
  if (isDouble && RaiseTarget(state_.hoveredControl, 9)) return;
  sincePress_ = 0;
  // The press reaches the target, and pressedEntity is recorded, only if the pointer has not moved
  // since the last hover update.
  if (!Has(INPUT_MOVED)) {
    RaiseTarget(state_.hoveredControl, 4);
    state_.pressedEntity = state_.hoveredEntity;
  }
}

void InputControl::OnLButtonUp(int, int, std::uint32_t) {
  Clear(INPUT_LEFT_HELD | INPUT_HOVER_RAISED);
  RaiseOwn(5);
  RaiseOwn(8);
  // Slots 5 and 8 are raised on the target only when release and press are on the same entity,
  // which includes the case where both are 0.
  if (state_.hoveredEntity == state_.pressedEntity) {
    state_.pressedEntity = 0;
    if (state_.hoveredEntity && HoveredControlExists()) {
      const std::uint32_t control = state_.hoveredControl;
      RaiseTarget(control, 5);
      RaiseTarget(control, 8);
    }
    return;
  }
  // Released away from where it was pressed: no click; the pointer enters anew.
  state_.hoveredEntity = state_.pressedEntity = state_.hoveredControl = 0;
  Refresh();
}

void InputControl::OnRButtonDown(int, int, std::uint32_t) {
  Set(INPUT_RIGHT_HELD);
  Clear(INPUT_HOVER_RAISED);
  RaiseOwn(6);
  // The right button does not set pressedEntity, so its release goes to whatever is hovered at
  // that moment.
  if (!Has(INPUT_MOVED)) RaiseTarget(state_.hoveredControl, 6);
}

void InputControl::OnRButtonUp(int, int, std::uint32_t) {
  Clear(INPUT_RIGHT_HELD | INPUT_HOVER_RAISED);
  RaiseOwn(7);
  if (state_.hoveredEntity) RaiseTarget(state_.hoveredControl, 7);
}

void InputControl::OnMButtonDown(int, int, std::uint32_t) {
  Clear(INPUT_HOVER_RAISED);
  Set(INPUT_MIDDLE_HELD);
  RaiseOwn(19);
  if (!state_.hoveredEntity || !HoveredControlExists() || Has(INPUT_MOVED)) return;
  RaiseTarget(state_.hoveredControl, 19);
  state_.pressedEntity = state_.hoveredEntity;
}

void InputControl::OnMButtonUp(int, int, std::uint32_t) {
  Clear(INPUT_MIDDLE_HELD | INPUT_HOVER_RAISED);
  RaiseOwn(20);
  if (state_.hoveredEntity) RaiseTarget(state_.hoveredControl, 20);
}

void InputControl::OnMouseWheel(int, int, int delta, std::uint32_t) {
  // Only the low 16 bits of delta are used. Bit 15 selects slot 18, otherwise slot 17; for
  // example, -120 gives 0xFF88, which is slot 18.
  const auto word = static_cast<std::uint32_t>(delta) & 0xFFFF;
  if (word == 0) return;
  const std::uint32_t slot = (word & 0x8000) ? 18 : 17;
  RaiseOwn(slot);
  if (kernel_) RaiseTarget(kernel_->GetFocusControl(), slot);
}

void InputControl::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) {
  state_.keyFlags = flags;
  state_.keyDown = key;
  // A key press clears keyUp only when it is the same key.
  if (key == state_.keyUp) state_.keyUp = 0;
  state_.repeatCount = repeat;
  RaiseOwn(22);
  if (kernel_) RaiseTarget(kernel_->GetFocusControl(), 22);
  keyHeldTime_ = 0;
}

void InputControl::OnKeyUp(std::uint32_t key, std::uint32_t, std::uint32_t flags) {
  state_.keyFlags = flags;
  state_.keyUp = key;
  if (key == state_.keyDown) state_.keyDown = 0;
  RaiseOwn(23);
  if (kernel_) RaiseTarget(kernel_->GetFocusControl(), 23);
  keyHeldTime_ = 0;
}

void InputControl::OnTick(std::uint32_t) {
  // Capped: only "below the double-click window" matters, and the sum must not wrap.
  if (sincePress_ < kNoDoubleClick) sincePress_ += 100;
  if (state_.hoveredEntity) {
    // hoverTime_ stops one step past hoverDelay_. For example, with hoverDelay_ 500, slot 12 is
    // raised on the sixth tick, once per hover, until a leave or a button press clears
    // INPUT_HOVER_RAISED.
    if (hoverTime_ <= hoverDelay_) hoverTime_ += 100;
    if (hoverTime_ > hoverDelay_ && !Has(INPUT_HOVER_RAISED)) {
      Set(INPUT_HOVER_RAISED);
      RaiseOwn(12);
      RaiseTarget(state_.hoveredControl, 12);
    }
  }
  if (state_.keyDown) {
    if (keyHeldTime_ <= repeatDelay_) keyHeldTime_ += 100;
    // Once a key is held past repeatDelay_, slot 21 is raised on every tick with the repeat flag
    // set, and keyHeldTime_ stops growing.
    if (keyHeldTime_ > repeatDelay_) {
      state_.keyFlags |= kKeyRepeatFlag;
      RaiseOwn(21);
      if (kernel_) RaiseTarget(kernel_->GetFocusControl(), 21);
    }
  }
}

void InputControl::ReleasePointer() {
  // Right is released before left. Then the pointer moves to kParked and is hit-tested there like
  // any other move.
  if (Has(INPUT_RIGHT_HELD)) OnRButtonUp(state_.x, state_.y, 0);
  if (Has(INPUT_LEFT_HELD)) OnLButtonUp(state_.x, state_.y, 0);
  OnMouseMove(kParked, kParked, 0);
}

void InputControl::Refresh() {
  // Skipped while the left or right button is held, so a drag is not hit-tested again. The middle
  // button does not block it.
  if (!Has(INPUT_LEFT_HELD | INPUT_RIGHT_HELD)) OnMouseMove(state_.x, state_.y, 0);
}

void InputControl::OnCursorRequest(CursorSource source, const char* name) {
  if (source == CursorSource::kSystem)
    LoadSystemCursor(name);
  else
    LoadNamedCursor(name);
}

void InputControl::LoadSystemCursor(const char* nameOrId) {
  cursor_ = cursors_ ? cursors_->LoadSystemCursor(nameOrId) : nullptr;
  cursorChosen_ = true;
  ApplyCursor();
}

void InputControl::LoadNamedCursor(const char*) {
  cursor_ = nullptr;
  cursorChosen_ = true;
  ApplyCursor();
}

void InputControl::ApplyCursor() {
  // Nothing is applied until a cursor has been chosen, or when there is no port.
  if (cursorChosen_ && cursors_) cursors_->ApplyCursor(cursor_);
}

namespace {

PointerState PointerOf(const InputState& state) {
  PointerState p;
  p.x = state.x, p.y = state.y;
  p.control = state.hoveredControl;
  p.entity = state.hoveredEntity;
  p.dx = state.dx, p.dy = state.dy;
  // True when any of the three buttons is held.
  p.buttonHeld = (state.flags & (INPUT_LEFT_HELD | INPUT_RIGHT_HELD | INPUT_MIDDLE_HELD)) != 0;
  return p;
}

}  // namespace

PointerState InputControl::GetPointer() const { return PointerOf(state_); }

bool InputControl::ReadStateCopy(const void* copy, PointerState& out) const {
  if (copy == nullptr) return false;
  InputState state;
  // copy must point to at least sizeof(InputState) bytes, such as the data that Raise attaches.
  std::memcpy(&state, copy, sizeof state);
  out = PointerOf(state);
  return true;
}

}  // namespace engine
