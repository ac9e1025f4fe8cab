// One server notification through velka's dispatcher into velka's and dorna's table scenes
// late in a hand (four hands with a meld each, about ten discards and a flower per seat,
// the rest of the wall), drawing into memory with the sounds off: the dispatcher's check,
// the scene's records, the own hand's claim search and the rows rebuilt. Each iteration
// starts from the same table: the records are put back and every row bound and drawn again
// outside the timing. Budget: 1 ms per notification.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "tests/mahjong/scene/notice_payloads.h"
#include "tests/velka/variant_scene_fixture.h"
#include "velka/velka_notify_dispatcher.h"

namespace {

using mj_notice_test::Bytes;
using namespace scene_test;

// Character tiles: rank 1-9, copy 0-3; honours: wind or dragon 1-7, copy 0-3.
int Man(int rank, int copy = 0) { return rank - 1 + 9 * copy; }
int Honour(int k, int copy = 0) { return 108 + k - 1 + 7 * copy; }

constexpr int kDealtFrom = 83;     // the deal took wall positions 83-135
constexpr int kPreviousChair = 3;  // plays just before the own chair 0

struct Notification {
  int code;
  Bytes payload;
};

// The dispatcher's hosts with the fixture's scene and options behind them.
struct SceneHosts : mj_notice_test::QuietHosts<DornaResultRecord> {
  IMJSceneEvents* target = nullptr;
  CMJGameOptions* tableOptions = nullptr;
  IMJSceneEvents* Scene() override { return target; }
  CMJGameOptions* Options() override { return tableOptions; }
};

template <class Scene, class Options>
class LateHand {
 public:
  LateHand() {
    f_.vhost.silent = 1;
    hosts_.target = &f_.S();
    hosts_.tableOptions = &f_.options;
    Deal();
    Play(40);
    while (turn_ != kPreviousChair) Step(false);
    Dispatch({GM_TILE_DRAWN, Drawn(kPreviousChair, kHiddenTile, wall_)});
    ++wall_;
    Settle();
    // Unbound records: the start of every iteration binds them all again.
    f_.S().ReleaseAllBindings();
    tables_ = f_.S().Tables();
    turn_words_ = f_.S().Turn();
    state_ = *f_.options.GetTableState();
    Restore();
  }

  int Wall() const { return wall_; }
  int Dispatch(const Notification& n) { return dispatcher_.Dispatch(n.code, n.payload.data(), n.payload.size()); }

  // The table as it was after the set-up, every row bound and the frame drawn; the clock
  // hand's steps and the records of what the scene asked for dropped.
  void Restore() {
    f_.source.tick += 1000;  // the clock hand's steps are due: one frame runs them
    f_.S().RenderTick();
    f_.S().ReleaseAllBindings();
    f_.S().Tables() = tables_;
    f_.S().Turn() = turn_words_;
    *f_.options.GetTableState() = state_;
    f_.S().RefreshScene(100);
    f_.S().Present();
    f_.S().actions.clear();
    f_.S().drawn.clear();
    f_.vhost.sounds.clear();
    f_.vhost.lines.clear();
    f_.text.texts.clear();
  }
  int BoundSlots() {
    int n = 0;
    for (int i = 1; i < kEntitySlots; ++i) n += f_.S().GetEntitySlot(i)->nKind != 0;
    return n;
  }

 private:
  // The own hand: a pair of 1s of characters, 2-9, a pair of east winds and a red dragon;
  // chair 1 is the banker.
  void Deal() {
    TableState& s = *f_.options.GetTableState();
    s.head.nTurnSeconds = 15;
    s.head.nClaimSeconds = 8;
    s.head.nPointUnit = 100;
    s.head.nSilverUnit = 7;
    s.head.nJokerIndicatorPos = s.head.nJokerIndicatorCard = -1;
    s.head.nJokerId = s.head.nJokerId2 = -1;
    const std::vector<int> own = {Man(1), Man(1, 1), Man(2), Man(3),    Man(4),       Man(5),   Man(6),
                                  Man(7), Man(8),    Man(9), Honour(1), Honour(1, 1), Honour(5)};
    std::fill(std::begin(s.anOwnHand), std::end(s.anOwnHand), -1);
    std::copy(own.begin(), own.end(), s.anOwnHand);
    for (int c = 0; c < 4; ++c) s.anHandCount[c] = 13;
    s.anHandCount[1] = 14;
    s.head.nBanker = 1;
    s.head.nWallStart = kDealtFrom;
    s.head.nNextDrawPos = 0;
    f_.S().OnGameStartNotify(nullptr);
    Run(3000);
    turn_ = 1;
    drew_ = true;
  }
  // Turns of draw and discard; every third turn the discard is taken by the chair across
  // until each chair holds a pung, and each chair's first drawn tile after two turns is a
  // flower, replaced from the wall.
  void Play(int turns) {
    for (int i = 0; i < turns; ++i) Step(i % 3 == 2);
  }
  void Step(bool meldTurn) {
    const int c = turn_;
    int drawn = NextCode();
    if (!drew_) {
      const bool flower = flowered_.count(c) == 0 && turns_ > 2;
      if (flower) drawn = 136 + c;
      Dispatch({GM_TILE_DRAWN, Drawn(c, c == 0 ? drawn : kHiddenTile, wall_++)});
      if (flower) {
        flowered_.insert(c);
        drawn = NextCode();
        Dispatch({GM_FLOWER_DONE, Flower(c, 136 + c, c == 0 ? drawn : kHiddenTile, wall_++)});
      }
    }
    ++turns_;
    const int m = (c + 2) % 4;
    const bool meld = meldTurn && melded_.count(m) == 0;
    // The own pung is of the third 1 of characters; the own discard is the drawn tile.
    const int tile = meld && m == 0 ? Man(1, 2) : drawn;
    Dispatch({GM_TILE_DISCARDED, Discarded(c, tile)});
    drew_ = false;
    turn_ = (c + 1) % 4;
    if (!meld) return;
    melded_.insert(m);
    if (m == 0)
      Dispatch({GM_PUNG_DONE, Meld(0, c, tile, Man(1), Man(1, 1))});
    else
      Dispatch({GM_PUNG_DONE, Meld(m, c, tile, NextCode(), NextCode())});
    Dispatch({GM_TILE_DISCARDED, Discarded(m, m == 0 ? Honour(5) : NextCode())});
    turn_ = (m + 1) % 4;
  }
  // Bamboos and dots in turn: never in the own hand.
  int NextCode() {
    const int code = 36 + next_ % 72;
    ++next_;
    return code;
  }
  // Engine time passes in 10 ms frames.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      f_.S().RenderTick();
      f_.source.tick += 10;
    }
  }
  // The clock hand's steps run out.
  void Settle() { Run(1000); }

  variant_test::VariantFixture<Scene, Options> f_;
  SceneHosts hosts_;
  CVelkaNotifyDispatcher dispatcher_{&hosts_, &hosts_};
  SceneTables tables_{};
  SceneTurnWords turn_words_{};
  TableState state_{};
  int wall_ = 0, next_ = 0, turn_ = 1, turns_ = 0;
  bool drew_ = false;
  std::set<int> flowered_, melded_;
};

// A notification after the previous chair drew: the untimed ones that lead to it, then it.
struct Case {
  const char* name;
  std::vector<Notification> before;
  Notification timed;
};

std::vector<Case> Cases(int wall) {
  const int t = 40;  // a bamboo: nobody's claim
  const Notification discard{GM_TILE_DISCARDED, Discarded(kPreviousChair, t)};
  return {
      {"discard", {}, discard},
      {"claim offer", {}, {GM_TILE_DISCARDED, Discarded(kPreviousChair, Honour(1, 2), {{0, 0x21}})}},
      {"own draw", {discard}, {GM_TILE_DRAWN, Drawn(0, Honour(6), wall)}},
      {"pung", {discard}, {GM_PUNG_DONE, Meld(2, kPreviousChair, t, t + 9, t + 18)}},
      {"own pung",
       {{GM_TILE_DISCARDED, Discarded(kPreviousChair, Honour(1, 2))}},
       {GM_PUNG_DONE, Meld(0, kPreviousChair, Honour(1, 2), Honour(1), Honour(1, 1))}},
      {"kong", {discard}, {GM_EXPOSED_KONG_DONE, Meld(1, kPreviousChair, t, t + 9, t + 18, t + 27, wall, kHiddenTile)}},
      {"flower", {}, {GM_FLOWER_DONE, Flower(kPreviousChair, 140, kHiddenTile, wall)}},
  };
}
constexpr int kCases = 7;

// The untimed restore draws a whole frame (about 2 ms): a fixed count keeps the run short.
constexpr int kIterations = 1000;

template <class Scene, class Options>
void BM_Notification(benchmark::State& state) {
  LateHand<Scene, Options> table;
  const Case c = Cases(table.Wall()).at(static_cast<size_t>(state.range(0)));
  state.SetLabel(c.name);
  for (auto _ : state) {
    state.PauseTiming();
    table.Restore();
    for (const Notification& n : c.before) table.Dispatch(n);
    state.ResumeTiming();
    if (table.Dispatch(c.timed) != 1) {
      state.SkipWithError("the notification was refused");
      break;
    }
  }
  state.counters["bound"] = table.BoundSlots();
}
BENCHMARK_TEMPLATE(BM_Notification, CVelkaScene, CVelkaGameOptions)
    ->DenseRange(0, kCases - 1)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Notification, CDornaScene, CDornaGameOptions)
    ->DenseRange(0, kCases - 1)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
