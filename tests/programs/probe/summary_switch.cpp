// MJ_TEST_E2E_LOG=<file>: the lines of the end-to-end checker (tools/e2e_check) for each
// notification of the table's link:
//   e2e notice K code X: <table summary>   what the scene shows after notification K
//   e2e notice K code X dealing: <summary> the same, taken while the scene's deal ran
//   e2e result K <hex>                     the result record notification K carried
// A notification's summary is taken once the scene has handled it, or, while a hand's deal is
// shown (the dice and the deal run on the scene's timers), when the deal has been shown or the
// next notification comes first: a permitted watcher's faces follow the start at once.
#include <memory>

#include "framework/game_protocol.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_summary.h"
#include "tests/programs/probe/probe_file.h"
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {

std::string Hex(const uint8_t* bytes, size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) text += {digits[bytes[i] >> 4], digits[bytes[i] & 15]};
  return text;
}

class SummaryWatcher : public INoticeWatcher {
 public:
  SummaryWatcher(CVelkaApp& app, const std::string& path) : app_(app), file_(path) {}

  void BeforeNotice(int, int, const uint8_t*, size_t) override { WritePending(); }
  void AfterNotice(int id, int code, const uint8_t* payload, size_t length) override {
    if (code == GM_GAME_RESULT) {
      file_.WriteLine("e2e result " + std::to_string(id) + " " + Hex(payload, length));
      return;
    }
    pendingId_ = id;
    pendingCode_ = code;
    CMJGameScene* scene = Scene();
    if (code == GM_GAME_START && scene) {
      dealing_ = true;
      if (!hooked_)
        scene->AddDealShownHook([this] {
          dealing_ = false;
          WritePending();
        });
      hooked_ = true;
    }
    if (!dealing_) WritePending();
  }

 private:
  CMJGameScene* Scene() { return dynamic_cast<CMJGameScene*>(app_.GetVariantScene()); }

  void WritePending() {
    if (pendingId_ <= 0) return;
    if (CMJGameScene* scene = Scene())
      file_.WriteLine("e2e notice " + std::to_string(pendingId_) + " code " + std::to_string(pendingCode_) +
                      (dealing_ ? " dealing: " : ": ") + SceneSummaryLine(*scene));
    pendingId_ = 0;
  }

  CVelkaApp& app_;
  ProbeFile file_;
  int pendingId_ = 0, pendingCode_ = 0;
  bool dealing_ = false, hooked_ = false;
};

const bool registered = RegisterProbeSwitch("MJ_TEST_E2E_LOG", &InstallWatcherSwitch<SummaryWatcher>);

}  // namespace
