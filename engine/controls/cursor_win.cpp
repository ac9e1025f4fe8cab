/*
 * Loads system cursors with LoadCursorA and a null module, and applies them with SetCursor.
 */
#include "engine/controls/cursor_win.h"

#include <windows.h>

namespace engine {

void* SystemCursors::LoadSystemCursor(const char* nameOrId) { return LoadCursorA(nullptr, nameOrId); }

void SystemCursors::ApplyCursor(void* cursor) { SetCursor(static_cast<HCURSOR>(cursor)); }

}  // namespace engine
