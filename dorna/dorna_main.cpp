// Entry point of dorna.exe: the one application object, built by a static initialiser.
#include "dorna/dorna_app.h"

namespace {
CDornaApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ui::RunApplication(theApp); }
