// velka's program library with the probe's test switches (probe_switch.h).
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {
CVelkaApp theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunProbe(theApp); }
