// The system cursors through user32: LoadCursorA without a module, SetCursor.
#pragma once

#include "engine/controls/input_ports.h"

namespace engine {

class SystemCursors : public CursorPort {
 public:
  void* LoadSystemCursor(const char* nameOrId) override;
  void ApplyCursor(void* cursor) override;
};

}  // namespace engine
