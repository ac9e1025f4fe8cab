// The claim buttons and their look, the start and watch-cards buttons, the toolbar's
// actions, the start of the table and the clean-up after a hand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/sound/sound_player.h"
#include "mahjong/protocol/mj_game_options.h"
#include "tests/mahjong/scene/command_scene.h"

namespace scene_test {
namespace {

using Calls = std::vector<std::string>;

class RunningOptions : public CMJGameOptions {
 public:
  int running = 1, status = 1;
  int IsGameRunning() override { return running; }
  void SetStatusWord(int value) override { status = value; }
};

// Runs the look through off, on and off again, so the second disable checks that the events an
// enable added are taken away. Enabled means alpha 0.8, back colour 255, the hover code in event
// slot 2 and code 35 + slot in slots 3, 4, 5 and 8 (38, 39, 40 and 43). Disabled means alpha 0.3,
// back colour 0xFF00FF and all five slots empty.
TEST(SceneClaimButtons, TheLookEnablesOrDisablesTheButton) {
  CommandFixture f;
  engine::ControlRecord* pung = f.Button(kUiPungButton);
  for (int enabled : {0, 1, 0}) {
    f.S().SetClaimButtonLook(pung, enabled);
    engine::Entity* e = f.ButtonEntity(kUiPungButton);
    EXPECT_DOUBLE_EQ(e->GetAlpha(), enabled ? 0.8 : 0.3);
    EXPECT_EQ(engine::FrameAnimation::Of(e)->GetBackColor(), enabled ? 255u : 0xFF00FFu);
    if (enabled) {
      EXPECT_EQ(pung->GetEvent(2)->code, CMD_BUTTON_HOVER);
      for (uint32_t slot : {3u, 4u, 5u, 8u}) EXPECT_EQ(pung->GetEvent(slot)->code, 35 + slot);
    } else {
      for (uint32_t slot : {2u, 3u, 4u, 5u, 8u}) EXPECT_EQ(pung->GetEvent(slot), nullptr);
    }
  }
  // A null control has to be accepted and leave every button as it was.
  f.S().SetClaimButtonLook(nullptr, 1);  // no control: nothing
}

// Claim buttons are cut from image 200 in 40-pixel squares: pung at x 0, kong 40, chow 80, win
// 120, pass 160. Toolbar buttons come from the icons image in 30-pixel squares from x 60 in steps
// of 30. Start, screenshot and code 0 get an all-zero region.
TEST(SceneClaimButtons, ImageFramesOfEachCommand) {
  CommandFixture f;
  const uint32_t icons = f.S().Images()[kImageIcons];
  struct Case {
    uint32_t command, image;
    int x, size;
  };
  const Case cases[] = {
      {CMD_CHOW, 200, 80, 40},         {CMD_PUNG, 200, 0, 40},
      {CMD_KONG, 200, 40, 40},         {CMD_WIN, 200, 120, 40},
      {CMD_PASS, 200, 160, 40},        {CMD_MUSIC, icons, 60, 30},
      {CMD_SKIN_STYLE, icons, 90, 30}, {CMD_SORT, icons, 120, 30},
      {CMD_AUTOPLAY, icons, 150, 30},  {CMD_START, 0, 0, 0},
      {CMD_SCREENSHOT, 0, 0, 0},       {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const engine::ImageRegion r = f.S().GetButtonImageRect(c.command);
    // Comparing the five fields as one vector makes a failure show the whole region at once, and
    // the streamed command tells which case it was.
    EXPECT_EQ((std::vector<int>{static_cast<int>(r.imageId), r.x, r.y, r.width, r.height}),
              (std::vector<int>{static_cast<int>(c.image), c.x, 0, c.size, c.size}))
        << c.command;
  }
}

// A pung claim plays the seat's voice, sends the claim and records the pung, in that order, and
// dims all five claim buttons to 0.3. Pass records only itself, with no voice.
TEST(SceneClaimButtons, PungAndPassHideTheButtonsAndAsk) {
  CommandFixture f;
  f.Send(CMD_PUNG);
  EXPECT_EQ(f.S().calls, (Calls{"voice 3 peng0", "claim pung", "pung"}));
  for (int entry : {kUiPungButton, kUiKongButton, kUiChowButton, kUiWinButton, kUiPassButton})
    EXPECT_DOUBLE_EQ(f.ButtonEntity(entry)->GetAlpha(), 0.3);
  f.S().calls.clear();
  f.Send(CMD_PASS);
  EXPECT_EQ(f.S().calls, Calls{"pass"});
}

// The kong button works two ways. On the own turn (nPointTo 6) its kong face opens a choice: the
// face becomes cancel, the sub-state becomes 2 and only the voice plays. Its cancel face closes
// the choice again unless a claim is held by the server. On another seat's turn (nPointTo 2) it
// claims the discard, and the exposed kong follows only when the reply is nonzero. A chow face
// does nothing.
TEST(SceneClaimButtons, KongOpensAndClosesTheOwnChoiceOrClaimsTheDiscard) {
  struct Case {
    const char* name;
    int ownTurn, face, pending, subState, reply;
    int faceAfter, subStateAfter;
    Calls calls;
  };
  const Case cases[] = {
      {"own turn opens", 1, kFaceKong, 0, 0, 1, kFaceCancel, 2, {"voice 3 gang0"}},
      {"own turn closes", 1, kFaceCancel, 0, 2, 1, kFaceKong, 0, {}},
      {"held by the server", 1, kFaceCancel, 1, 2, 1, kFaceCancel, 2, {}},
      {"other face", 1, kFaceChow, 0, 0, 1, kFaceChow, 0, {}},
      {"discard granted", 0, kFaceKong, 0, 0, 1, kFaceKong, 0, {"voice 3 gang0", "claim kong", "exposed kong"}},
      {"discard refused", 0, kFaceKong, 0, 0, 0, kFaceKong, 0, {"voice 3 gang0", "claim kong"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f;
    f.Place(0) = f.Place(1);  // a drawn tile
    f.Place(0).nObject = 0;
    f.S().Turn().nPointTo = c.ownTurn ? 6 : 2;
    f.S().SetFace(kUiKongButton, c.face);
    f.S().ClaimPending() = c.pending;
    f.S().Turn().m_nSubState = c.subState;
    f.S().exposedKongReply = c.reply;
    // Place 5 starts locked whenever the face is cancel, standing for the lock an open choice
    // leaves, so the closing cases can show that it is released.
    f.Place(5).bLocked = c.face == kFaceCancel;
    f.Send(CMD_KONG);
    EXPECT_EQ(f.S().Face(kUiKongButton), c.faceAfter);
    EXPECT_EQ(f.S().GetSubState(), c.subStateAfter);
    EXPECT_EQ(f.S().calls, c.calls);
    if (c.faceAfter == kFaceCancel && c.face == kFaceKong) {
      EXPECT_EQ(f.Place(5).bLocked, 1);  // no four of it
    }
    if (c.face == kFaceCancel && !c.pending) {
      EXPECT_EQ(f.Place(5).bLocked, 0);
    }
  }
}

// A chow goes out at once when pressed and sets sub-state 3. Place 2, one of the found tiles,
// stays free while place 4 is locked. Pressing again closes the choice without a second claim and
// brings back only the pass button, so a kong dimmed by hand on the next line stays at 0.3.
TEST(SceneClaimButtons, ChowAsksAtOnceAndClosingBringsOnlyPassBack) {
  CommandFixture f;
  f.Send(CMD_CHOW);  // not the own turn: nothing
  EXPECT_TRUE(f.S().calls.empty());
  f.S().Turn().nPointTo = 6;
  ClaimOption& chow = f.S().ClaimOptions()[3];
  // Every found slot is set to -1 first so that only the two faces written next count as chow
  // partners (nFound 2).
  for (int& code : chow.aFound) code = -1;
  chow.aFound[0] = f.Place(2).nFace, chow.aFound[1] = f.Place(3).nFace, chow.nFound = 2;
  f.S().HideActionButtons(1);
  f.Send(CMD_CHOW);
  EXPECT_EQ(f.S().calls, (Calls{"voice 3 chi0", "claim chow"}));
  EXPECT_EQ(f.S().GetSubState(), 3);
  EXPECT_EQ(f.S().Face(kUiChowButton), kFaceCancel);
  EXPECT_DOUBLE_EQ(f.ButtonEntity(kUiKongButton)->GetAlpha(), 0.3);
  EXPECT_DOUBLE_EQ(f.ButtonEntity(kUiPassButton)->GetAlpha(), 0.3);
  EXPECT_EQ(f.Place(2).bLocked, 0);
  EXPECT_EQ(f.Place(4).bLocked, 1);
  f.ButtonEntity(kUiKongButton)->SetAlpha(0.3);
  f.Send(CMD_CHOW);
  EXPECT_EQ(f.S().calls.size(), 2u);  // the claim stays sent
  EXPECT_EQ(f.S().GetSubState(), 0);
  EXPECT_EQ(f.S().Face(kUiChowButton), kFaceChow);
  EXPECT_DOUBLE_EQ(f.ButtonEntity(kUiPassButton)->GetAlpha(), 0.8);
  EXPECT_DOUBLE_EQ(f.ButtonEntity(kUiKongButton)->GetAlpha(), 0.3);
  EXPECT_EQ(f.Place(4).bLocked, 0);
}

// OnWinButton answers 1 only when the win option is enabled and the request returns RC_OK. The
// drawn flag picks a self-drawn win or a discard win. RC_CLAIM_PENDING holds the claim and sets
// sub-state 4. Any other code, including 0, answers 0. A disabled option plays the voice but sends
// nothing, and every case leaves the win button dimmed.
TEST(SceneClaimButtons, WinAnswersOneOnlyForAnAcceptedWin) {
  struct Case {
    int enabled, drawn, result;
    int answer, pending, subState;
    Calls calls;
  };
  const Case cases[] = {
      {0, 1, RC_OK, 0, 0, 0, {"voice 3 hu0"}},
      {1, 1, RC_OK, 1, 0, 0, {"voice 3 hu0", "self-drawn win"}},
      {1, 0, RC_OK, 1, 0, 0, {"voice 3 hu0", "discard win"}},
      {1, 0, RC_CLAIM_PENDING, 0, 1, 4, {"voice 3 hu0", "discard win"}},
      {1, 1, RC_FAILED, 0, 0, 0, {"voice 3 hu0", "self-drawn win"}},
      {1, 1, 12345, 0, 0, 0, {"voice 3 hu0", "self-drawn win"}},
      {1, 1, 0, 0, 0, 0, {"voice 3 hu0", "self-drawn win"}},  // the request failed
  };
  for (const Case& c : cases) {
    CommandFixture f;
    f.S().ClaimOptions()[4].bEnabled = c.enabled;
    if (c.drawn) f.Place(0) = f.Place(1), f.Place(0).nObject = 0;
    f.S().winResult = c.result;
    EXPECT_EQ(f.S().OnWinButton(), c.answer) << c.result;
    EXPECT_EQ(f.S().ClaimPending(), c.pending);
    EXPECT_EQ(f.S().GetSubState(), c.subState);
    EXPECT_EQ(f.S().calls, c.calls);
    EXPECT_DOUBLE_EQ(f.ButtonEntity(kUiWinButton)->GetAlpha(), 0.3);
  }
}

// A fixture built with 1 is a watcher. Even on the own turn with the win enabled, no command
// records a call, sends a start or shows the auto-play stamp.
TEST(SceneClaimButtons, AWatcherCannotClaimStartOrSwitchAutoPlay) {
  CommandFixture f(1);
  f.S().Turn().nPointTo = 6;
  f.S().ClaimOptions()[4].bEnabled = 1;
  for (uint32_t code : {CMD_START, CMD_PUNG, CMD_KONG, CMD_CHOW, CMD_WIN, CMD_PASS, CMD_AUTOPLAY}) f.Send(code);
  EXPECT_TRUE(f.S().calls.empty());
  EXPECT_TRUE(f.host.started.empty());
  EXPECT_EQ(f.S().IsAutoPlayStampShown(), 0);
}

// ---- Start and watch ----

TEST(SceneStartButton, StartShowsTheOwnSeatReadyOrClosesOnAFailedSend) {
  // noServer lets the start go ahead without a send. With a server, a failed send shows the
  // link-down box and nothing else happens. stamp turns auto-play on first: its state 3 then
  // outlives the start, while a state set without the stamp is reset to 0.
  struct Case {
    int noServer, sent, stamp;
    bool started;
  };
  const Case cases[] = {{0, 1, 0, true}, {0, 0, 0, false}, {1, 0, 0, true}, {0, 1, 1, true}};
  for (const Case& c : cases) {
    CommandFixture f;
    f.host.chair = 2;
    f.host.noServer = c.noServer;
    f.host.startSent = c.sent;
    if (c.stamp) f.Send(CMD_AUTOPLAY);
    f.S().SetAutoPlayState(3);
    f.host.sounds.clear();
    f.S().OnStartButton();
    if (!c.started) {
      EXPECT_EQ(f.host.boxes, std::vector<std::string>{"link down"});
      EXPECT_TRUE(f.host.sounds.empty());
      EXPECT_TRUE(f.host.started.empty());
      continue;
    }
    EXPECT_TRUE(f.host.boxes.empty());
    EXPECT_EQ(f.host.sounds, (std::vector<std::pair<int, int>>{{29010, 5}}));
    EXPECT_EQ(f.ButtonEntity(kUiStartButton)->IsVisible(), 0);
    ASSERT_EQ(f.host.started.size(), 1u);
    // The start record is 32 bytes: the own identity block copied to the front and zeros after it.
    std::vector<uint8_t> record(32, 0);
    const IdentityBlock own{4711, 2, 9, 2};
    std::memcpy(record.data(), &own, sizeof own);
    EXPECT_EQ(f.host.started[0], record);
    EXPECT_EQ(f.S().AutoPlayState(), c.stamp ? 3 : 0);
    EXPECT_EQ(f.S().AutoPlayTicks(), 0);
    // Without a server the scene rolls the dice itself and deals faces 36 to 49 into places 0 to
    // 13.
    if (c.noServer) {
      EXPECT_EQ(f.S().calls, Calls{"dice"});
      for (int i = 0; i < 14; ++i) EXPECT_EQ(f.Place(i).nFace, 36 + i);
    }
  }
}

// A request goes out only when all three hold: watching, the hand's faces hidden, and the game
// running. It starts timer 7 at 15000 ms, plays one sound and writes a chat line. In that line the
// seat name's half-width angle brackets appear as full-width ones.
TEST(SceneWatchCards, AWatcherAsksOnlyForAHiddenHandOfARunningGame) {
  struct Case {
    int lookOn, shown, running;
    bool asks;
  };
  const Case cases[] = {{1, 0, 1, true}, {0, 0, 1, false}, {1, 1, 1, false}, {1, 0, 0, false}};
  for (const Case& c : cases) {
    CommandFixture f(c.lookOn);
    RunningOptions options;
    options.running = c.running;
    f.host.options = &options;
    f.host.seatName = "<b>Li";
    for (int i = 0; i < 14; ++i) f.Place(i).nFace = c.shown ? i : kHiddenFace;
    f.host.sounds.clear();
    f.Send(CMD_WATCH_CARDS);
    EXPECT_EQ(f.host.asks, c.asks ? 1 : 0);
    EXPECT_EQ(f.host.timers, c.asks ? (std::vector<std::pair<int, int>>{{7, 15000}}) : decltype(f.host.timers){});
    EXPECT_EQ(f.host.sounds.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(f.host.chat, std::vector<std::string>{" <c=2906200>请求＜b＞Li给我看牌\r\n"});
      EXPECT_EQ(f.Button(kUiWatchButton)->GetEvent(8), nullptr);  // no highlight until timer 7
    }
  }
}

// ---- Toolbar ----

TEST(SceneToolbar, MusicTogglesAndTheStyleCyclesToTheNextDifferentName) {
  // The first music press opens and plays the music, the second closes it, and IsMusicOn follows
  // both.
  CommandFixture f;
  f.Send(CMD_MUSIC);
  auto* music = dynamic_cast<engine::SoundPlayer*>(f.S().GetKernel().GetSound());
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->IsMusicPlaying());
  EXPECT_EQ(f.S().IsMusicOn(), 1);
  f.Send(CMD_MUSIC);
  EXPECT_FALSE(music->IsMusicOpen());
  EXPECT_EQ(f.S().IsMusicOn(), 0);

  struct Case {
    const char *a, *b, *c;
    int from, to;
  };
  // The style moves to the next index, wrapping after 2, whose name is non-empty and differs from
  // the current one. From 2 with "A","B","B" it goes to 0. With "","B","" or three equal names
  // nothing qualifies, so it stays put and loads nothing.
  const Case cases[] = {{"A", "B", "C", 0, 1}, {"A", "", "C", 0, 2}, {"A", "A", "C", 1, 2},
                        {"A", "B", "B", 2, 0}, {"", "B", "", 1, 1},  {"A", "A", "A", 0, 0}};
  for (const Case& c : cases) {
    CommandFixture g;
    g.S().SetStyles(c.a, c.b, c.c, c.from);
    g.Send(CMD_SKIN_STYLE);
    EXPECT_EQ(g.S().StyleIndex(), c.to);
    // styles records each loaded name, so it stays empty when the index did not change.
    EXPECT_EQ(g.S().styles, c.to == c.from ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.to == 0   ? c.a
                                                                      : c.to == 1 ? c.b
                                                                                  : c.c});
  }
  // Music off stays off across a style change; music on is opened again.
  CommandFixture h;
  // Music is off in a new fixture, so the style change must leave it closed. Once switched on, the
  // next style change has to open and play it again.
  h.S().SetStyles("A", "B", "C", 0);
  h.Send(CMD_SKIN_STYLE);
  auto* quiet = dynamic_cast<engine::SoundPlayer*>(h.S().GetKernel().GetSound());
  EXPECT_FALSE(quiet->IsMusicOpen());
  h.Send(CMD_MUSIC);
  h.Send(CMD_SKIN_STYLE);
  EXPECT_TRUE(quiet->IsMusicPlaying());
}

// Shutdown writes the music switch and the style index as decimal strings. They are 0 and 0
// untouched, and 1 and 1 after one style step and music on.
TEST(SceneToolbar, TheStyleAndTheMusicSwitchAreSavedAtShutdown) {
  using Written = std::map<std::string, std::string>;
  CommandFixture f;
  f.S().SetStyles("A", "B", "C", 0);
  f.S().Shutdown();
  EXPECT_EQ(f.host.written, (Written{{"GAMESET/Music", "0"}, {"SKIN/Default", "0"}}));
  CommandFixture g;
  g.S().SetStyles("A", "B", "C", 0);
  g.Send(CMD_SKIN_STYLE);
  g.Send(CMD_MUSIC);
  g.S().Shutdown();
  EXPECT_EQ(g.host.written, (Written{{"GAMESET/Music", "1"}, {"SKIN/Default", "1"}}));
}

// Auto-play shows the stamp, sets state 3 and hangs cancel codes on the root control's event slots
// 8 and 6, so a left or right click anywhere ends it. Cancelling removes both codes and the stamp.
// Each switch writes one system chat line.
TEST(SceneToolbar, AutoPlaySwitchesWithTheStampAndAClickAnywhereEndsIt) {
  CommandFixture f;
  f.Send(CMD_AUTOPLAY);
  EXPECT_EQ(f.S().IsAutoPlayStampShown(), 1);
  EXPECT_EQ(f.S().AutoPlayState(), 3);
  engine::ControlRecord* root = f.S().GetKernel().FindControl(f.S().GetKernel().GetRootControl());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetEvent(8)->code, CMD_AUTOPLAY_CANCEL);
  EXPECT_EQ(root->GetEvent(6)->code, CMD_AUTOPLAY_CANCEL_RIGHT);
  f.Send(CMD_AUTOPLAY_CANCEL);
  EXPECT_EQ(f.S().IsAutoPlayStampShown(), 0);
  EXPECT_EQ(f.S().AutoPlayState(), 0);
  EXPECT_EQ(root->GetEvent(8), nullptr);
  EXPECT_EQ(root->GetEvent(6), nullptr);
  EXPECT_EQ(f.host.chat,
            (std::vector<std::string>{"<c=255>[系统]<c=4953725>游戏已进入系统托管状态，点击鼠标左键解除!\r\n",
                                      "<c=255>[系统]<c=4953725>系统托管终止!\r\n"}));
}

// The thirteen faces in places 1 to 13 start out of order. The sort is refused, with no sound,
// while a sub-state is set or any tile is locked. Otherwise it plays its sound, shows the sort
// entity and, after the animation, issues CMD_SORT_DONE and leaves the places in non-increasing
// sort key order under the default row rules.
TEST(SceneToolbar, SortAnimatesThenSortsTheHand) {
  CommandFixture f;
  const int faces[13] = {40, 4, 100, 8, 60, 0, 120, 12, 20, 16, 80, 24, 28};
  for (int i = 0; i < 13; ++i) f.Place(1 + i).nFace = faces[i];
  f.S().Turn().m_nSubState = 1;
  f.Send(CMD_SORT);  // not while a claim is chosen
  EXPECT_TRUE(f.host.sounds.empty());
  f.S().Turn().m_nSubState = 0;
  f.Place(3).bLocked = 1;
  f.Send(CMD_SORT);  // not while a tile is locked
  EXPECT_TRUE(f.host.sounds.empty());
  f.Place(3).bLocked = 0;
  f.Send(CMD_SORT);
  EXPECT_EQ(f.host.sounds, (std::vector<std::pair<int, int>>{{29108, 17}}));
  EXPECT_EQ(f.S().UiEntity(kUiSortEntity)->IsVisible(), 1);
  f.Run(3000);
  ASSERT_NE(std::find(f.S().commands.begin(), f.S().commands.end(), CMD_SORT_DONE), f.S().commands.end());
  const SceneRowSettings rules{};
  for (int i = 1; i < 13; ++i)
    EXPECT_GE(GetSortKey(f.Place(i).nFace, rules.rules), GetSortKey(f.Place(i + 1).nFace, rules.rules)) << i;
}

// The chat line names the saved path when the host reports the file written, and says the save
// failed otherwise.
TEST(SceneToolbar, TheScreenshotLineSaysWhetherTheFileWasWritten) {
  for (int written : {1, 0}) {
    CommandFixture f;
    f.host.shotWritten = written;
    f.Send(CMD_SCREENSHOT);
    ASSERT_EQ(f.host.chat.size(), 1u);
    EXPECT_EQ(f.host.chat[0], written ? "<c=255>[系统]：<c=16711680>游戏截图已保存到" + f.host.shotPath + "\r\n"
                                      : std::string("<c=255>[系统]：<c=16711680>游戏截图保存失败\r\n"));
  }
}

// ---- Start of the table and after a hand ----

// A program back in a running hand (resumed) gets no start notice: the start button goes.
TEST(SceneTableStart, StartShowsTheButtonOrTheWatchButtonAndARobotPlaysOn) {
  // A seated player sees the start button. A robot presses start at once, so one start record is
  // sent, the button stays hidden and auto-play comes on. A resumed hand hides the start and sends
  // nothing. A watcher gets the watch button instead.
  struct Case {
    int lookOn, resumed, robot;
    int startShown, watchShown, startPressed, autoPlay;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0, 0, 0},
      {0, 0, 1, 0, 0, 1, 1},
      {0, 1, 0, 0, 0, 0, 0},
      {1, 0, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    CommandFixture f(c.lookOn);
    RunningOptions options;
    f.host.options = &options;
    f.host.resumed = c.resumed;
    f.S().SetRobot(c.robot);
    // The visibilities are set by hand first so that every expected value has to come from
    // OnGameStart.
    f.ButtonEntity(kUiStartButton)->Show();  // as created
    f.ButtonEntity(kUiWatchButton)->Hide();
    f.S().OnGameStart();
    EXPECT_EQ(f.ButtonEntity(kUiStartButton)->IsVisible(), c.startShown);
    EXPECT_EQ(f.ButtonEntity(kUiWatchButton)->IsVisible(), c.watchShown);
    EXPECT_EQ(f.host.started.size(), static_cast<size_t>(c.startPressed));
    EXPECT_EQ(f.S().IsAutoPlayStampShown(), c.autoPlay);
  }
}

// The table is cleared only from the main window with no hand in progress and the own seat not in
// the game. Clearing zeroes the status word and empties place 1. It then shows the start button,
// unless the auto-play stamp is up, in which case start is pressed instead and the button stays
// hidden.
TEST(SceneTableStart, AfterAHandTheStartComesBackAndTheStampPressesIt) {
  struct Case {
    int mainWindow, inProgress, inGame, stamp;
    int cleared, pressed;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}};
  for (const Case& c : cases) {
    CommandFixture f;
    RunningOptions options;
    f.host.options = &options;
    f.host.mainWindow = c.mainWindow;
    f.host.inProgress = c.inProgress;
    f.S().AssignInGame(c.inGame);
    if (c.stamp) f.Send(CMD_AUTOPLAY);
    f.ButtonEntity(kUiStartButton)->Hide();
    f.S().HidePanelsWhenUnseated();
    EXPECT_EQ(options.status, c.cleared ? 0 : 1);
    EXPECT_EQ(f.Place(1).bPresent, c.cleared ? 0 : 1);
    EXPECT_EQ(f.ButtonEntity(kUiStartButton)->IsVisible(), c.cleared && !c.pressed ? 1 : 0);
    EXPECT_EQ(f.host.started.size(), static_cast<size_t>(c.pressed));
  }
}

// ---- Picture ----

TEST(SceneClaimButtons, ScreenshotOfTheOfferedButtons) {
  // Buttons are hidden first so that only the ones shown after that are lit in the picture.
  CommandFixture f;
  f.S().HideActionButtons(0);
  f.S().ShowActionButton(1, 1);  // pung and win offered, kong choice open
  f.S().ShowActionButton(4, 1);
  f.S().ShowActionButton(5, 1);
  f.S().SetFace(kUiKongButton, kFaceCancel);
  f.Send(CMD_AUTOPLAY);
  f.S().RefreshScene(100);
  EXPECT_TRUE(f.Screenshot("scene_claim_buttons"));
  // Each button's middle (the fixture's buttons stand 45 apart from x 440 on y 540) against
  // the table above it: pung, win and pass lit, showing most of their face; the kong button
  // (its cancel face) and the chow button dimmed, showing little of it.
  const auto distance = [](uint32_t a, uint32_t b) {
    // Sums the absolute differences of the red, green and blue bytes, leaving the top byte out.
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
  };
  struct Button {
    const char* name;
    uint32_t face;
    bool lit;
  };
  const Button buttons[5] = {{"pung", 0x2E86DE, true},
                             {"kong", 0x8E44AD, false},
                             {"chow", 0x27AE60, false},
                             {"win", 0xC0392B, true},
                             {"pass", 0x7F8C8D, true}};
  for (int i = 0; i < 5; ++i) {
    const Button& b = buttons[i];
    const int x = 440 + 45 * i, y = 540;
    const uint32_t table = FramePixel(*f.back, x, y - 30), shown = FramePixel(*f.back, x, y);
    // The share is how far the shown pixel has moved from the table colour toward the button's
    // full face colour. For example, a face 300 away from the table with the pixel 200 away gives
    // about 0.67, which counts as lit.
    const double share = double(distance(shown, table)) / distance(b.face, table);
    if (b.lit)
      EXPECT_GT(share, 0.6) << b.name;
    else
      EXPECT_LT(share, 0.45) << b.name;
  }
  // The auto-play stamp's red in the middle of the table.
  EXPECT_EQ(FramePixel(*f.back, 376, 300) & 0xF0F0F0, 0xF00000u);
}

}  // namespace
}  // namespace scene_test
