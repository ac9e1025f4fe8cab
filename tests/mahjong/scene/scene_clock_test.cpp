// The turn clock, its hand, the scene's timers, the clock's expiry, the sounds and voices,
// on the test scene with a driven engine clock and a host whose timers the test fires.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/kinds/frame_animation.h"
#include "engine/sound/sound_player.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_take_steps.h"
#include "tests/engine/sound/sound_fakes.h"
#include "tests/mahjong/scene/notice_payloads.h"
#include "tests/mahjong/scene/scene_table_fill.h"
#include "tests/mahjong/table_state_fixture.h"

namespace {

using namespace scene_test;
using Calls = std::vector<std::string>;

// The table view's timers as a map of id to duration; the clock timer is 10000 once started.
class ClockHost : public TestHost {
 public:
  // clockStarts counts StartClockTimer calls. silent and noServer are what IsSilent and
  // IsNoServerMode answer. idleDrops counts the idle reports sent.
  int clockStarts = 0, silent = 0, noServer = 0, idleDrops = 0;
  std::map<uint32_t, uint32_t> timers;
  std::vector<uint32_t> killed;
  // Always hands out 10000 and stores it in clockTimer, the id the scene's OnTimer compares
  // against and the one Tick fires.
  uint32_t StartClockTimer() override {
    ++clockStarts;
    return clockTimer = 10000;
  }
  int IsNoServerMode() override { return noServer; }
  // The id itself is returned as the handle, so killing that id erases the entry; the watchdog
  // tests rely on this to find the map empty.
  uint32_t SetViewTimer(uint32_t id, uint32_t ms) override {
    timers[id] = ms;
    return id;
  }
  void KillViewTimer(uint32_t id) override {
    timers.erase(id);
    killed.push_back(id);
  }
  int IsSilent() override { return silent; }
  // Returns the new count, which is never 0.
  int SendIdleDrop() override { return ++idleDrops; }
};

// The clock reads its times from here: 15 seconds when the table status is must-discard, 8
// otherwise.
class StateOptions : public CMJGameOptions {
 public:
  TableState state = EmptyTableState();
  StateOptions() {
    state.head.nTurnSeconds = 15;
    state.head.nClaimSeconds = 8;
    state.head.nExtraSeconds = 2;
  }
  TableState* GetTableState() override { return &state; }
};

// The test scene with the clock's images and entities; the own actions and requests the
// expiry makes are recorded, each answering `succeeds`.
class ClockScene : public TestScene {
 public:
  ClockScene(TestHost& host, engine_demo::DemoImages& images, std::unique_ptr<engine::MemoryBackBuffer> back,
             engine::EngineClock& clock, engine::GameLog& log)
      : TestScene(host, images, std::move(back), clock, log), images_(images) {}
  Calls calls;
  std::vector<int> handFrames;  // every position the hand is drawn at, in turn
  int succeeds = 0;
  bool autoPlayOn = false;

  // Gives the three clock images ids of one more than their slots and paints them. The dial is a
  // disc of radius 32 around (32, 32): transparent outside, a dark rim from radius 29 out, light
  // inside.
  void LoadResources() override {
    TestScene::LoadResources();
    const uint32_t dial = 1 + kImageClock, hand = 1 + kImageClockHand, digits = 1 + kImageClockDigits;
    m_aImage[kImageClock] = dial;
    m_aImage[kImageClockHand] = hand;
    m_aImage[kImageClockDigits] = digits;
    images_.Make(dial, kClockSize, kClockSize, 1, [](int x, int y) -> uint32_t {
      const int dx = x - 32, dy = y - 32, r2 = dx * dx + dy * dy;
      return r2 > 32 * 32 ? 0 : r2 > 29 * 29 ? 0xFF202020 : 0xFFF4F0E0;
    });
    // Frame p points at 45 degrees x p anticlockwise from the right (2 the top, 6 the bottom).
    images_.Make(hand, kClockHandSize * 8, kClockHandSize, 1, [](int x, int y) -> uint32_t {
      // Integer division gives the frame index, so a is 45 degrees times the frame. dx and dy are
      // measured from (28, 28) with y pointing up, then rotated into the frame's direction. A
      // pixel is red when it lies 0 to 26 along that direction and within 2 across it, which makes
      // a bar 26 long and 4 wide. Frame 2 has a of 90 degrees and points up.
      const double a = (x / kClockHandSize) * 3.14159265 / 4;
      const double dx = x % kClockHandSize - 28, dy = 28 - y;
      const double along = dx * std::cos(a) + dy * std::sin(a), across = -dx * std::sin(a) + dy * std::cos(a);
      return along > 0 && along < 26 && std::fabs(across) < 2 ? 0xFFC02020 : 0;
    });
    // Ten glyphs side by side. Each glyph pixel from DigitPixel covers 2 by 2 screen pixels,
    // offset 1 right and 3 down, black on white.
    images_.Make(digits, kDigitWidth * 10, kDigitHeight, 1, [](int x, int y) -> uint32_t {
      const int gx = x % kDigitWidth - 1, gy = y - 3;
      return gx >= 0 && gy >= 0 && DigitPixel(x / kDigitWidth, gx / 2, gy / 2) ? 0xFF000000 : 0xFFFFFFFF;
    });
  }
  void InitGameData() override {
    TestScene::InitGameData();
    CreateClockEntities();
  }
  // The base handler runs first so the command is recorded in commands before the clock handles
  // it; the clock's answer is returned.
  int OnCommand(uint32_t code, void* data, uint32_t target) override {
    TestScene::OnCommand(code, data, target);
    return OnClockCommand(code, data);
  }
  // Records a position only when it differs from the last one drawn, so repeated redraws add
  // nothing and handFrames holds just the hand's steps.
  void DrawClock() override {
    if (m_turn.m_nPointFrom != lastFrame_) handFrames.push_back(m_turn.m_nPointFrom);
    lastFrame_ = m_turn.m_nPointFrom;
    CMJGameScene::DrawClock();
  }
  // Taking the current position as last drawn keeps the starting position out of the record.
  void ClearHandFrames() {
    handFrames.clear();
    lastFrame_ = m_turn.m_nPointFrom;
  }
  uint32_t* Ui() { return m_aUi; }

  void HideActionButtons(int) override { calls.push_back("HideActionButtons"); }
  int DoDraw() override { return Call("DoDraw"); }
  int DoDiscard(int i) override { return Call("DoDiscard " + std::to_string(i)); }
  int DoFlower(int i) override { return Call("DoFlower " + std::to_string(i)); }
  int DoPung() override { return Call("DoPung"); }
  int DoChow() override { return Call("DoChow"); }
  int DoExposedKong() override { return Call("DoExposedKong"); }
  int DoAddedKong(int code) override { return Call("DoAddedKong " + std::to_string(code)); }
  int DoWin() override { return Call("DoWin"); }
  // Sets the timeout count to 3 when turning on and 0 when turning off. The expiry test sees
  // toggles at the third and at the fourth timeout in a row.
  void ToggleAutoPlay() override {
    calls.push_back("ToggleAutoPlay");
    autoPlayOn = !autoPlayOn;
    m_nTimeouts = autoPlayOn ? 3 : 0;
  }
  void AutoPlayTick() override { calls.push_back("AutoPlayTick"); }
  int SendDrawForNext() override { return Call("SendDrawForNext"); }
  int SendDiscardForNext() override { return Call("SendDiscardForNext"); }
  void FinishPendingDrag() override { calls.push_back("FinishPendingDrag"); }

 private:
  // Each action records its name and returns succeeds, so a test decides whether every action
  // reports success.
  int Call(const std::string& name) {
    calls.push_back(name);
    return succeeds;
  }
  engine_demo::DemoImages& images_;
  // Starts at -1 so that the first position drawn is recorded.
  int lastFrame_ = -1;
};

// The scene parts with the clock host in place of the plain one.
struct ClockFixture : SceneParts {
  ClockHost host;
  StateOptions options;
  engine::MemoryBackBuffer* back = nullptr;
  std::unique_ptr<ClockScene> scene;
  engine_test::TestHostView view;
  RecordingSoundSystem sounds;

  // The options are attached before the scene is built. The buffer pointer is taken before
  // ownership moves into the scene, since buffer is empty after the move.
  explicit ClockFixture(int chair = 0) {
    host.chair = chair;
    host.options = &options;
    auto buffer = std::make_unique<engine::MemoryBackBuffer>();
    back = buffer.get();
    scene = std::make_unique<ClockScene>(host, images, std::move(buffer), clock, log);
    scene->SetLogOn(true);
    scene->GetKernel().SetSoundPort(std::make_unique<engine::SoundPlayer>(sounds));
    view.Attach(*scene);
    view.EnterTable(nullptr, 753, 700);
    LayOutRows(*scene);
  }
  ~ClockFixture() { scene->Shutdown(); }
  ClockScene& S() { return *scene; }
  SceneTables& T() { return scene->Tables(); }
  SceneTurnWords& W() { return scene->Turn(); }
  // Runs the engine for ms milliseconds in 10 ms frames.
  void Run(int ms) {
    // Each frame renders first and then advances the source clock by 10 ms.
    for (int t = 0; t < ms; t += 10) {
      scene->RenderTick();
      source.tick += 10;
    }
  }
  void Tick(int n = 1) {
    // Fires whatever id clockTimer holds, so ticks reach the clock only after StartClockTimer has
    // run and until a test zeroes clockTimer.
    for (int i = 0; i < n; ++i) scene->OnTimer(host.clockTimer);
  }
  // The turn at a chair: its view's clock position and the countdown.
  void TurnAt(int chair, bool mustDiscard, int countdown) {
    options.state.head.nCurrentChair = chair;
    options.state.head.nStatus = mustDiscard ? TABLE_STATUS_MUST_DISCARD : 0;
    // StartClock sets the countdown from the state's seconds; the given countdown then overwrites
    // it.
    scene->StartClock();
    W().m_nCountdown = countdown;
  }
  // Counts the log lines that contain text anywhere in them.
  int LogCount(const std::string& text) {
    int n = 0;
    for (const std::string& line : appender.Texts()) n += line.find(text) != std::string::npos;
    return n;
  }
  engine::FrameAnimation* Part(int part) {
    return engine::FrameAnimation::Of(scene->FindEntity(scene->ClockEntity(part)));
  }
};

// Marks the clock shown and clears the record so that only this move's steps come back. 1000 ms
// leaves room for the four 100 ms steps of a half turn.
std::vector<int> Steps(ClockFixture& f, int from, int to) {
  f.S().SetPointTo(from);
  f.W().m_bClockShown = 1;
  f.S().ClearHandFrames();
  f.S().RW_MoveClockHand(from, to);
  f.Run(1000);
  return f.S().handFrames;
}

// Each step is one eighth of a turn, taken the short way round, wrapping between 7 and 0: 6 to 0
// goes 7, 0. On a half turn the hand always goes backwards: 2 to 6 goes 1, 0, 7, 6. Each step
// issues one CMD_CLOCK_HAND_DONE, and a move to the same position issues none.
TEST(SceneClockHand, StepsAnEighthEvery100MsTheShortWayOrBackwardsOnAHalfTurn) {
  struct Case {
    int from, to;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {6, 4, {5, 4}},       {4, 6, {5, 6}},       {0, 6, {7, 6}}, {6, 0, {7, 0}}, {2, 6, {1, 0, 7, 6}},
      {6, 2, {5, 4, 3, 2}}, {0, 4, {7, 6, 5, 4}}, {4, 2, {3, 2}}, {6, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    ClockFixture f;
    EXPECT_EQ(Steps(f, c.from, c.to), c.frames);
    EXPECT_EQ(f.W().nPointTo, c.to);
    EXPECT_EQ(f.W().m_nPointFrom, c.to);
    EXPECT_EQ(std::count(f.S().commands.begin(), f.S().commands.end(), CMD_CLOCK_HAND_DONE),
              static_cast<long>(c.frames.size()));
  }
}

TEST(SceneClockHand, StepsAreSpacedByTheEngineClock) {
  ClockFixture f;
  f.S().SetPointTo(2);
  f.W().m_bClockShown = 1;
  f.S().RW_MoveClockHand(2, 6);
  std::vector<int> at;
  // Records the time of each of the first four position changes, sampled every 10 ms.
  for (int ms = 0; ms < 1000 && at.size() < 4; ms += 10) {
    const int before = f.W().m_nPointFrom;
    f.Run(10);
    if (f.W().m_nPointFrom != before) at.push_back(ms);
  }
  ASSERT_EQ(at.size(), 4u);
  // Steps run on the engine's 30 ms frames.
  for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 100, 30) << i;
}

TEST(SceneClockHand, ANewMoveStopsTheRunningOneAndItsQueuedStepsAreIgnored) {
  ClockFixture f;
  f.S().SetPointTo(2);
  f.W().m_bClockShown = 1;
  f.S().ClearHandFrames();
  f.S().RW_MoveClockHand(2, 6);  // 1, 0, 7, 6
  // Runs until the move 2 to 6 has shown its first two steps, 1 and 0.
  for (int i = 0; i < 100 && f.S().handFrames.size() < 2; ++i) f.Run(10);
  ASSERT_EQ(f.S().handFrames, (std::vector<int>{1, 0}));
  // The turn moves on before the hand arrived; the new move starts from the target.
  f.S().RW_MoveClockHand(f.W().nPointTo, 4);
  f.S().RW_MoveClockHand(f.W().nPointTo, 2);  // and again at once
  f.Run(1500);
  // After 0 the hand shows 3, one step back from 4 where the replaced moves start, not a step from
  // 0 where it stood; the move then ends at 2.
  EXPECT_EQ(f.S().handFrames, (std::vector<int>{1, 0, 3, 2}));
  EXPECT_EQ(f.W().m_nPointFrom, 2);
  // Many overlapping moves leave no step list behind and end where the last one points.
  for (int k = 0; k < 40; ++k) {
    f.S().RW_MoveClockHand(f.W().nPointTo, (k * 2) % 8);
    f.Run(k % 3 * 70);
  }
  f.Run(1000);
  EXPECT_EQ(f.W().m_nPointFrom, f.W().nPointTo);
}

// An odd target is logged and still taken as the target. RW_GetPointTo logs each time it reads an
// odd value. RW_Moveing logs a null list, and ignores a list not made by the scene so that the
// hand stays at 6.
TEST(SceneClockHand, BadTargetsAndStepsAreLogged) {
  ClockFixture f;
  f.S().SetPointTo(6);
  f.S().RW_MoveClockHand(6, 3);
  EXPECT_EQ(f.LogCount("RW_MoveClockHand()ERROR,nEnd%2==1"), 1);
  EXPECT_EQ(f.W().nPointTo, 3);  // still used
  EXPECT_EQ(f.LogCount("Error:RW_GetPointTo():nPointTo%2==1"), 0);
  EXPECT_EQ(f.S().RW_GetPointTo(), 3);
  EXPECT_EQ(f.LogCount("Error:RW_GetPointTo():nPointTo%2==1"), 1);
  f.S().RW_Moveing(nullptr);
  EXPECT_EQ(f.LogCount("一个错误的数据RW_Moveing"), 1);
  int foreign[10] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  f.S().SetPointTo(6);
  f.S().RW_Moveing(foreign);  // not a list of the scene's: ignored
  EXPECT_EQ(f.W().m_nPointFrom, 6);
}

TEST(SceneClockHand, MovesToOrFromTheOwnSeatRewireTheOwnTiles) {
  ClockFixture f;
  StandTiles(f.S(), 3, 0, 14, 0, 0);
  f.S().BuildHandEntities(3);
  // Returns the click code of the first control in the UI range that has an entity, 0 when that
  // control has no click, and all ones when none has an entity.
  auto clickCode = [&] {
    for (int i = kUiFirstControl; i <= kUiLastControl; ++i)
      if (engine::ControlRecord* c = f.S().ControlOf(i); c && c->entityId)
        return c->GetEvent(kEventClick) ? c->GetEvent(kEventClick)->code : 0u;
    return 0xFFFFFFFFu;
  };
  f.S().SetPointTo(4);
  // Moving to 6, the own seat, wires tile play onto the own tiles, and staying at 6 wires it
  // again. Moving away to 0 takes the clicks off.
  f.S().RW_MoveClockHand(4, 6);
  EXPECT_EQ(clickCode(), static_cast<uint32_t>(CMD_TILE_PLAY));
  f.S().RW_MoveClockHand(6, 6);  // no steps, still re-wired
  EXPECT_EQ(clickCode(), static_cast<uint32_t>(CMD_TILE_PLAY));
  f.S().RW_MoveClockHand(6, 0);
  EXPECT_EQ(clickCode(), 0u);
}

TEST(SceneClock, StartsAtTheChairToActWithItsTimeAndTheViewsClockTimer) {
  struct Case {
    int chair;
    bool mustDiscard;
    int pointTo, seconds;
  };
  // With own chair 0, chairs 0, 1, 2 and 3 map to clock positions 6, 0, 2 and 4. A must-discard
  // turn gets 15 seconds and any other turn 8. The clock timer starts exactly once.
  for (const Case& c : {Case{0, true, 6, 15}, Case{1, false, 0, 8}, Case{2, true, 2, 15}, Case{3, false, 4, 8}}) {
    SCOPED_TRACE(c.chair);
    ClockFixture f;
    f.options.state.head.nCurrentChair = c.chair;
    f.options.state.head.nStatus = c.mustDiscard ? TABLE_STATUS_MUST_DISCARD : 0;
    f.S().StartClock();
    EXPECT_EQ(f.W().nPointTo, c.pointTo);
    EXPECT_EQ(f.W().m_nPointFrom, c.pointTo);
    EXPECT_EQ(f.S().GetCountdown(), c.seconds);
    EXPECT_TRUE(f.W().m_bClockShown && f.W().m_bClockStarted && f.S().IsDrawPhase());
    EXPECT_EQ(f.host.clockStarts, 1);
  }
}

TEST(SceneClock, DrawShowsTheHandFrameAndTwoDigitsAtTheClockRect) {
  ClockFixture f;
  f.TurnAt(0, true, 0);
  struct Case {
    int countdown, tens, units;
  };
  // The hand frame is sourceX / 56 and each digit is sourceX / 8. The countdown is held to 0..99:
  // 120 shows 99 and -3 shows 00.
  for (const Case& c : {Case{7, 0, 7}, Case{15, 1, 5}, Case{0, 0, 0}, Case{120, 9, 9}, Case{-3, 0, 0}}) {
    SCOPED_TRACE(c.countdown);
    f.W().m_nCountdown = c.countdown;
    f.W().m_nPointFrom = 5;
    f.S().DrawClock();
    EXPECT_EQ(f.Part(CMJGameScene::kClockHand)->State().sourceX, 5 * 56);
    EXPECT_EQ(f.Part(CMJGameScene::kClockTens)->State().sourceX, c.tens * 8);
    EXPECT_EQ(f.Part(CMJGameScene::kClockUnits)->State().sourceX, c.units * 8);
  }
  const SceneRect r = f.S().GetClockRect();
  const SceneRect p = f.S().Geometry().GetCentrePanelRect();
  // The clock sits 10 in from the centre panel's left and is 65 high. The dial is centred 33 in
  // from the top-left and the units digit 4 right of the dial's x.
  EXPECT_EQ(r.left, p.left + 10);
  EXPECT_EQ(r.bottom - r.top, 65);
  engine::Entity* dial = f.S().FindEntity(f.S().ClockEntity(CMJGameScene::kClockDial));
  engine::Entity* units = f.S().FindEntity(f.S().ClockEntity(CMJGameScene::kClockUnits));
  EXPECT_TRUE(dial->IsVisible());
  EXPECT_TRUE(units->IsVisible());
  EXPECT_EQ(dial->GetX(), r.left + 33);
  EXPECT_EQ(dial->GetY(), r.top + 33);
  EXPECT_EQ(units->GetX(), dial->GetX() + 4);
  // A table reset hides the clock until the next start.
  f.S().ResetTable();
  f.S().RefreshScene(100);
  EXPECT_FALSE(dial->IsVisible());
  EXPECT_FALSE(units->IsVisible());
}

// A turn that begins where the hand points already (the next seat's draw after the claim
// window, the own draw at the window's end) shows its time at once, not a tick later.
TEST(SceneClock, ANewTurnShowsItsTimeAtOnceWhereTheHandPointsAlready) {
  ClockFixture f;  // own chair 0: chair 1 sits at view 0 and plays before the own seat
  // Reads the shown number back from the two digit frames.
  const auto digits = [&] {
    return f.Part(CMJGameScene::kClockTens)->State().sourceX / 8 * 10 +
           f.Part(CMJGameScene::kClockUnits)->State().sourceX / 8;
  };
  // Chair 2 (view 1) discards; the claim window runs out on the clock; chair 1 draws.
  f.TurnAt(2, true, 15);
  ASSERT_EQ(f.S().OnTileDiscarded(Discarded(2, 20).data()), 1);
  f.Run(500);
  f.Tick(8);
  // The 8 ticks use up the 8-second claim time, so the clock shows 0 before chair 1 draws.
  ASSERT_EQ(digits(), 0);
  ASSERT_EQ(f.S().OnTileDrawn(Drawn(1, kHiddenTile, 30).data()), 1);
  EXPECT_EQ(f.W().m_nPointFrom, 0);
  EXPECT_EQ(digits(), 15);
  // Chair 1 discards; the server ends the window a second early and the own draw follows.
  ASSERT_EQ(f.S().OnTileDiscarded(Discarded(1, 21).data()), 1);
  f.Run(500);
  f.Tick(7);
  ASSERT_EQ(digits(), 1);
  f.S().succeeds = 1;
  f.S().calls.clear();
  ASSERT_EQ(f.S().OnClaimsCleared(nullptr), 1);
  EXPECT_EQ(f.S().calls, (Calls{"HideActionButtons", "DoDraw"}));
  EXPECT_EQ(f.W().m_nPointFrom, 6);
  EXPECT_EQ(digits(), 15);
}

// The bots play on while the deal is shown: a claim window that ended before the clock ran
// (no clock timer yet) leaves the own draw to the end of the deal, not to the server's
// stall rescue; the clock then shows the own turn's time at the own seat.
TEST(SceneClock, AnOwnTurnThatBeganDuringTheDealDrawsWhenTheDealEnds) {
  ClockFixture f;  // own chair 0; chair 1 at view 0 plays before the own seat
  f.options.state.head.nCurrentChair = 2;
  f.options.state.head.nStatus = TABLE_STATUS_MUST_DISCARD;
  ASSERT_EQ(f.S().OnTileDiscarded(Discarded(1, 21).data()), 1);
  f.S().succeeds = 1;
  ASSERT_EQ(f.S().OnClaimsCleared(nullptr), 1);
  EXPECT_EQ(f.S().calls, (Calls{"HideActionButtons"}));  // no clock yet: nothing to act by
  f.S().calls.clear();
  f.S().OnDealDone();
  EXPECT_EQ(f.host.clockStarts, 1);
  // The turn's refresh hides the buttons, then the window's end acts.
  EXPECT_EQ(f.S().calls, (Calls{"HideActionButtons", "HideActionButtons", "DoDraw"}));
  EXPECT_EQ(f.W().m_nPointFrom, 6);
  EXPECT_EQ(f.Part(CMJGameScene::kClockTens)->State().sourceX, 8);
  EXPECT_EQ(f.Part(CMJGameScene::kClockUnits)->State().sourceX, 5 * 8);
}

// With 7 seconds and 7 ticks the countdown reaches 0. Sounds come only in the draw phase, one for
// each of 5 down to 0. The expiry runs once, at 0, and further ticks add no calls.
TEST(SceneClock, TicksCountDownWithSoundsOnlyInATurnThenExpire) {
  for (bool drawPhase : {true, false}) {
    SCOPED_TRACE(drawPhase);
    ClockFixture f;
    f.TurnAt(2, true, 7);
    f.W().m_bDrawPhase = drawPhase;
    f.host.sounds.clear();
    f.Tick(7);
    EXPECT_EQ(f.S().GetCountdown(), 0);
    EXPECT_EQ(f.Part(CMJGameScene::kClockUnits)->State().sourceX, 0);
    std::vector<std::pair<int, int>> expected;
    if (drawPhase)
      for (int s = 5; s >= 0; --s) expected.emplace_back(29000 + s, 1);
    EXPECT_EQ(f.host.sounds, expected);
    EXPECT_EQ(f.S().calls, Calls{"HideActionButtons"});  // the expiry ran once, at 0
    f.Tick(3);
    EXPECT_EQ(f.S().calls.size(), 1u);
  }
}

TEST(SceneClock, TicksDoNothingWithoutAServerOrForAnotherTimer) {
  ClockFixture f;
  f.TurnAt(2, true, 9);
  f.host.noServer = 1;
  f.Tick();
  f.host.noServer = 0;
  // Ids close to the clock's, 9999 and 10001, are ignored like any other.
  for (uint32_t id : {3u, 4u, 100u, 12u, 10001u, 9999u}) f.S().OnTimer(id);
  EXPECT_EQ(f.S().GetCountdown(), 9);
  f.host.clockTimer = 0;  // stopped: 10000 is no longer the view's clock
  f.S().OnTimer(10000);
  EXPECT_EQ(f.S().GetCountdown(), 9);
}

// The idle report for the own chair goes at tick 30 + 10 × ((own − banker) mod 4) and again every
// 40 ticks. Banker 2 and own 1 give 30 + 30 = 60, and the next at 100 falls outside the 80 ticks.
TEST(SceneClock, IdleReportGoesFromTheBankerAfter30TicksThenChairByChairEvery10) {
  struct Case {
    int banker, own;
    std::vector<int> at;
  };
  for (const Case& c : {Case{0, 0, {30, 70}}, Case{0, 1, {40, 80}}, Case{2, 1, {60}}, Case{3, 3, {30, 70}}}) {
    SCOPED_TRACE(std::to_string(c.banker) + " " + std::to_string(c.own));
    ClockFixture f(c.own);
    f.options.state.head.nBanker = c.banker;
    f.TurnAt(c.own, true, 0);
    std::vector<int> at;
    for (int t = 1; t <= 80; ++t) {
      const int before = f.host.idleDrops;
      f.Tick();
      if (f.host.idleDrops != before) at.push_back(t);
    }
    EXPECT_EQ(at, c.at);
    f.W().m_nCountdown = 5;  // time again: the count starts over
    f.Tick();
    EXPECT_EQ(f.S().IdleTicks(), 0);
  }
}

// One expiry case: where the clock points, the own sub-state and held claim, the drawn
// tiles, what the own client does and which watchdog it starts.
struct ExpiryCase {
  const char* name;
  int pointTo, subState, pending, ownDrawn, prevDrawn, lastDiscard, claimWindow, succeeds;
  Calls calls;
  std::map<uint32_t, uint32_t> timers;
  int pendingAfter, subStateAfter, countdownAfter;
};

// At the own seat (6) a drawn tile is discarded, or played as a flower, after any drag is
// finished. With no tile, the own seat draws only if the last discard is still there, which also
// restarts 15 seconds. A previous seat (0) that has not drawn gets watchdog 10: 12000 ms, or 4000
// during a claim window. One holding a drawn tile gets watchdog 11 at 4000 ms. A held claim is
// sent again by its sub-state: 1 pung, 2 kong, 3 chow, 4 win.
TEST(SceneClockExpiry, ActsByTheClockTheHeldClaimAndTheDrawnTiles) {
  const int kFlower = 140;
  const ExpiryCase cases[] = {
      {"own turn, drawn tile",
       6,
       0,
       0,
       20,
       0,
       0,
       0,
       1,
       {"HideActionButtons", "FinishPendingDrag", "DoDiscard 0"},
       {},
       0,
       0,
       0},
      {"own turn, drawn flower",
       6,
       0,
       0,
       kFlower,
       0,
       0,
       0,
       1,
       {"HideActionButtons", "FinishPendingDrag", "DoFlower 0"},
       {},
       0,
       0,
       0},
      {"own turn, no tile, discard unclaimed", 6, 0, 0, -1, 0, 1, 0, 1, {"HideActionButtons", "DoDraw"}, {}, 0, 0, 15},
      {"own turn, no tile, discard claimed", 6, 0, 0, -1, 0, 0, 0, 1, {"HideActionButtons"}, {}, 0, 0, 0},
      {"own kong choice open",
       6,
       2,
       0,
       20,
       0,
       0,
       0,
       1,
       {"HideActionButtons", "FinishPendingDrag", "DoDiscard 0"},
       {},
       0,
       0,
       0},
      {"previous seat has not drawn, claim window closed",
       0,
       0,
       0,
       -1,
       -1,
       0,
       0,
       1,
       {"HideActionButtons"},
       {{10, 12000}},
       0,
       0,
       0},
      {"previous seat has not drawn, claim window open",
       0,
       0,
       0,
       -1,
       -1,
       0,
       1,
       1,
       {"HideActionButtons"},
       {{10, 4000}},
       0,
       0,
       0},
      {"previous seat holds a drawn tile", 0, 0, 0, -1, 30, 0, 0, 1, {"HideActionButtons"}, {{11, 4000}}, 0, 0, 0},
      {"another seat's turn", 2, 0, 0, -1, -1, 0, 0, 1, {"HideActionButtons"}, {}, 0, 0, 0},
      {"held pung", 0, 1, 1, -1, 30, 0, 0, 1, {"HideActionButtons", "DoPung"}, {{11, 4000}}, 1, 0, 0},
      {"held kong on a discard", 6, 2, 1, -1, 0, 0, 0, 1, {"HideActionButtons", "DoExposedKong"}, {}, 0, 0, 0},
      {"held added kong, nothing raised", 6, 2, 1, 20, 0, 0, 0, 1, {"HideActionButtons"}, {}, 0, 0, 0},
      {"held win", 6, 4, 1, 20, 0, 0, 0, 1, {"HideActionButtons", "DoWin"}, {}, 0, 0, 0},
      {"held chow sent again", 6, 3, 1, -1, 0, 0, 0, 1, {"HideActionButtons", "DoChow"}, {}, 1, 3, 0},
      {"held chow refused: own draw", 6, 3, 1, -1, 0, 0, 0, 0, {"HideActionButtons", "DoChow", "DoDraw"}, {}, 0, 0, 15},
      {"chow choice open, no claim held", 6, 3, 0, -1, 0, 1, 0, 1, {"HideActionButtons", "DoDraw"}, {}, 0, 0, 15},
  };
  for (const ExpiryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClockFixture f;
    // Own places 1 to 13 stand, place 1 locked. A countdown of 1 makes the single Tick expire the
    // clock.
    StandTiles(f.S(), 3, 1, 13, 0, 0);
    f.T().m_aHand[3][1].bLocked = 1;  // a tile a choice left unchoosable
    if (c.ownDrawn >= 0) StandTiles(f.S(), 3, 0, 1, c.ownDrawn, 0);
    if (c.prevDrawn > 0) StandTiles(f.S(), 0, 0, 1, c.prevDrawn, 0);
    f.T().m_aLastDiscard[0].bPresent = c.lastDiscard;
    f.TurnAt(0, true, 1);
    f.S().SetPointTo(c.pointTo);
    f.W().m_nSubState = c.subState;
    f.W().m_bClaimWindow = c.claimWindow;
    f.S().Turn().m_bClaimPending = c.pending;
    f.S().succeeds = c.succeeds;
    f.Tick();
    EXPECT_EQ(f.S().calls, c.calls);
    EXPECT_EQ(f.host.timers, c.timers);
    EXPECT_EQ(f.S().Turn().m_bClaimPending, c.pendingAfter);
    EXPECT_EQ(f.S().GetSubState(), c.subStateAfter);
    EXPECT_EQ(f.S().GetCountdown(), c.countdownAfter);
    // A chow choice that closes must also release the lock it left.
    if (c.subState == 3 && c.subStateAfter == 0) EXPECT_EQ(f.T().m_aHand[3][1].bLocked, 0);
  }
}

TEST(SceneClockExpiry, AHeldAddedKongIsSentAgainWithTheRaisedTile) {
  for (int succeeds : {1, 0}) {
    ClockFixture f;
    // Places 11 to 13 carry the other three copies of face 0 as an exposed meld, and the raised
    // place 0 holds face 0, so the held kong is an added kong on face 0. The claim stays held only
    // if the request succeeds.
    StandTiles(f.S(), 3, 1, 10, 40, 0);
    // An exposed pung of the other copies of code 0's face in places 11-13.
    int copies[3];
    GetOtherCopies(0, copies);
    for (int i = 11; i <= 13; ++i) {
      StandTiles(f.S(), 3, i, 1, copies[i - 11], 0);
      f.T().m_aHand[3][i].nMeld = 1;
    }
    StandTiles(f.S(), 3, 0, 1, 0, 0);
    f.T().m_aHand[3][0].bRaised = 1;
    f.TurnAt(0, true, 1);
    f.W().m_nSubState = 2;
    f.S().Turn().m_bClaimPending = 1;
    f.S().succeeds = succeeds;
    f.Tick();
    EXPECT_EQ(f.S().calls, (Calls{"HideActionButtons", "DoAddedKong 0"}));
    EXPECT_EQ(f.S().Turn().m_bClaimPending, succeeds);
  }
}

// While watching, SetTurnTimers does nothing. Without a clock timer it only hides the buttons.
TEST(SceneClockExpiry, NothingWhileWatchingAndOnlyTheButtonsWithoutTheClockTimer) {
  ClockFixture f;
  StandTiles(f.S(), 3, 0, 14, 0, 0);
  f.TurnAt(0, true, 0);
  f.host.lookOn = 1;
  f.S().SetTurnTimers();
  EXPECT_TRUE(f.S().calls.empty());
  f.host.lookOn = 0;
  f.host.clockTimer = 0;
  f.S().SetTurnTimers();
  EXPECT_EQ(f.S().calls, Calls{"HideActionButtons"});
}

TEST(SceneClockExpiry, ThirdOwnTimeoutInARowSwitchesAutoPlayOnAndAFurtherOneOff) {
  ClockFixture f;
  std::vector<int> toggledAt;
  // Each round is one own turn that expires. The third timeout in a row switches auto-play on and
  // runs one auto-play tick, and the fourth switches it off.
  for (int k = 1; k <= 4; ++k) {
    StandTiles(f.S(), 3, 0, 14, 0, 0);
    f.TurnAt(0, true, 1);
    f.S().calls.clear();
    f.Tick();
    if (std::count(f.S().calls.begin(), f.S().calls.end(), "ToggleAutoPlay")) toggledAt.push_back(k);
    if (k == 3) {
      EXPECT_TRUE(f.S().autoPlayOn);
      EXPECT_EQ(std::count(f.S().calls.begin(), f.S().calls.end(), "AutoPlayTick"), 1);  // once a second
    }
  }
  EXPECT_EQ(toggledAt, (std::vector<int>{3, 4}));
  EXPECT_FALSE(f.S().autoPlayOn);
  // A click in between (the count back at 0) restarts the count.
  f.S().SetTimeouts(0);
  for (int k = 1; k <= 2; ++k) {
    StandTiles(f.S(), 3, 0, 14, 0, 0);
    f.TurnAt(0, true, 1);
    f.Tick();
  }
  f.S().SetTimeouts(0);
  StandTiles(f.S(), 3, 0, 14, 0, 0);
  f.TurnAt(0, true, 1);
  f.S().calls.clear();
  f.Tick();
  EXPECT_EQ(std::count(f.S().calls.begin(), f.S().calls.end(), "ToggleAutoPlay"), 0);
}

// Watchdog 10 makes the previous seat draw and watchdog 11 makes it discard. Either acts only if
// the seat is still stalled when it fires: the clock still at that seat, no new countdown, timers
// not killed, not watching, and its place 0 unchanged. Every firing clears both timers, and a
// second firing does nothing.
TEST(SceneWatchdogs, MoveTheStalledPreviousPlayerOnOnlyWhileHeStillStalls) {
  struct Case {
    const char* name;
    int prevDrawn;
    int later;  // 0 still stalled, 1 clock moved on, 2 new countdown, 3 timer killed, 4 watching, 5 drawn place changed
    Calls calls;
  };
  const Case cases[] = {
      {"draw for him", 0, 0, {"SendDrawForNext"}},
      {"discard for him", 30, 0, {"SendDiscardForNext"}},
      {"he drew meanwhile", 0, 5, {}},
      {"he discarded meanwhile", 30, 5, {}},
      {"the clock moved on", 0, 1, {}},
      {"a new countdown runs", 30, 2, {}},
      {"the turn moved and the timers were killed", 0, 3, {}},
      {"watching", 30, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockFixture f;
    if (c.prevDrawn) StandTiles(f.S(), 0, 0, 1, c.prevDrawn, 0);
    f.TurnAt(1, false, 1);  // chair 1 is view 0, the seat before the own
    f.Tick();
    const uint32_t id = c.prevDrawn ? 11 : 10;
    ASSERT_EQ(f.host.timers.count(id), 1u);
    f.S().calls.clear();
    if (c.later == 1) f.S().RW_MoveClockHand(0, 6);
    if (c.later == 2) f.W().m_nCountdown = 8;
    if (c.later == 3) f.S().KillTurnTimers();
    if (c.later == 4) f.host.lookOn = 1;
    if (c.later == 5) f.T().m_aHand[0][0].bPresent = !c.prevDrawn;
    f.S().OnTimer(id);
    EXPECT_EQ(f.S().calls, c.calls);
    EXPECT_TRUE(f.host.timers.empty());
    EXPECT_EQ(f.S().TurnTimer() + f.S().ClaimTimer(), 0);
    f.S().OnTimer(id);  // one-shot: a second firing does nothing
    EXPECT_EQ(f.S().calls, c.calls);
  }
}

// The control is put in UI slot 41. Timer 7 must kill itself and put an event back in that
// control's slot 8.
TEST(SceneWatchTimer, EndsThePauseAndGivesTheWatchButtonItsHighlightBack) {
  ClockFixture f;
  engine::Entity* button = f.S().CreatePlane(2, 100, 100, 40, 20, 0xFF808080, nullptr);
  engine::ControlRecord* control = f.S().CreateControl(button->GetId(), 0);
  f.S().Ui()[41] = control->controlId;
  f.host.timers[7] = 15000;
  f.S().OnTimer(7);
  EXPECT_TRUE(f.host.timers.empty());
  EXPECT_NE(control->GetEvent(8), nullptr);
}

// Fourteen stems indexed by action number. Any number outside 0..13 gives an empty string.
TEST(SceneVoices, ActionStemsByNumber) {
  const char* const stems[] = {"peng0", "peng1", "gang0", "gang1", "gang0", "gang2", "gang0",
                               "gang2", "chi0",  "chi1",  "hu0",   "hu1",   "hua0",  "hua1"};
  ClockFixture f;
  for (int n = 0; n < 14; ++n) EXPECT_STREQ(f.S().GetActionVoice(n), stems[n]) << n;
  for (int n : {-1, 14, 100}) EXPECT_STREQ(f.S().GetActionVoice(n), "") << n;
}

TEST(SceneVoices, PlayFromTheSeatsVoiceFolderUnlessSilenced) {
  ClockFixture f;
  f.host.plates.Plate(1)->voiceFolder = "C:\\game\\sound\\woman\\";
  f.host.plates.Plate(3)->voiceFolder = "C:\\game\\sound\\man\\";
  f.S().PlayVoice(1, f.S().GetActionVoice(1));
  f.S().PlayTileVoice(3, 0);    // 1 of characters
  f.S().PlayTileVoice(3, 135);  // the last honour
  f.S().PlayTileVoice(3, 200);  // a hidden tile has no voice
  // Each voice is played as the seat's folder plus a file name plus .wav, with the player's file
  // flags. The hidden face 200 plays nothing.
  const unsigned flags = engine::SoundPlayer::kFileSoundFlags;
  EXPECT_EQ(f.sounds.calls,
            (std::vector<std::string>{"sndPlaySound C:\\game\\sound\\woman\\peng1.wav " + std::to_string(flags),
                                      "sndPlaySound C:\\game\\sound\\man\\1.wav " + std::to_string(flags),
                                      "sndPlaySound C:\\game\\sound\\man\\37.wav " + std::to_string(flags)}));
  f.sounds.calls.clear();
  f.host.silent = 1;
  f.S().PlayVoice(1, "hu1");
  f.S().PlayTileVoice(1, 4);
  EXPECT_TRUE(f.sounds.calls.empty());
  // A folder that would make the path too long plays nothing.
  f.host.silent = 0;
  // A 256-character folder makes the path too long, so nothing plays.
  f.host.plates.Plate(2)->voiceFolder = std::string(255, 'x') + "\\";
  f.S().PlayVoice(2, "peng1");
  EXPECT_TRUE(f.sounds.calls.empty());
}

TEST(SceneClockScreens, ClockMidTurn) {
  ClockFixture f;
  FillDiscardsAndFlowers(f.S());
  for (int v = 0; v < 3; ++v) StandTiles(f.S(), v, 1, 13, 4 * v, 0);
  StandTiles(f.S(), 3, 0, 14, 8, 0);
  f.TurnAt(3, false, 8);  // view 2's claim time
  f.S().RefreshScene(100);
  f.S().RW_MoveClockHand(4, 6);  // the own turn comes
  f.W().m_nCountdown = 15;
  f.Run(1000);
  // Three ticks take the countdown from 15 to 12 with the hand at the own seat, frame 6.
  f.Tick(3);
  EXPECT_EQ(f.Part(CMJGameScene::kClockTens)->State().sourceX, 8);
  EXPECT_EQ(f.Part(CMJGameScene::kClockUnits)->State().sourceX, 2 * 8);
  EXPECT_EQ(f.Part(CMJGameScene::kClockHand)->State().sourceX, 6 * 56);
  f.source.tick += 100;
  f.S().InvalidateScreen();
  f.S().Present();
  const engine::MemoryTarget& t = f.back->Back();
  ASSERT_EQ(t.bitsPerPixel, 32);
  // The picture goes to the directory named by MJ_ARTEFACTS, or to the built-in MJ_ARTEFACTS path
  // when that variable is not set.
  const char* dir = std::getenv("MJ_ARTEFACTS");
  EXPECT_TRUE(
      WritePngFile(std::string(dir ? dir : MJ_ARTEFACTS) + "/scene_clock_mid_turn.png", t.width, t.height, t.bits));
}

}  // namespace
