// MJ_TEST_WATCH_ASK=<n>: a watcher asks once to see the watched hand, after the n-th discard
// it is told of, as its watch-cards button would (the watched player's answer comes back as
// the permission notice, with the hand's faces when it is allowed).
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "mahjong/mj_messages.h"
#include "mahjong/scene/scene_game.h"
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {

class WatchAsker : public INoticeWatcher {
 public:
  WatchAsker(CVelkaApp& app, int discards) : app_(app), left_(discards) {}

  void BeforeNotice(int, int, const uint8_t*, size_t) override {}
  void AfterNotice(int, int code, const uint8_t*, size_t) override {
    if (code != GM_TILE_DISCARDED || left_ <= 0 || --left_ > 0) return;
    if (auto* scene = dynamic_cast<CMJGameScene*>(app_.GetVariantScene())) scene->RequestWatchCards();
  }

 private:
  CVelkaApp& app_;
  int left_;
};

void Install(CVelkaApp& app, const std::string& value) {
  static std::unique_ptr<WatchAsker> asker;
  asker = std::make_unique<WatchAsker>(app, std::max(1, std::atoi(value.c_str())));
  app.AddNoticeWatcher(asker.get());
}

const bool registered = RegisterProbeSwitch("MJ_TEST_WATCH_ASK", &Install);

}  // namespace
