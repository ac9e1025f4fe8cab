// MJ_TEST_WATCH_ASK=<n>[,<m>...]: a watcher asks to see the watched hand after the n-th
// discard it is told of (and again after the m-th...), as its watch-cards button would. The
// watched player's answer to each comes back as the permission notice, with the hand's faces
// when it is allowed; a watcher that already sees the faces does not ask.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_game.h"
#include "tests/programs/probe/probe_switch.h"
#include "velka/velka_app.h"

namespace {

class WatchAsker : public INoticeWatcher {
 public:
  WatchAsker(CVelkaApp& app, const std::string& counts) : app_(app) {
    std::istringstream in(counts);
    for (std::string count; std::getline(in, count, ',');) after_.insert(std::max(1, std::atoi(count.c_str())));
  }

  void BeforeNotice(int, int, const uint8_t*, size_t) override {}
  void AfterNotice(int, int code, const uint8_t*, size_t) override {
    if (code != GM_TILE_DISCARDED || !after_.count(++discards_)) return;
    if (auto* scene = dynamic_cast<CMJGameScene*>(app_.GetVariantScene())) scene->RequestWatchCards();
  }

 private:
  CVelkaApp& app_;
  std::set<int> after_;
  int discards_ = 0;
};

const bool registered = RegisterProbeSwitch("MJ_TEST_WATCH_ASK", &InstallWatcherSwitch<WatchAsker>);

}  // namespace
