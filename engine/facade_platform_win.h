// The platform side of a facade shown on a window: text renderers draw their glyphs with
// GDI, sounds go through the Windows multimedia functions (and BASS, with this main
// window), and the input control applies the system cursors. The host that creates the
// facade on its window calls this before attaching it (InitZovuVozi makes the sound
// player and the input control with what is installed then).
#pragma once

#include <windows.h>

namespace engine {

class CZovuVozi;

void UseWindowsPlatform(CZovuVozi& facade, HWND mainWindow);

}  // namespace engine
