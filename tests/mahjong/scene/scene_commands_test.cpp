// The scene's command path: which handler each code reaches, what each answers about the
// message data, and the own hand tiles' mouse events.
#include <gtest/gtest.h>

#include "mahjong/scene/scene_take_steps.h"
#include "tests/mahjong/scene/command_scene.h"

namespace scene_test {
namespace {

// Records which group handler a code reached.
class RoutingScene : public CommandScene {
 public:
  using CommandScene::CommandScene;
  // Cleared before each code, so it holds only the handlers that one OnCommand call reached, in
  // the order they ran.
  std::vector<std::string> groups;
  // Each group override forwards to the base handler and then records its group, so the answer the
  // test checks is the base handler's own.
  int OnTileCommand(engine::EngineMessage m) override { return Reach("tile", CMJGameScene::OnTileCommand(m)); }
  int OnButtonCommand(engine::EngineMessage m) override { return Reach("button", CMJGameScene::OnButtonCommand(m)); }
  int OnSceneCommand(engine::EngineMessage m) override { return Reach("scene", CMJGameScene::OnSceneCommand(m)); }
  // The extra group gets the code, data and target as separate arguments, not packed in an
  // EngineMessage like the other three groups.
  int OnExtraCommand(uint32_t code, void* data, uint32_t target) override {
    return Reach("extra", CMJGameScene::OnExtraCommand(code, data, target));
  }
  // Deal-done is recorded without calling the base, so nothing that follows the deal runs in this
  // scene.
  void OnDealDone() override { groups.push_back("deal done"); }

 private:
  // Records first and returns the result unchanged, so the routing can be seen without changing
  // what OnCommand answers.
  int Reach(const char* group, int result) {
    groups.push_back(group);
    return result;
  }
};

// Probes each range at its edges. The codes 210001 and 210007 reach no group handler yet still
// answer 1. 210008 to 210020 reach the tile group, CMD_START to 210036 the button group, and
// 210037 to 210059 the scene group. 210060, 210064, 210000, 0 and 0xFFFFFFFF all fall to the extra
// handler.
TEST(SceneCommands, EachCodeReachesItsGroupAndUnknownCodesAreIgnored) {
  struct Case {
    uint32_t code;
    const char* group;  // "" none of the four (the deal's group or nothing)
    // The value OnCommand returns. The table expects 0 only for the four flow codes routed to the
    // scene group.
    int answer;
  };
  const Case cases[] = {
      {210001, "", 1},
      {CMD_DEAL_DONE, "deal done", 1},
      {210007, "", 1},
      {210008, "tile", 1},
      {CMD_TILE_PLAY, "tile", 1},
      {210020, "tile", 1},
      {CMD_START, "button", 1},
      {210036, "button", 1},
      {210037, "scene", 1},
      {CMD_CLOCK_HAND_DONE, "scene", 0},
      {CMD_SHOW_PROMPT, "scene", 0},
      {CMD_HIDE_PROMPT, "scene", 0},
      {CMD_RELEASE_DRAWN, "scene", 0},
      {210059, "scene", 1},
      {210060, "extra", 1},
      {210064, "extra", 1},
      {0, "extra", 1},
      {210000, "extra", 1},
      {0xFFFFFFFF, "extra", 1},
  };
  // The scene is attached to a host view and enters a 753 by 700 table before any code is sent.
  SceneParts p;
  RoutingScene s(p.host, p.images, std::make_unique<engine::MemoryBackBuffer>(), p.clock, p.log);
  engine_test::TestHostView view;
  view.Attach(s);
  view.EnterTable(nullptr, 753, 700);
  for (const Case& c : cases) {
    s.groups.clear();
    EXPECT_EQ(s.OnCommand(c.code, nullptr, 0), c.answer) << c.code;
    // An empty group string gives an empty expected list, so a code that reaches no group also
    // proves no group handler ran.
    const std::vector<std::string> expected = *c.group ? std::vector<std::string>{c.group} : std::vector<std::string>{};
    EXPECT_EQ(s.groups, expected) << c.code;
  }
  // Shut down explicitly at the end of the test.
  s.Shutdown();
}

// Before each button code from CMD_START through 210036, auto-play is set to 3; the test then
// checks whether that code cleared it to 0.
TEST(SceneCommands, EveryButtonButTheHoverEndsAutoPlay) {
  CommandFixture f;
  for (uint32_t code = CMD_START; code <= 210036; ++code) {
    f.S().SetAutoPlayState(3);
    f.Send(code);
    // The auto-play commands then switch it on again (the stamp was hidden).
    const bool toggles = code >= CMD_AUTOPLAY && code <= CMD_AUTOPLAY_CANCEL_RIGHT;
    // Only the hover code and the auto-play codes leave 3; every other button code drops it to 0.
    EXPECT_EQ(f.S().AutoPlayState(), code == CMD_BUTTON_HOVER || toggles ? 3 : 0) << code;
    if (toggles) f.Send(CMD_AUTOPLAY);  // and off
  }
}

TEST(SceneCommands, HoverOverAButtonSoundsAndShowsItFully) {
  CommandFixture f;
  // An event carrying the pung button's control id, so the hover finds a real button whose alpha
  // can be checked.
  engine::InputState over = f.EventOf(f.Button(kUiPungButton)->controlId);
  f.host.sounds.clear();
  EXPECT_EQ(f.Send(CMD_BUTTON_HOVER, &over), 1);
  EXPECT_DOUBLE_EQ(f.ButtonEntity(kUiPungButton)->GetAlpha(), 1.0);
  // A control id that no button has; the hover still answers 1.
  engine::InputState nowhere = f.EventOf(987654);
  EXPECT_EQ(f.Send(CMD_BUTTON_HOVER, &nowhere), 1);
  // With no event data at all, the answer is still 1. These three sends account for the three
  // sound entries below, so the hover sound plays whatever is under the cursor.
  EXPECT_EQ(f.Send(CMD_BUTTON_HOVER), 1);
  EXPECT_EQ(f.host.sounds, (std::vector<std::pair<int, int>>{{29011, 1}, {29011, 1}, {29011, 1}}));
}

// Per the expected chat, 210040 and 210043 write "111" and 210044 and 210047 write "222", each
// followed by CRLF, in send order.
TEST(SceneCommands, UnpostedChatCodesWriteTheirMarkers) {
  CommandFixture f;
  for (uint32_t code : {210040u, 210043u, 210044u, 210047u}) f.Send(code);
  EXPECT_EQ(f.host.chat, (std::vector<std::string>{"111\r\n", "111\r\n", "222\r\n", "222\r\n"}));
}

// ---- Own hand tiles ----

TEST(SceneTileCommands, EnterRaisesAndLeaveLowersUnlessTheTileIsRaised) {
  CommandFixture f;
  // The raised position is ten pixels above the row: a row at y 600 puts a raised tile at 590.
  const int rowY = f.S().GetRowY(), raisedY = f.S().GetRaisedY();
  EXPECT_EQ(rowY - raisedY, 10);
  EXPECT_EQ(f.TileEntity(4)->GetY(), rowY);
  engine::InputState e = f.TileEvent(4);
  f.host.sounds.clear();
  f.Send(CMD_TILE_ENTER, &e);
  EXPECT_EQ(f.TileEntity(4)->GetY(), raisedY);
  f.Send(CMD_TILE_LEAVE, &e);
  EXPECT_EQ(f.TileEntity(4)->GetY(), rowY);
  // A locked tile does not rise; a tile raised for a chow stays up but still sounds.
  f.Place(5).bLocked = 1;
  engine::InputState locked = f.TileEvent(5);
  f.Send(CMD_TILE_ENTER, &locked);
  EXPECT_EQ(f.TileEntity(5)->GetY(), rowY);
  // The raised-copy flag lives on the entity slot bound to place 6's object, not on the place
  // record.
  f.S().GetEntitySlot(f.Place(6).nObject)->bRaisedCopy = 1;
  engine::InputState raised = f.TileEvent(6);
  f.Send(CMD_TILE_LEAVE, &raised);
  EXPECT_EQ(f.TileEntity(6)->GetY(), rowY);  // not moved by the leave
  // Four sounds: the enter and leave of tile 4, the locked tile's enter and the raised tile's
  // leave. A tile that does not move still sounds.
  EXPECT_EQ(f.host.sounds.size(), 4u);
  for (const auto& s : f.host.sounds) EXPECT_EQ(s, std::make_pair(29100, 17));
}

// Sweeps every tile code from CMD_TILE_WATCH_ENTER to CMD_TILE_DRAG_END three ways: with no event,
// with a control that has no tile slot, and with an unknown id. Each answers 1, none moves tile 4
// and none records a call.
TEST(SceneTileCommands, EventsWithoutATileDoNothing) {
  CommandFixture f;
  const std::vector<int> before = {f.TileEntity(4)->GetY()};
  engine::InputState stranger = f.EventOf(f.Button(kUiPungButton)->controlId);  // a control without a tile slot
  engine::InputState missing = f.EventOf(424242);
  for (uint32_t code = CMD_TILE_WATCH_ENTER; code <= CMD_TILE_DRAG_END; ++code) {
    EXPECT_EQ(f.Send(code), 1);
    EXPECT_EQ(f.Send(code, &stranger), 1);
    EXPECT_EQ(f.Send(code, &missing), 1);
  }
  EXPECT_EQ(f.TileEntity(4)->GetY(), before[0]);
  EXPECT_TRUE(f.S().calls.empty());
}

TEST(SceneTileCommands, AClickDiscardsOrLaysAFlowerAndEndsAutoPlay) {
  struct Case {
    int face;
    int locked;
    const char* call;
  };
  // Per the cases, face 8 at place 3 is discarded and face 137 laid as a flower. A locked tile
  // records no call, yet auto-play ends in all three cases.
  const Case cases[] = {{8, 0, "discard 3"}, {137, 0, "flower 3"}, {8, 1, ""}};
  for (const Case& c : cases) {
    CommandFixture f;
    f.Place(3).nFace = c.face;
    f.Place(3).bLocked = c.locked;
    // The bindings are released and the hand is rebuilt, so the entities reflect the face and lock
    // just written into place 3.
    f.S().ReleaseAllBindings();
    f.S().BuildHandEntities(3);
    f.S().SetAutoPlayState(3);
    engine::InputState e = f.TileEvent(3);
    f.Send(CMD_TILE_PLAY, &e);
    EXPECT_EQ(f.S().calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.face;
    EXPECT_EQ(f.S().AutoPlayState(), 0);
  }
}

// The first chow choice raises place 2 and a second choice on the same tile lowers it. The chow
// call goes out only once two different tiles are raised together.
TEST(SceneTileCommands, TwoRaisedTilesMakeTheChowAndARaisedTileTheKong) {
  CommandFixture f;
  engine::InputState a = f.TileEvent(2), b = f.TileEvent(3);
  f.Send(CMD_TILE_CHOW_CHOICE, &a);
  EXPECT_EQ(f.Place(2).bRaised, 1);
  EXPECT_EQ(f.TileEntity(2)->GetY(), f.S().GetRaisedY());
  f.Send(CMD_TILE_CHOW_CHOICE, &a);  // lowered again
  EXPECT_EQ(f.Place(2).bRaised, 0);
  EXPECT_TRUE(f.S().calls.empty());
  f.Send(CMD_TILE_CHOW_CHOICE, &a);
  f.Send(CMD_TILE_CHOW_CHOICE, &b);
  EXPECT_EQ(f.S().calls, std::vector<std::string>{"chow"});

  // Kong: the other copies standing make a concealed kong, an exposed pung an added one.
  struct Case {
    int meld;
    const char* call;
  };
  // Per the cases, copies in meld 0 (standing) make a concealed kong, meld 1 an added kong, and
  // meld 3 no call.
  for (const Case& c : {Case{0, "concealed kong 0"}, Case{1, "added kong 0"}, Case{3, ""}}) {
    CommandFixture k;
    int copies[3];
    // Fills copies with the three other faces of place 1's tile.
    GetOtherCopies(k.Place(1).nFace, copies);
    for (int i = 0; i < 3; ++i) {
      // Places 14 to 16 start as copies of place 1, then get the other faces, the case's meld and
      // nObject 0, so they have no entity of their own.
      TileRecord& r = k.Place(14 + i);
      r = k.Place(1);
      r.nFace = copies[i], r.nMeld = c.meld, r.bStanding = c.meld == 0, r.nObject = 0;
    }
    engine::InputState e = k.TileEvent(1);
    k.Send(CMD_TILE_KONG_CHOICE, &e);
    EXPECT_EQ(k.S().calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.meld;
  }
}

TEST(SceneTileCommands, ADragMovesTheTileToThePlaceUnderIt) {
  CommandFixture f;
  SceneRect panel{};
  f.S().Geometry().GetSeatPanelRect(3, &panel);
  const int face = f.Place(2).nFace;
  // The target x is the panel's left edge plus place 9's x plus half a tile width, which is the
  // middle of place 9's column on screen.
  const int targetX = panel.left + f.Place(9).nX + f.S().Metrics().m_nHandTileW / 2;
  engine::InputState start = f.TileEvent(2, f.TileEntity(2)->GetX(), f.TileEntity(2)->GetY());
  f.Send(CMD_TILE_DRAG_START, &start);
  EXPECT_EQ(f.S().Drag().m_bDragging, 1);
  // Starting a drag moves the tile's entity to depth 2900.
  EXPECT_EQ(f.TileEntity(2)->GetZ(), 2900);
  engine::InputState move = f.TileEvent(2, targetX, f.TileEntity(2)->GetY());
  f.Send(CMD_TILE_DRAG_MOVE, &move);
  EXPECT_EQ(f.TileEntity(2)->GetX(), targetX);
  f.Send(CMD_TILE_DRAG_END, &move);
  EXPECT_EQ(f.S().Drag().m_bDragging, 0);
  EXPECT_EQ(f.S().Drag().m_bJustDropped, 1);
  // Dropping over place 9's column moves the dragged face into place 9.
  EXPECT_EQ(f.Place(9).nFace, face);

  // A move leaving the seat panel drops the tile where it is; a drag waits in sub-state 0.
  CommandFixture g;
  const int faceOf3 = g.Place(3).nFace;
  engine::InputState s3 = g.TileEvent(3, g.TileEntity(3)->GetX(), g.TileEntity(3)->GetY());
  g.Send(CMD_TILE_DRAG_START, &s3);
  // A point 50 pixels up and left of the seat panel's corner lies outside the panel.
  engine::InputState out = g.TileEvent(3, panel.left - 50, panel.top - 50);
  g.Send(CMD_TILE_DRAG_MOVE, &out);
  EXPECT_EQ(g.S().Drag().m_bDragging, 0);
  EXPECT_EQ(g.Place(3).nFace, faceOf3);
  // With sub-state 3 set, the same start event leaves m_bDragging at 0.
  g.S().Turn().m_nSubState = 3;
  g.Send(CMD_TILE_DRAG_START, &s3);
  EXPECT_EQ(g.S().Drag().m_bDragging, 0);
}

TEST(SceneTileCommands, AWatchersTilesOnlyLightUp) {
  // Per the test's name, a fixture built with 1 belongs to a watcher. On enter the tile's alpha
  // goes to 0.8 and on leave it returns to 1.0.
  CommandFixture f(1);
  engine::InputState e = f.TileEvent(4);
  f.Send(CMD_TILE_WATCH_ENTER, &e);
  EXPECT_DOUBLE_EQ(f.TileEntity(4)->GetAlpha(), 0.8);
  f.Send(CMD_TILE_WATCH_LEAVE, &e);
  EXPECT_DOUBLE_EQ(f.TileEntity(4)->GetAlpha(), 1.0);
  // Play, chow choice, kong choice and drag start on a watcher's tile record no call and start no
  // drag.
  for (uint32_t code : {CMD_TILE_PLAY, CMD_TILE_CHOW_CHOICE, CMD_TILE_KONG_CHOICE}) f.Send(code, &e);
  f.Send(CMD_TILE_DRAG_START, &e);
  EXPECT_EQ(f.S().Drag().m_bDragging, 0);
  EXPECT_TRUE(f.S().calls.empty());
}

// ---- Animation ends ----

TEST(SceneFlowCommands, DrawAndReleaseRebuildTheOwnHand) {
  CommandFixture f;
  // Place 0 gets a copy of place 1 with no object, so the rebuild triggered by CMD_DRAW_DONE has
  // to bind a new entity to it.
  f.Place(0) = f.Place(1);
  f.Place(0).nObject = 0;
  f.Send(CMD_DRAW_DONE);
  EXPECT_NE(f.Place(0).nObject, 0);
  EXPECT_EQ(f.Send(CMD_RELEASE_DRAWN), 0);
  EXPECT_NE(f.Place(0).nObject, 0);  // released, then bound again by the rebuild
  EXPECT_EQ(f.Send(CMD_CLOCK_HAND_DONE), 0);
  EXPECT_EQ(f.S().calls, std::vector<std::string>{"clock hand"});
}

TEST(SceneFlowCommands, PromptShowsAndHidesAndTheSidePanelSlidesOnASmallScreen) {
  CommandFixture f;
  // The plane starts off-screen at (-100, -100); only its visibility is checked.
  engine::Entity* plane = f.S().CreatePlane(4, -100, -100, 80, 40, 0, "prompt");
  f.S().SetPromptPlane(plane->GetId(), CommandFixture::kStartImage);
  char text[] = "排序";
  EXPECT_EQ(f.Send(CMD_SHOW_PROMPT, text), 0);  // the text stays the control's
  EXPECT_EQ(plane->IsVisible(), 1);
  EXPECT_EQ(f.Send(CMD_HIDE_PROMPT), 0);
  EXPECT_EQ(plane->IsVisible(), 0);
  EXPECT_EQ(f.Send(CMD_SHOW_PROMPT), 0);  // no text: nothing
  EXPECT_EQ(plane->IsVisible(), 0);

  // A strip without its control: the panel only changes its flag.
  f.S().ExtendSidePanel();
  EXPECT_EQ(f.S().IsSidePanelExtended(), 0);
  const engine::ImageRegion strip{CommandFixture::kStartImage, 0, 0, 80, 30};
  f.S().SetUiObject(kUiSystemStrip, f.S().CreateIconButton(-30, 650, strip, 0, 0)->controlId);
  f.S().ExtendSidePanel();
  EXPECT_EQ(f.S().IsSidePanelExtended(), 1);
  f.S().SlideSidePanel();
  EXPECT_EQ(f.S().IsSidePanelExtended(), 0);
  f.host.small = 1;
  f.S().ExtendSidePanel();
  // Run(1000) advances the clock long enough for the slide on the small screen to finish.
  f.Run(1000);
  EXPECT_EQ(f.S().UiEntity(kUiSystemStrip)->GetX(), 40);  // half the strip's width
}

}  // namespace
}  // namespace scene_test
