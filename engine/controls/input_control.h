// The root control of a scene: turns the host view's mouse, wheel, key and 100 ms tick
// calls into control events. Its own record's slots receive every event; the control
// under the pointer (or the focused control, for keys and the wheel) receives the same
// event through its own slots. Detects clicks, double clicks, drags, hovers and key
// repeats, and owns the mouse cursor. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/controls/input_ports.h"
#include "engine/controls/input_state.h"
#include "engine/control_record.h"

namespace engine {

class InputControl : public InputControlBase {
 public:
  static constexpr std::uint32_t kHoverDelay = 1500;
  static constexpr std::uint32_t kRepeatDelay = 500;  // key repeat and double-click window
  static constexpr std::uint32_t kNoDoubleClick = 5000;
  static constexpr std::int32_t kParked = -10000;

  // Both seams stay the caller's; the cursor port may be null.
  InputControl(PointerHitTest& hitTest, CursorPort* cursors);

  void OnMouseMove(int x, int y, std::uint32_t flags) override;
  void OnMouseWheel(int x, int y, int delta, std::uint32_t flags) override;
  void OnLButtonDown(int x, int y, std::uint32_t flags) override;
  void OnLButtonUp(int x, int y, std::uint32_t flags) override;
  void OnRButtonDown(int x, int y, std::uint32_t flags) override;
  void OnRButtonUp(int x, int y, std::uint32_t flags) override;
  void OnMButtonDown(int x, int y, std::uint32_t flags) override;
  void OnMButtonUp(int x, int y, std::uint32_t flags) override;
  void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
  void OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) override;
  void OnTick(std::uint32_t timerId) override;
  void ReleasePointer() override;
  // Re-runs the move at the stored position unless the left or right button is held.
  void Refresh() override;
  // The facade's view of the pointer: position, the hovered control and entity, the last
  // move and whether a button is held; from the live state or from an event's heap copy.
  PointerState GetPointer() const override;
  bool ReadStateCopy(const void* copy, PointerState& out) const override;
  void OnAttached() override;
  void OnCursorRequest(CursorSource source, const char* name) override;

  void LoadSystemCursor(const char* nameOrId);
  // Named cursors come from the resource manager's cursor map, which nothing fills: the
  // cursor becomes none and is hidden.
  void LoadNamedCursor(const char* name);
  void ApplyCursor();
  void SetHoverDelay(std::uint32_t ms) override { hoverDelay_ = ms; }

  const InputState& State() const { return state_; }

 private:
  // True when the slot held an event (whether or not it reached anyone).
  bool RaiseOwn(std::uint32_t slot);
  bool RaiseTarget(std::uint32_t controlId, std::uint32_t slot);
  bool Raise(ControlRecord* record, std::uint32_t slot);
  bool HoveredControlExists();
  void LeaveHovered();
  void EnterHit();
  void Set(std::uint32_t bits) { state_.flags |= bits; }
  void Clear(std::uint32_t bits) { state_.flags &= ~bits; }
  bool Has(std::uint32_t bits) const { return (state_.flags & bits) != 0; }

  PointerHitTest& hitTest_;
  CursorPort* cursors_;
  InputState state_;
  std::uint32_t hoverDelay_ = kHoverDelay;
  std::uint32_t repeatDelay_ = kRepeatDelay;
  void* cursor_ = nullptr;
  bool cursorChosen_ = false;
  std::uint32_t hoverTime_ = 0;
  std::uint32_t sincePress_ = kNoDoubleClick;
  std::uint32_t keyHeldTime_ = 0;
};

}  // namespace engine
