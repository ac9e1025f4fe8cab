/*
 * Holds the registry that switch files fill at static initialisation, installs each switch whose
 * variable is set before running the application, and forwards restore and sound events to one
 * listener each.
 */
#include "tests/programs/probe/probe_switch.h"

#include <cstdlib>
#include <vector>

#include "velka/velka_app.h"

namespace {

struct Switch {
  const char* variable;
  ProbeInstall install;
};

// Filled by static initialisers of other files: built on first use.
std::vector<Switch>& Switches() {
  // A function-local static is built on first call, so registrations from other files'
  // initialisers never meet an unconstructed vector.
  static std::vector<Switch> switches;
  return switches;
}

ProbeRestoreListener restoreListener = nullptr;

}  // namespace

bool RegisterProbeSwitch(const char* variable, ProbeInstall install) {
  Switches().push_back({variable, install});
  return true;
}

int InstallProbeSwitches(CVelkaApp& app) {
  int installed = 0;
  for (const Switch& s : Switches()) {
    const char* value = std::getenv(s.variable);
    // An unset or empty variable leaves its switch off.
    if (!value || !*value) continue;
    s.install(app, value);
    ++installed;
  }
  return installed;
}

int RunProbe(CVelkaApp& app) {
  InstallProbeSwitches(app);
  return ui::RunApplication(app);
}

void SetProbeRestoreListener(ProbeRestoreListener listener) { restoreListener = listener; }

void ProbeTableRestored(CMJGameScene& scene) {
  // Without a listener the event is dropped.
  if (restoreListener) restoreListener(scene);
}

namespace {
ProbeSoundListener soundListener = nullptr;
}  // namespace

void SetProbeSoundListener(ProbeSoundListener listener) { soundListener = listener; }

void ProbeSoundPlayed(int resource, int flags) {
  if (soundListener) soundListener(resource, flags);
}
