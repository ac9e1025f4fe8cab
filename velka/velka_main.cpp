// Entry point of velka.exe: the one application object, built by a static initialiser.
#include "velka/velka_app.h"

namespace {
CVelkaApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return ui::RunApplication(theApp); }
