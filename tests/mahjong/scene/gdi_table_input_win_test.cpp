// The GDI table view playing under Wine: the timers it hands to the scene (the clock's tick
// and expiry, the large indicator's and joker marks' end, the ask button's pause), the mouse
// over the own hand (hover raise, click to discard, right-drag) and the start and pass
// buttons, all driven by window messages against a connection that records the requests.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "mahjong/shell/mj_game_table_view.h"
#include "mahjong/gdi/gdi_clock.h"
#include "mahjong/gdi/gdi_layout.h"
#include "tests/mahjong/scene/gdi_default_skin_win.h"
#include "tests/mahjong/scene/gdi_scene_fixture.h"
#include "tests/mahjong/scene/own_moves_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_window.h"

namespace {

using namespace scene_test;
using namespace gdi_test;

// The id the host reports for the clock's timer; a WM_TIMER with this id takes one second off the
// countdown, but only while the host still reports it, so setting `clock` to 0 makes the same
// message do nothing.
constexpr uint32_t kClock = 10000;

// Reports a running game, records every view timer id asked for, counts start requests and can
// refuse them, and keeps each failure text the view shows.
class PlayHost : public GdiHost {
 public:
  using GdiHost::GdiHost;
  uint32_t clock = kClock;
  int starts = 0, startResult = 1;
  std::vector<std::string> failures;
  std::vector<uint32_t> timersSet;
  uint32_t GetClockTimer() override { return clock; }
  int IsGameInProgress() override { return 1; }
  // The comma expression records the id and then returns it, so the caller sees its timer set
  // under the id it asked for.
  uint32_t SetViewTimer(uint32_t id, uint32_t) override { return timersSet.push_back(id), id; }
  // Counts every call, even refused ones; with `startResult` 0 it fills the failure text and
  // returns 0, so the view keeps its start button and shows one failure.
  int SendStart(std::string* failure) override {
    ++starts;
    if (!startResult) *failure = "refused";
    return startResult;
  }
  void ShowFailureAndClose(const std::string& text) override { failures.push_back(text); }
};

// A restored mid-hand table on a shown view, turned into the own turn with a drawn tile
// in place 0.
struct PlayTable {
  SceneParts parts;
  PlayHost host{800, 600};
  StateOptions options;
  FakeSenders senders;
  // Members are built in declaration order, so the host, options and senders exist before the
  // scene takes the host.
  GdiScene scene{host, parts.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), parts.clock, parts.log};
  TestParent parent{1100, 860};
  // Declared last, so it is destroyed first, while the scene and parent window it uses still
  // exist.
  CMJGameTableView view;

  // The host is set up before the view is created and sized, and the table is restored only after
  // the view is shown, so the restore lays out against the view's real size.
  explicit PlayTable(int w = 800, int h = 600, int small = 1) : host(w, h) {
    host.small = small;
    host.options = &options;
    host.senders = &senders;
    options.state = MidHandState();
    view.AttachScene(&scene);
    EXPECT_TRUE(view.CreateView(parent.Handle(), 1));
    view.OnInitialUpdate();
    MoveWindow(view.Handle(), 0, 0, w, h, TRUE);
    ShowWindow(view.Handle(), SW_SHOW);
    scene.RestoreTable();
    TileRecord* own = Own();
    // Moves a tile into place 0 without changing the count: with tiles standing in places 1 to 13,
    // the face in place 13 moves to place 0 and place 13 is emptied, leaving 13 standing.
    if (!own[0].bPresent) {  // the drawn tile taken from the row's last place
      const int last = FindLastStandingTile(own, HandRowShape{18, 14});
      own[0].nFace = own[last].nFace;
      own[last].bPresent = own[last].bStanding = 0;
    }
    // Whichever branch ran, place 0 now holds the drawn tile, present and standing.
    own[0].bPresent = own[0].bStanding = 1;
    SceneTurnWords& turn = scene.Turn();
    // The clock pointing at the own seat with the draw taken and 15 seconds left is the own turn
    // that the discard, hover and drag tests need.
    turn.nPointTo = CMJSceneBase::kClockAtOwnSeat;
    turn.m_bClockShown = turn.m_bClockStarted = turn.m_bDrawPhase = 1;
    turn.m_nCountdown = 15;
    // Repaints so that hit tests and pixel reads see the prepared turn rather than the bare
    // restore.
    view.Redraw();
  }
  TileRecord* Own() { return scene.Tables().m_aHand[CMJSceneBase::kOwnView]; }
  // Tile records hold their `nX` and `nY` relative to this panel, so every view point is this
  // rectangle's corner plus a record's offset.
  SceneRect Row() {
    SceneRect r{};
    EXPECT_TRUE(scene.GdiGeometry().GetSeatPanelRect(CMJSceneBase::kOwnView, &r));
    return r;
  }
  // The middle of an own place in view coordinates.
  POINT TileCentre(int i) {
    const SceneRect r = Row();
    // Half a tile width across and 30 pixels down from the tile's top lands inside the tile
    // whether or not it is raised.
    return POINT{r.left + Own()[i].nX + kGdiTileW / 2, r.top + Own()[i].nY + 30};
  }
  // MAKELPARAM packs the point as the view expects it; `keys` carries the MK_ flags of a held
  // button, as in a real drag.
  void Mouse(UINT msg, POINT p, WPARAM keys = 0) { view.Send(msg, keys, MAKELPARAM(p.x, p.y)); }
  void Timer(uint32_t id) { view.Send(WM_TIMER, id, 0); }
  // Counts the places of all 18 that are both present and standing, so a laid discard lowers it by
  // one.
  int StandingCount() {
    int n = 0;
    for (int i = 0; i < 18; ++i) n += Own()[i].bPresent && Own()[i].bStanding;
    return n;
  }
  std::vector<int> Faces() {
    std::vector<int> faces;
    for (int i = 0; i < 18; ++i)
      if (Own()[i].bPresent && Own()[i].bStanding) faces.push_back(Own()[i].nFace);
    return faces;
  }
};

// Reads the clock's square from the back buffer row by row; comparing two reads shows whether the
// digits were redrawn.
std::vector<uint32_t> ClockPixels(CMJGameTableView& view, const SceneRect& r) {
  std::vector<uint32_t> px;
  for (int y = r.top; y < r.top + kGdiClockSize; ++y)
    for (int x = r.left; x < r.left + kGdiClockSize; ++x) px.push_back(GetPixel(view.BackBuffer(), x, y));
  return px;
}

TEST(GdiTableInput, ClockTicksOnTheViewsTimerAndCountsDownAloud) {
  SkinLibraryDll library;
  ASSERT_TRUE(LoadDefaultSkin(library));
  PlayTable t;
  t.view.ApplySkin(&t.host.sized, &library);
  t.scene.Turn().m_nCountdown = 7;
  t.view.Redraw();
  const SceneRect clock = t.scene.GdiGeometry().GetClockRect();
  std::vector<uint32_t> before = ClockPixels(t.view, clock);
  // 7 becomes 6: one tick takes one second off and repaints the digits.
  t.Timer(kClock);
  EXPECT_EQ(t.scene.Turn().m_nCountdown, 6);
  EXPECT_TRUE(t.host.sounds.empty());  // 6 seconds left: not yet aloud
  EXPECT_NE(ClockPixels(t.view, clock), before) << "the digits were not redrawn";
  t.Timer(kClock);
  EXPECT_EQ(t.scene.Turn().m_nCountdown, 5);
  // At 5 seconds the countdown starts speaking: one sound per tick from here on.
  ASSERT_EQ(t.host.sounds.size(), 1u);
  EXPECT_EQ(t.host.sounds[0], std::make_pair(29005, 1));
  // Another timer id, or the clock's id while no clock runs, changes nothing.
  t.Timer(kClock + 1);
  // With no clock reported, the clock's own id no longer matches, so the countdown stays at 5.
  t.host.clock = 0;
  t.Timer(kClock);
  EXPECT_EQ(t.scene.Turn().m_nCountdown, 5);
  EXPECT_TRUE(t.senders.sent.empty());
}

TEST(GdiTableInput, ExpiryOfTheOwnTurnDiscardsTheDrawnTile) {
  PlayTable t;
  t.host.clock = kClock;
  const int drawn = t.Own()[0].nFace, before = t.StandingCount();
  // A countdown of 1 makes the next tick reach zero, so the scene plays for the player.
  t.scene.Turn().m_nCountdown = 1;
  t.Timer(kClock);
  ASSERT_EQ(t.senders.Codes(), std::vector<int>{GM_DISCARD});
  // The request's word at byte 104 carries the discarded face, here the drawn tile from place 0.
  EXPECT_EQ(t.senders.sent[0].Word(104), drawn);
  EXPECT_EQ(t.StandingCount(), before - 1);
  EXPECT_FALSE(t.Own()[0].bPresent);
  const TileRecord& spot = t.scene.Tables().m_aLastDiscard[CMJSceneBase::kOwnView];
  EXPECT_TRUE(spot.bPresent);
  EXPECT_EQ(spot.nFace, drawn);
  EXPECT_EQ(t.scene.RW_GetPointTo(), 4);                   // on to the next seat
  EXPECT_EQ(t.host.sleeps, (std::vector<int>{100, 100}));  // the hand's two steps
  // After the discard the clock restarts with the claim time for the other seats.
  EXPECT_EQ(t.scene.Turn().m_nCountdown, t.options.GetClaimSeconds());
}

TEST(GdiTableInput, IndicatorClickAndMarkTimersAndTheAskPause) {
  PlayTable t;
  int at = 0;
  while (at < kWallRecords && !t.scene.Tables().m_aWall[at].bPresent) ++at;
  ASSERT_LT(at, kWallRecords);
  t.options.state.head.nJokerIndicatorPos = at;
  t.options.state.head.nJokerIndicatorCard = 60;
  SceneRect tile;
  ASSERT_TRUE(GetWallTileRect(t.scene.GdiGeometry(), t.scene.Tables().m_aWall[at], &tile));
  // A click on the indicator's wall tile shows it large for a second; the timer ends that.
  t.Mouse(WM_LBUTTONDOWN, POINT{tile.left + 2, tile.top + 2}, MK_LBUTTON);
  EXPECT_TRUE(t.scene.Tables().m_aWall[at].bIndicatorLarge);
  EXPECT_EQ(t.host.timersSet, std::vector<uint32_t>{CMJSceneBase::kIndicatorTimer});
  EXPECT_TRUE(t.senders.sent.empty());
  // Marked before the indicator's timer so the test can show that this timer leaves joker marks
  // alone and only the mark timer clears them.
  t.Own()[2].bJoker = t.Own()[5].bJoker = 1;
  t.Timer(CMJSceneBase::kIndicatorTimer);
  EXPECT_FALSE(t.scene.Tables().m_aWall[at].bIndicatorLarge);
  EXPECT_TRUE(t.Own()[2].bJoker);
  t.scene.Drag().m_bDragJoker = 1;
  t.Timer(CMJSceneBase::kJokerMarkTimer);
  EXPECT_FALSE(t.Own()[2].bJoker || t.Own()[5].bJoker);
  EXPECT_FALSE(t.scene.Drag().m_bDragJoker) << "a dragged joker's mark ends too";
  // Disabled by hand so the ask timer's end can be seen re-enabling it.
  EnableWindow(t.view.AskButton(), FALSE);
  t.Timer(CMJGameTableView::kWatchAskTimer);
  EXPECT_TRUE(IsWindowEnabled(t.view.AskButton()));
}

TEST(GdiTableInput, HoverRaisesTheTileUnderTheMouseAndLowersItOutsideTheRow) {
  PlayTable t;
  t.Mouse(WM_MOUSEMOVE, t.TileCentre(4));
  EXPECT_TRUE(t.Own()[4].bRaised);
  ASSERT_EQ(t.host.sounds.size(), 1u);
  EXPECT_EQ(t.host.sounds[0], std::make_pair(29100, 17));
  t.Mouse(WM_MOUSEMOVE, t.TileCentre(4));  // the same tile: no second sound
  EXPECT_EQ(t.host.sounds.size(), 1u);
  t.Mouse(WM_MOUSEMOVE, t.TileCentre(6));
  EXPECT_FALSE(t.Own()[4].bRaised);
  EXPECT_TRUE(t.Own()[6].bRaised);
  // A point outside the own row lowers the raised tile, and that lowering is the third sound.
  t.Mouse(WM_MOUSEMOVE, POINT{5, 5});
  EXPECT_FALSE(t.Own()[6].bRaised);
  EXPECT_EQ(t.host.sounds.size(), 3u);
}

TEST(GdiTableInput, ClickOnTheRaisedTileDiscardsOnlyInTheOwnTurn) {
  // `sent` says whether a discard request goes out, `laid` whether the tile also lands on the
  // discard spot.
  struct Case {
    const char* name;
    int lookOn, pointTo, raise, reply;
    bool sent, laid;
  };
  for (const Case& c :
       {Case{"own turn", 0, 6, 1, RC_OK, true, true}, Case{"refused", 0, 6, 1, RC_DISCARD_REFUSED, true, false},
        Case{"not raised", 0, 6, 0, RC_OK, false, false}, Case{"off turn", 0, 2, 1, RC_OK, false, false},
        Case{"watching", 1, 6, 1, RC_OK, false, false}}) {
    SCOPED_TRACE(c.name);
    PlayTable t;
    t.scene.Turn().nPointTo = c.pointTo;
    // Raised before `lookOn` is set, so in the watching case the tile is raised and only the
    // watching blocks the discard.
    if (c.raise) t.Mouse(WM_MOUSEMOVE, t.TileCentre(3));
    t.host.lookOn = c.lookOn;
    // Queued in every case; the cases that send nothing leave it unused.
    t.senders.replies.push_back(ScriptedReply{c.reply, {}});
    const int tile = t.Own()[3].nFace, before = t.StandingCount();
    t.Mouse(WM_LBUTTONDOWN, t.TileCentre(3), MK_LBUTTON);
    EXPECT_EQ(t.senders.sent.size(), c.sent ? 1u : 0u);
    if (c.sent) EXPECT_EQ(t.senders.sent[0].Word(104), tile);
    // Only an accepted request lays the tile: the refused case sends but keeps the row whole.
    EXPECT_EQ(t.StandingCount(), c.laid ? before - 1 : before);
    EXPECT_EQ(t.scene.Tables().m_aLastDiscard[CMJSceneBase::kOwnView].bPresent != 0, c.laid);
  }
}

TEST(GdiTableInput, RightDragMovesTheRaisedTileAlongTheRow) {
  PlayTable t;
  const std::vector<int> before = t.Faces();
  t.Mouse(WM_MOUSEMOVE, t.TileCentre(2));
  const int face = t.Own()[2].nFace;
  EXPECT_EQ(t.view.GetCursorMode(), 1);  // the hand over the raised tile
  // A right press on the raised tile records place 2 as the drag's source and switches to the
  // size-all cursor.
  t.Mouse(WM_RBUTTONDOWN, t.TileCentre(2), MK_RBUTTON);
  EXPECT_EQ(t.scene.Drag().m_nDragIndex, 2);
  EXPECT_EQ(t.view.GetCursorMode(), 2);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEALL));
  const POINT target = t.TileCentre(8);
  // Moving with the right button held starts the drag and captures the mouse, so the release
  // arrives even off the view.
  t.Mouse(WM_MOUSEMOVE, target, MK_RBUTTON);
  EXPECT_TRUE(t.scene.Drag().m_bDragging);
  EXPECT_EQ(GetCapture(), t.view.Handle());
  // The release ends the drag, releases the capture and clears the source place to -1.
  t.Mouse(WM_RBUTTONUP, target);
  EXPECT_EQ(t.view.GetCursorMode(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(t.scene.Drag().m_bDragging);
  EXPECT_EQ(t.scene.Drag().m_nDragIndex, -1);
  std::vector<int> after = t.Faces();
  EXPECT_NE(after, before);
  // The drag reorders the row but keeps every tile, so the standing count is unchanged.
  EXPECT_EQ(t.StandingCount(), static_cast<int>(before.size()));
  int at = -1;
  for (int i = 0; i < 18; ++i)
    if (t.Own()[i].bPresent && t.Own()[i].nFace == face && i != 2) at = i;
  EXPECT_GT(at, 2) << "the dragged tile did not move right";
  // A right button released without a drag changes nothing.
  t.Mouse(WM_RBUTTONUP, t.TileCentre(5));
  EXPECT_EQ(t.Faces(), after);
}

TEST(GdiTableInput, StartButtonSendsTheReadyRequestAndGoes) {
  // Result 1 is an accepted start request and 0 a refused one; each gets a fresh table.
  for (int result : {1, 0}) {
    PlayTable t;
    ShowWindow(t.view.StartButton(), SW_SHOW);
    t.host.startResult = result;
    t.view.Send(WM_COMMAND, MAKEWPARAM(1800, BN_CLICKED), reinterpret_cast<LPARAM>(t.view.StartButton()));
    EXPECT_EQ(t.host.starts, 1);
    // An accepted start hides the button; a refused one keeps it shown and shows exactly one
    // failure.
    EXPECT_EQ(IsWindowVisible(t.view.StartButton()) == 0, result == 1);
    EXPECT_EQ(t.host.failures.size(), result ? 0u : 1u);
    if (result) EXPECT_EQ(t.host.sounds.back(), std::make_pair(29010, 5));
    // Hidden, the button asks nothing more.
    ShowWindow(t.view.StartButton(), SW_HIDE);
    t.view.Send(WM_COMMAND, MAKEWPARAM(1800, BN_CLICKED), 0);
    // Still 1: a click on the hidden button sends no second request.
    EXPECT_EQ(t.host.starts, 1);
  }
}

TEST(GdiTableInput, PassButtonSendsThePassOffTheOwnTurnAndDisablesTheClaims) {
  PlayTable t;
  // Seat 2 holds the turn, so the pass is a claim pass and not the own turn's.
  t.scene.Turn().nPointTo = 2;
  t.view.EnableActionButton(1810, 1);
  t.view.Send(WM_COMMAND, MAKEWPARAM(1810, BN_CLICKED), 0);
  // Exactly one request, the pass, and afterwards every action button is disabled.
  EXPECT_EQ(t.senders.Codes(), std::vector<int>{GM_PASS});
  for (int id : CMJGameTableView::kActionButtonIds)
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(t.view.Handle(), id))) << id;
}

}  // namespace

namespace {

// Maps the child's screen rectangle into the parent's client coordinates; the RECT is read as two
// POINTs so both corners are converted.
RECT ChildRect(HWND parent, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(parent, id), &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(GdiTableInput, NewHandLaysTheDealtRowsAndStartsTheClock) {
  PlayTable t;
  ShowWindow(t.view.StartButton(), SW_SHOW);
  // With an indicator at wall place 40, the start also shows it large and sets its timer.
  t.options.state.head.nJokerIndicatorPos = 40;
  t.options.state.head.nJokerIndicatorCard = 60;
  const int starts = t.host.clockStarts;
  // Passed no payload, the scene takes the new hand from the table state behind the host's
  // options.
  EXPECT_EQ(t.scene.OnGameStartNotify(nullptr), 1);
  EXPECT_FALSE(IsWindowVisible(t.view.StartButton()));
  EXPECT_EQ(t.StandingCount(), t.options.state.anHandCount[0]);
  for (int i = 0; i < 18; ++i)
    if (t.Own()[i].bPresent) EXPECT_NE(t.Own()[i].nFace, 200) << i;  // the own tiles face up
  EXPECT_FALSE(t.scene.Tables().m_aLastDiscard[CMJSceneBase::kOwnView].bPresent);
  EXPECT_EQ(t.host.clockStarts, starts + 1);
  EXPECT_TRUE(t.scene.Turn().m_bClockShown);
  EXPECT_TRUE(t.scene.Tables().m_aWall[40].bIndicatorLarge);
  EXPECT_EQ(t.host.timersSet, std::vector<uint32_t>{CMJSceneBase::kIndicatorTimer});
  const HWND pass = GetDlgItem(t.view.Handle(), 1810);
  EXPECT_TRUE(IsWindowVisible(pass));
  // The pass button is shown but stays disabled until a claim is offered.
  EXPECT_FALSE(IsWindowEnabled(pass));
  // Without a table state the rows stay empty and no clock starts.
  PlayTable bare;
  // Without options there is no table state: nothing is dealt and the clock does not start.
  bare.host.options = nullptr;
  const int bareStarts = bare.host.clockStarts;
  bare.scene.OnGameStartNotify(nullptr);
  EXPECT_EQ(bare.StandingCount(), 0);
  EXPECT_EQ(bare.host.clockStarts, bareStarts);
}

TEST(GdiTableInput, EnteredTableTurnsThePlatesAroundTheOwnChair) {
  PlayTable t;
  t.host.chair = 1;
  // Handling the message, the plates take the host's chair as their own chair and place it in
  // direction 3.
  t.view.Send(WM_TABLE_ENTERED, 0, 0);
  EXPECT_EQ(t.host.sized.GetOwnChair(), 1);
  EXPECT_EQ(t.host.sized.DirectionOfChair(1), 3);
}

TEST(GdiTableInput, ClaimButtonsSitAboveTheOwnHandAndShowWhileNotWatching) {
  struct Case {
    int w, h, small, chow;
    int passLeft, pungLeft, top;
  };
  // Allowing chow moves pass and pung 30 pixels left (580 instead of 610, 784 instead of 814) to
  // make room; pung is always 100 right of pass, and the row sits at 488 or 646.
  for (const Case& c : {Case{800, 600, 1, 1, 580, 680, 488}, Case{800, 600, 1, 0, 610, 710, 488},
                        Case{1024, 768, 0, 1, 784, 884, 646}, Case{1024, 768, 0, 0, 814, 914, 646}}) {
    SCOPED_TRACE(std::to_string(c.w) + (c.chow ? " with chow" : " without chow"));
    PlayTable t(c.w, c.h, c.small);
    t.options.state.head.nChowAllowed = c.chow;
    // Laid out again after chow is set, so the row's places reflect the chow setting.
    t.scene.LayoutSceneGdi();
    t.scene.ShowToolbarsGdi(1);
    const RECT pass = ChildRect(t.view.Handle(), 1810), pung = ChildRect(t.view.Handle(), 1813);
    EXPECT_EQ(pass.left, c.passLeft);
    EXPECT_EQ(pung.left, c.pungLeft);
    EXPECT_EQ(pass.top, c.top);
    EXPECT_EQ(pass.right - pass.left, 28);
    EXPECT_EQ(pung.bottom - pung.top, 28);
    for (int id : {1810, 1811, 1812, 1813}) EXPECT_TRUE(IsWindowVisible(GetDlgItem(t.view.Handle(), id))) << id;
    EXPECT_EQ(IsWindowVisible(GetDlgItem(t.view.Handle(), 1814)) != 0, c.chow == 1);
    // While watching, the same call hides every action button.
    t.host.lookOn = 1;
    t.scene.ShowToolbarsGdi(1);
    for (int id : CMJGameTableView::kActionButtonIds) EXPECT_FALSE(IsWindowVisible(GetDlgItem(t.view.Handle(), id)));
  }
}

}  // namespace
