// dorna's program library with the probe's test switches (probe_switch.h).
#include "dorna/dorna_app.h"
#include "tests/programs/probe/probe_switch.h"

namespace {
WithProbeSounds<CDornaApp> theApp;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunProbe(theApp); }
