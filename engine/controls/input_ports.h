// The input control's seams: the canvas's hit test and the system's cursors.
#pragma once

#include <cstdint>

namespace engine {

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
