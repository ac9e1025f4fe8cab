// The probe programs' test switches: each switch, in a file of its own, registers itself under
// the MJ_TEST_* environment variable that turns it on; the probe's main installs every switch
// whose variable is set before the application runs. The shipped programs link none of this.
#pragma once
#include <memory>
#include <string>

#include "velka/velka_app.h"

class CMJGameScene;

// `value` is the variable's text (never empty).
using ProbeInstall = void (*)(CVelkaApp& app, const std::string& value);

// For a switch file's static initialiser; returns true so that it can initialise a constant.
bool RegisterProbeSwitch(const char* variable, ProbeInstall install);

// The install of a switch that is one notice watcher: the watcher, made from the application
// and the variable's text, watches the application's notices for the rest of the program.
template <class Watcher>
Watcher& InstallNoticeWatcher(CVelkaApp& app, const std::string& value) {
  static std::unique_ptr<Watcher> watcher;
  watcher = std::make_unique<Watcher>(app, value);
  app.AddNoticeWatcher(watcher.get());
  return *watcher;
}
template <class Watcher>
void InstallWatcherSwitch(CVelkaApp& app, const std::string& value) {
  InstallNoticeWatcher<Watcher>(app, value);
}

// Installs the switches whose variables are set; returns how many.
int InstallProbeSwitches(CVelkaApp& app);

// The probe's WinMain body: the switches, then the application.
int RunProbe(CVelkaApp& app);

// Called by a probe's scene after it rebuilt the table from a table state; a switch that
// wants to know sets the one listener.
using ProbeRestoreListener = void (*)(CMJGameScene& scene);
void SetProbeRestoreListener(ProbeRestoreListener listener);
void ProbeTableRestored(CMJGameScene& scene);

// Called by a probe's application for each sound the table asks it to play (whether or not
// the program's sound is off); a switch that wants to know sets the one listener.
using ProbeSoundListener = void (*)(int resource, int flags);
void SetProbeSoundListener(ProbeSoundListener listener);
void ProbeSoundPlayed(int resource, int flags);

// A probe's application: the program's own, telling the sound listener what it plays.
template <class App>
class WithProbeSounds : public App {
 public:
  void PlaySoundRes(int id, int flags) override {
    ProbeSoundPlayed(id, flags);
    App::PlaySoundRes(id, flags);
  }
};
