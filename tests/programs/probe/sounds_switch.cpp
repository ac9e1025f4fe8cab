// MJ_TEST_SOUNDS=<file>: one line per sound resource the table asks the application to play,
//   e2e sound K <resource> <flags>
// K being the link's notification then being handled, or the last one handled (0 before the
// first), so that a test can tell which notification a sound answered.
#include <memory>
#include <string>

#include "tests/programs/probe/probe_file.h"
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {

class SoundLog : public INoticeWatcher {
 public:
  SoundLog(CVelkaApp&, const std::string& path) : file_(path) {}

  void BeforeNotice(int id, int, const uint8_t*, size_t) override { notice_ = id; }
  void AfterNotice(int, int, const uint8_t*, size_t) override {}
  void Played(int resource, int flags) {
    file_.WriteLine("e2e sound " + std::to_string(notice_) + " " + std::to_string(resource) + " " +
                    std::to_string(flags));
  }

 private:
  ProbeFile file_;
  int notice_ = 0;
};

SoundLog* soundLog = nullptr;

void Played(int resource, int flags) { soundLog->Played(resource, flags); }

void Install(CVelkaApp& app, const std::string& path) {
  soundLog = &InstallNoticeWatcher<SoundLog>(app, path);
  SetProbeSoundListener(&Played);
}

const bool registered = RegisterProbeSwitch("MJ_TEST_SOUNDS", &Install);

}  // namespace
