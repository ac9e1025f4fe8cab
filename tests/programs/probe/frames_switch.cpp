// MJ_TEST_FRAMES=<folder>: the engine's composed frame as "<folder>\<name>.png" the first
// time the table reaches each of these states (the frame is the canvas's own picture, so
// programs whose windows overlap on one display each give their own):
//   entered     the first notification handled
//   dice        the first dice thrown, once they are up and their tracks have ended
//   dealt       the first deal shown
//   claim       the first claim offered (pung, chow or kong claimed)
//   meld        the first pung or chow laid down
//   kong        the first kong laid down
//   flower      the first flower laid down
//   watch       a watcher shown the watched hand's faces (0.5 s after they came)
//   refused     a watcher told of a refusal (0.5 s after it came)
//   win         a won hand's result handled (the win shown)
//   drawn       a drawn hand's result handled (no winner)
//   settlement  2.5 s after the first result (the settlement panel)
#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "engine/entity.h"
#include "engine/kinds/keyframe_track.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_game.h"
#include "tests/programs/probe/probe_switch.h"
#include "tests/support/png_file.h"
#include "velka/velka_app.h"

namespace {

constexpr UINT kSettlementDelayMs = 2500;
constexpr UINT kWatchDelayMs = 500;  // the canvas composes the rebuilt hand on a later frame
// The dice are looked at this often after a start; a settled die stays up for a second, and
// the canvas composes it within the delay.
constexpr UINT kDicePollMs = 50;
constexpr int kDicePolls = 200;
constexpr UINT kDiceDelayMs = 200;

const char* StateAfter(int code) {
  switch (code) {
    case GM_PUNG_CLAIMED:
    case GM_CHOW_CLAIMED:
    case GM_KONG_CLAIMED:
      return "claim";
    case GM_PUNG_DONE:
    case GM_CHOW_DONE:
      return "meld";
    case GM_EXPOSED_KONG_DONE:
    case GM_CONCEALED_KONG_DONE:
    case GM_ADDED_KONG_DONE:
      return "kong";
    case GM_FLOWER_DONE:
      return "flower";
    default:
      return nullptr;
  }
}

// A permission notice's answer: +20 0 refuses.
bool Refused(const uint8_t* payload, size_t length) {
  int32_t allow = 1;
  if (payload && length >= 24) std::memcpy(&allow, payload + 20, 4);
  return allow == 0;
}

class FrameWatcher : public INoticeWatcher {
 public:
  FrameWatcher(CVelkaApp& app, const std::string& folder) : app_(app), folder_(folder) {
    if (!folder_.empty() && folder_.back() != '\\' && folder_.back() != '/') folder_ += '\\';
  }

  void BeforeNotice(int, int, const uint8_t*, size_t) override {}
  void AfterNotice(int, int code, const uint8_t* payload, size_t length) override {
    Save("entered");
    auto* scene = dynamic_cast<CMJGameScene*>(app_.GetVariantScene());
    if (code == GM_GAME_START && scene && !hooked_) scene->AddDealShownHook([this] { Save("dealt"); });
    hooked_ = hooked_ || (code == GM_GAME_START && scene);
    if (code == GM_HAND_TILES && app_.CGameApp::IsLookOn()) SaveLater("watch", kWatchDelayMs);
    if (code == GM_WATCH_PERMISSION && app_.CGameApp::IsLookOn() && Refused(payload, length))
      SaveLater("refused", kWatchDelayMs);
    if (code == GM_GAME_START && scene) WatchDice();
    if (const char* state = StateAfter(code)) Save(state);
    if (code == GM_GAME_RESULT) {
      CMJGameOptions* options = app_.GetOptions();
      Save(options && options->IsDrawnHand() ? "drawn" : "win");
      SaveLater("settlement", kSettlementDelayMs);
    }
  }

 private:
  // Polls the first die until it shows its thrown face (its track ended, the die still up).
  void WatchDice() {
    if (saved_.count("dice") || dicePoll_) return;
    current_ = this;
    dicePolls_ = 0;
    dicePoll_ = SetTimer(nullptr, 0, kDicePollMs, &DiceTimer);
  }
  static void CALLBACK DiceTimer(HWND, UINT, UINT_PTR id, DWORD) {
    FrameWatcher* self = current_;
    if (!self || id != self->dicePoll_) {
      KillTimer(nullptr, id);
      return;
    }
    auto* scene = dynamic_cast<CMJGameScene*>(self->app_.GetVariantScene());
    engine::Entity* die = scene ? scene->DiceEntity(0) : nullptr;
    engine::KeyframeTrack* track = die ? engine::KeyframeTrack::Of(die) : nullptr;
    // Up, and its track run to its end (or never started).
    const bool settled = track && die->IsVisible() && (!track->IsPlaying() || track->State().currentKey == 0);
    if (!settled && ++self->dicePolls_ < kDicePolls) return;
    KillTimer(nullptr, id);
    self->dicePoll_ = 0;
    if (settled) self->SaveLater("dice", kDiceDelayMs);
  }

  void SaveLater(const std::string& name, UINT ms) {
    if (saved_.count(name)) return;
    current_ = this;
    if (UINT_PTR id = SetTimer(nullptr, 0, ms, &LaterTimer)) later_[id] = name;
  }
  static void CALLBACK LaterTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (!current_) return;
    const auto found = current_->later_.find(id);
    if (found == current_->later_.end()) return;
    const std::string name = found->second;
    current_->later_.erase(found);
    current_->Save(name);
  }

  void Save(const std::string& name) {
    if (saved_.count(name)) return;
    CMJSceneBase* scene = app_.GetVariantScene();
    if (!scene) return;
    const engine::Surface& s = scene->GetCanvas().GetSurface();
    if (!s.pixels || s.width <= 0 || s.height <= 0) return;  // four bytes a pixel whatever the display
    saved_.insert(name);
    std::vector<unsigned char> bgrx(s.pixels, s.pixels + size_t(s.width) * size_t(s.height) * 4);
    // Under its name only once whole: tests wait for the name.
    const std::string path = folder_ + name + ".png";
    if (WritePngFile(path + ".part", s.width, s.height, bgrx))
      MoveFileExA((path + ".part").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  }

  static FrameWatcher* current_;
  CVelkaApp& app_;
  std::string folder_;
  std::set<std::string> saved_;
  std::map<UINT_PTR, std::string> later_;  // timers of the pictures taken later, by id
  bool hooked_ = false;
  UINT_PTR dicePoll_ = 0;
  int dicePolls_ = 0;
};

FrameWatcher* FrameWatcher::current_ = nullptr;

const bool registered = RegisterProbeSwitch("MJ_TEST_FRAMES", &InstallWatcherSwitch<FrameWatcher>);

}  // namespace
