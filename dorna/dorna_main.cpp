// Entry point of dorna.exe.
#include <windows.h>

#include "framework/lobby_start.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!HasLobbyCommandLine(GetCommandLineA())) {
    OfferLobbyStart("dorna");
    return 0;
  }
  return 0;
}
