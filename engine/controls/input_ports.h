// The input control's ports: the base the facade drives it through (InputControlBase,
// PointerState) and its seams, the canvas's hit test and the system's cursors.
#pragma once

#include <cstdint>

#include "engine/engine_object.h"

namespace engine {

// What the facade reads of the input state: the pointer in logical coordinates, the
// control and entity under it, the last move and whether a button is held.
struct PointerState {
  int x = -10000, y = -10000;
  std::uint32_t control = 0;
  std::uint32_t entity = 0;
  int dx = 0, dy = 0;
  bool buttonHeld = false;
};

// The root control's logic object: receives the host's input in logical coordinates.
// The real input control derives from it; every handler does nothing here.
class InputControlBase : public CoreObject {
 public:
  virtual void OnMouseMove(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnMouseWheel(int x, int y, int delta, std::uint32_t flags) {
    (void)x, (void)y, (void)delta, (void)flags;
  }
  virtual void OnMButtonUp(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnMButtonDown(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnLButtonUp(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnLButtonDown(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnRButtonUp(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnRButtonDown(int x, int y, std::uint32_t flags) { (void)x, (void)y, (void)flags; }
  virtual void OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) {
    (void)key, (void)repeat, (void)flags;
  }
  virtual void OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags) {
    (void)key, (void)repeat, (void)flags;
  }
  virtual void OnTick(std::uint32_t timerId) { (void)timerId; }
  // Held buttons are released and the pointer parked off screen.
  virtual void ReleasePointer() {}
  // The pointer as the input control last saw it.
  virtual PointerState GetPointer() const { return {}; }
  // Reads the heap copy of the input state that an engine message carries.
  virtual bool ReadStateCopy(const void* copy, PointerState& out) const {
    (void)copy, (void)out;
    return false;
  }
  // Re-runs the pointer move at the current position unless a button is held, so that
  // enter and leave events follow entities that moved under a still pointer.
  virtual void Refresh() {}
  virtual void SetHoverDelay(std::uint32_t ms) { (void)ms; }
};

// Which entity lies under a logical point (the canvas's hit test); 0 for none.
class PointerHitTest {
 public:
  virtual ~PointerHitTest() = default;
  virtual std::uint32_t HitTest(int x, int y) = 0;
};

// The system's cursors: opaque handles, null for none (a null cursor hides it).
class CursorPort {
 public:
  virtual ~CursorPort() = default;
  // A system cursor by name, or by id when the name is MAKEINTRESOURCE-like (below 0x10000).
  virtual void* LoadSystemCursor(const char* nameOrId) = 0;
  virtual void ApplyCursor(void* cursor) = 0;
};

}  // namespace engine
