// The table scene behind the real notification dispatcher, as the tests of its server
// events drive it: a scene that records its claim buttons, clock moves, voices and timers,
// a host that records the chat and the cursor, and the fixture that joins them.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mahjong/protocol/mj_notify_dispatcher.h"
#include "mahjong/protocol/mj_options_storage.h"
#include "tests/engine/facade_scene_fakes.h"
#include "tests/mahjong/mj_notice_fixtures.h"
#include "tests/mahjong/scene/test_scene.h"

namespace scene_test {

using mj_notice_test::Bytes;
using mj_notice_test::Payload;

constexpr int kTurnSeconds = 15, kClaimSeconds = 8;

// The claim buttons, the clock hand's moves, the voices and the timers as the scene asks
// for them.
class EventScene : public TestScene {
 public:
  using TestScene::TestScene;
  int buttons[6] = {};
  std::vector<std::pair<int, int>> clockMoves, voices, tileVoices;
  int turnTimers = 0, dice = 0;
  // The dice's rolling time, as a variant's dice throw takes it before the deal; -1 deals at once.
  int diceMs = -1;

  void ShowActionButton(int button, int on) override {
    if (button >= 1 && button <= 5) buttons[button] = on;
  }
  void RW_MoveClockHand(int from, int to) override {
    clockMoves.emplace_back(from, to);
    CMJGameScene::RW_MoveClockHand(from, to);
  }
  const char* GetActionVoice(int number) override {
    action_ = number;
    return "voice";
  }
  void PlayVoice(int view, const char*) override { voices.emplace_back(view, action_); }
  void PlayTileVoice(int view, int tile) override { tileVoices.emplace_back(view, tile); }
  void SetTurnTimers() override { ++turnTimers; }
  void ThrowDice() override {
    ++dice;
    if (diceMs < 0)
      CMJGameScene::ThrowDice();
    else
      PostDelayed(static_cast<uint32_t>(diceMs), CMD_DEAL_START, nullptr, 0, 0);
  }
  std::vector<int> Buttons() const { return {buttons[1], buttons[2], buttons[3], buttons[4], buttons[5]}; }

 private:
  int action_ = -1;
};

class EventHost : public TestHost {
 public:
  std::vector<std::string> chat;
  std::map<int, std::string> names;
  int userId = 0;
  bool cursor = false;
  int cursorX = 0, cursorY = 0, captureReleased = 0, noServer = 0;
  int IsNoServerMode() override { return noServer; }
  void AppendChat(const std::string& markup) override { chat.push_back(markup); }
  std::string GetSeatUserName(int chair) override { return names[chair]; }
  int GetOwnUserId() override { return userId; }
  bool GetCursorInView(int* x, int* y) override {
    *x = cursorX, *y = cursorY;
    return cursor;
  }
  void ReleaseMouseCapture() override { ++captureReleased; }
};

// The dispatcher's hosts with the scene under test behind them.
struct DispatchHosts : mj_notice_test::QuietHosts<DornaResultRecord> {
  IMJSceneEvents* target = nullptr;
  std::vector<std::string> logs;
  IMJSceneEvents* Scene() override { return target; }
  void Log(const std::string& line) override { logs.push_back(line); }
};

// The scene at the table pane's size behind the real dispatcher and options: four players,
// the own chair 0 (view 3), the banker the own chair, 15 s to play and 8 s to claim.
// The parts' own host stays unused: this one also records the chat and the cursor.
struct EventFixture : SceneParts {
  static constexpr int kDealtFrom = 83;  // the wall's head: StartHand's deal took 83-135
  EventHost host;
  DispatchHosts hosts;
  CMJNotifyDispatcher dispatcher{&hosts, &hosts};
  engine::MemoryBackBuffer* back = nullptr;
  std::unique_ptr<EventScene> scene;
  engine_test::TestHostView view;

  explicit EventFixture(int chair = 0, int lookOn = 0) {
    host.chair = chair;
    host.lookOn = lookOn;
    host.options = &hosts.options;
    TableState& s = State();
    s.head.nTurnSeconds = kTurnSeconds;
    s.head.nClaimSeconds = kClaimSeconds;
    s.head.nPointUnit = 100;
    s.head.nSilverUnit = 7;
    s.head.nJokerIndicatorPos = s.head.nJokerIndicatorCard = -1;
    s.head.nJokerId = s.head.nJokerId2 = -1;
    auto buffer = std::make_unique<engine::MemoryBackBuffer>();
    back = buffer.get();
    scene = std::make_unique<EventScene>(host, images, std::move(buffer), clock, log);
    view.Attach(*scene);
    view.EnterTable(nullptr, 753, 700);
    scene->CreateScorePlane();
    hosts.target = scene.get();
  }
  ~EventFixture() { scene->Shutdown(); }

  EventScene& S() { return *scene; }
  SceneTables& T() { return scene->Tables(); }
  TableState& State() { return *hosts.options.GetTableState(); }
  TileRecord* Hand(int view) { return T().m_aHand[view]; }
  int Dispatch(int code, const Bytes& payload) { return dispatcher.Dispatch(code, payload.data(), payload.size()); }

  // A hand in progress: the own hand (13 codes and a drawn tile when `drawn` is not -1),
  // 13 hidden tiles at each other seat; the deal took its 53 tiles from head 83 round to
  // position 0, so wall positions 0-82 are left.
  void StartHand(const std::vector<int>& own, int drawn = -1) {
    TableState& s = State();
    std::fill(std::begin(s.anOwnHand), std::end(s.anOwnHand), -1);
    std::copy(own.begin(), own.end(), s.anOwnHand);
    for (int c = 0; c < 4; ++c) s.anHandCount[c] = 13;
    s.anHandCount[host.chair] = static_cast<int>(own.size());
    s.head.nBanker = 1;  // not the own seat: the deal gives the own hand no drawn tile
    s.head.nWallStart = kDealtFrom;
    s.head.nNextDrawPos = 0;
    S().OnGameStartNotify(nullptr);
    if (drawn >= 0) {
      Hand(3)[0].bPresent = Hand(3)[0].bStanding = 1;
      Hand(3)[0].nFace = drawn;
    }
    for (int v = 0; v < 3; ++v) Hand(v)[0].bPresent = 0;
    Run(3000);
  }
  // Engine time passes in 10 ms frames.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      S().RenderTick();
      source.tick += 10;
    }
  }
  int StandingCount(int view) {
    int n = 0;
    for (int i = 0; i < S().GetHandSize(); ++i) n += Hand(view)[i].bPresent && Hand(view)[i].bStanding;
    return n;
  }
  std::vector<int> OwnCodes() {
    std::vector<int> codes;
    for (int i = 0; i < S().GetHandSize(); ++i)
      if (Hand(3)[i].bPresent && Hand(3)[i].bStanding) codes.push_back(Hand(3)[i].nFace);
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  int ChairAt(int view) { return S().ViewToChair(view); }
  int Sounds(int resource, int flags) {
    return static_cast<int>(std::count(host.sounds.begin(), host.sounds.end(), std::make_pair(resource, flags)));
  }
  bool Screenshot(const std::string& name) {
    source.tick += 100;
    S().InvalidateScreen();
    S().Present();
    const engine::MemoryTarget& t = back->Back();
    const char* dir = std::getenv("MJ_ARTEFACTS");
    return WritePngFile(std::string(dir ? dir : MJ_ARTEFACTS) + "/" + name + ".png", t.width, t.height, t.bits);
  }
  // The last frame's pixels inside a rectangle.
  bool SaveArea(const std::string& name, const SceneRect& r) {
    const engine::MemoryTarget& t = back->Back();
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<unsigned char> bits(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::memcpy(&bits[static_cast<size_t>(y) * w * 4], &t.bits[(r.top + y) * t.Stride() + r.left * 4u],
                  static_cast<size_t>(w) * 4);
    const char* dir = std::getenv("MJ_ARTEFACTS");
    return WritePngFile(std::string(dir ? dir : MJ_ARTEFACTS) + "/" + name + ".png", w, h, bits);
  }
};

// A hand result: one winner (or none, -1) with the winning tile, the four chairs' hands.
inline DornaResultRecord Result(int winner, int tile, bool selfDrawn, const std::vector<std::vector<int>>& hands) {
  DornaResultRecord r;
  std::memset(&r, 0, sizeof r);
  HandResultCommon& c = r.header.common;
  c.table.card.game.nOutcome = selfDrawn ? RESULT_SELF_DRAWN : winner < 0 ? RESULT_DRAWN : RESULT_WIN_ON_DISCARD;
  c.table.nWinners = winner < 0 ? 0 : 1;
  c.table.nFirstWinner = winner;
  c.table.nWinningTile = tile;
  if (winner >= 0) c.table.anWinner[winner] = 1;
  c.table.anVariant[(kResultEntryCountAt - kResultChairWordsAt) / 4] = 4;
  for (int ch = 0; ch < 4; ++ch) {
    std::fill(std::begin(c.anHand[ch]), std::end(c.anHand[ch]), -1);
    std::copy(hands[ch].begin(), hands[ch].end(), c.anHand[ch]);
    c.anHandCount[ch] = static_cast<int>(hands[ch].size());
  }
  return r;
}
inline Bytes ResultBytes(const DornaResultRecord& r) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
  return Bytes(p, p + sizeof r);
}

}  // namespace scene_test
