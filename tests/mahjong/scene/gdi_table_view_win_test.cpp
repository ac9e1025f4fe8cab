// The GDI table view under Wine: the template's buttons on the view and their places, the
// claim buttons' enabled colour, the panel buttons bound only where the scene admits a panel
// control, the scene told of the view's end, no back buffer at a zero client size, the ask
// button's rules, the reset after a hand held back while a game runs, and a restored hand
// and a new hand's dice during its deal painted through the view with the default skin on
// both screen sizes (saved to the artefacts).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "framework/panes/seat_plates_win.h"
#include "mahjong/shell/mj_game_table_view.h"
#include "mahjong/gdi/gdi_skin_win.h"
#include "mahjong/scene/scene_take_steps.h"
#include "tests/mahjong/scene/gdi_default_skin_win.h"
#include "tests/mahjong/scene/gdi_scene_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_window.h"

namespace {

using namespace scene_test;
using namespace gdi_test;

class ViewHost : public GdiHost {
 public:
  using GdiHost::GdiHost;
  int asks = 0, inProgress = 0;
  std::vector<std::string> chat;
  std::function<void(int)> onSound;  // called with each sound's resource
  void PlaySoundRes(int resource, int flags) override {
    GdiHost::PlaySoundRes(resource, flags);
    if (onSound) onSound(resource);
  }
  int AskWatchCards() override { return ++asks; }
  void AppendChat(const std::string& text) override { chat.push_back(text); }
  std::string GetSeatDisplayName(int chair) override { return "P" + std::to_string(chair); }
  int IsGameInProgress() override { return inProgress; }
  void* CreateSceneFont(int escapement, int clip) override { return CreateSceneGdiFont(escapement, clip); }
  void DeleteSceneFont(void* font) override { DeleteSceneGdiFont(font); }
  std::string GetSeatUserName(int chair) override { return "P" + std::to_string(chair); }
};

// `beforeUpdate` runs on the view's window between its creation and its first update.
template <class Scene>
struct ViewTableOf {
  SceneParts parts;
  ViewHost host;
  StateOptions options;
  Scene scene{host, parts.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), parts.clock, parts.log};
  TestParent parent{1100, 860};
  CMJGameTableView view;

  ViewTableOf(int w, int h, int small = 0, void (*beforeUpdate)(HWND) = nullptr) : host(w, h) {
    host.small = small;
    host.options = &options;
    view.AttachScene(&scene);
    EXPECT_TRUE(view.CreateView(parent.Handle(), 1));
    if (beforeUpdate) beforeUpdate(view.Handle());
    view.OnInitialUpdate();
    MoveWindow(view.Handle(), 0, 0, w, h, TRUE);
  }
};
using ViewTable = ViewTableOf<GdiScene>;

// A scene with panel control 1 (button 1816) that keeps the panel buttons pressed and calls
// `onClosing` when told of the view's end.
struct PanelScene : GdiScene {
  using GdiScene::GdiScene;
  std::vector<int> pressed;
  std::function<void()> onClosing;
  int HasPanelControl(int index) override { return index == 1; }
  void OnPanelButton1() override { pressed.push_back(1815); }
  void OnPanelButton2() override { pressed.push_back(1816); }
  void OnPanelButton3() override { pressed.push_back(1817); }
  void OnTableViewClosing() override {
    if (onClosing) onClosing();
  }
};

// Windows 1815 and 1816 on the view, as a panel's template would give it.
void AddPanelWindows(HWND view) {
  for (int id : {1815, 1816})
    CreateWindowExA(0, "BUTTON", "P", WS_CHILD | BS_PUSHBUTTON, 0, 0, 28, 28, view,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

RECT PlaceIn(HWND window, HWND parent) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(GdiTableView, TemplateButtonsMoveOntoTheViewAndFollowItsSize) {
  ViewTable t(800, 600, 1);
  EXPECT_EQ(t.scene.variantObjects, 1) << "the variant's objects are made at the initial update";
  for (int id : {1800, 1801, 1810, 1811, 1812, 1813, 1814}) {
    HWND button = GetDlgItem(t.view.Handle(), id);
    ASSERT_TRUE(button) << id;
    EXPECT_EQ(GetParent(button), t.view.Handle()) << id;
  }
  struct Case {
    int w, h;
    RECT start, ask;
  };
  for (const Case& c : {Case{800, 600, {360, 440, 440, 470}, {0, 576, 70, 600}},
                        Case{1024, 768, {472, 608, 552, 638}, {0, 744, 70, 768}}}) {
    MoveWindow(t.view.Handle(), 0, 0, c.w, c.h, TRUE);
    const RECT start = PlaceIn(t.view.StartButton(), t.view.Handle());
    const RECT ask = PlaceIn(t.view.AskButton(), t.view.Handle());
    EXPECT_TRUE(EqualRect(&start, &c.start)) << c.w << ": " << start.left << "," << start.top;
    EXPECT_TRUE(EqualRect(&ask, &c.ask)) << c.w << ": " << ask.left << "," << ask.top;
  }
  // A WM_COMMAND of a button reaches the view, not a dialog of the template.
  EXPECT_FALSE(IsWindowVisible(t.view.StartButton()));
}

TEST(GdiTableView, ClaimButtonColourFollowsEnabling) {
  ViewTable t(800, 600, 1);
  CHoverButton* win = t.view.ActionButton(1811);
  ASSERT_TRUE(win);
  const COLORREF plain = win->GetColor(CHoverButton::kBackNormal);
  t.view.EnableActionButton(1811, 1);
  for (int state : {CHoverButton::kBackNormal, CHoverButton::kBackActive, CHoverButton::kBackFocus})
    EXPECT_EQ(win->GetColor(state), 214u) << state;
  EXPECT_TRUE(IsWindowEnabled(win->Handle()));
  t.view.EnableActionButton(1811, 0);
  EXPECT_EQ(win->GetColor(CHoverButton::kBackNormal), plain);
  EXPECT_FALSE(IsWindowEnabled(win->Handle()));
  EXPECT_EQ(t.view.ActionButton(1800), nullptr);  // not a claim button
}

TEST(GdiTableView, PanelButtonsAreBoundOnlyToThePanelControlsTheSceneAdmits) {
  ViewTable plain(800, 600, 1, AddPanelWindows);
  for (int id : kPanelButtonIds) EXPECT_EQ(plain.view.ActionButton(id), nullptr) << id;

  ViewTableOf<PanelScene> t(800, 600, 1, AddPanelWindows);
  for (int id : kPanelButtonIds) EXPECT_EQ(t.view.ActionButton(id) != nullptr, id == 1816) << id;
  const HWND panel = GetDlgItem(t.view.Handle(), 1816), other = GetDlgItem(t.view.Handle(), 1815);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(panel, WM_GETFONT, 0, 0)), t.view.ControlFont());
  EXPECT_EQ(SendMessageA(other, WM_GETFONT, 0, 0), 0);
  // The claim buttons' calls take the admitted panel button along.
  t.scene.HideActionButtonsGdi(1);
  t.scene.ShowToolbarsGdi(1);
  EXPECT_EQ(t.view.ActionButton(1816)->GetColor(CHoverButton::kBackNormal), 214u);
  EXPECT_TRUE(IsWindowEnabled(panel));
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_FALSE(IsWindowVisible(other));
  t.scene.HideActionButtonsGdi(0);
  t.scene.ShowToolbarsGdi(0);
  EXPECT_FALSE(IsWindowEnabled(panel));
  EXPECT_FALSE(IsWindowVisible(panel));
  // The message map takes 1815-1817 to the scene, bound or not; 1818 and 1819 go nowhere.
  for (int id : kPanelButtonIds) t.view.Send(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  EXPECT_EQ(t.scene.pressed, (std::vector<int>{1815, 1816, 1817}));
}

TEST(GdiTableView, TheSceneHearsOfTheViewsEndOnceItsClockStopped) {
  ViewTableOf<PanelScene> t(800, 600, 1);
  ASSERT_EQ(t.view.StartClock(), CMJGameTableView::kClockTimerId);
  std::vector<UINT_PTR> clockAtClosing;
  t.scene.onClosing = [&] { clockAtClosing.push_back(t.view.GetClockTimer()); };
  DestroyWindow(t.view.Handle());
  EXPECT_EQ(clockAtClosing, std::vector<UINT_PTR>{0});
}

TEST(GdiTableView, NoBackBufferAtZeroSize) {
  ViewTable t(800, 600, 1);
  MoveWindow(t.view.Handle(), 0, 0, 0, 0, TRUE);
  RedrawWindow(t.view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(t.view.BackBuffer(), nullptr);
  MoveWindow(t.view.Handle(), 0, 0, 800, 600, TRUE);
  t.view.Redraw();
  EXPECT_NE(t.view.BackBuffer(), nullptr);
}

// Plates whose table view is the GDI view report its size, so the table is laid out over
// the view: the own row lies at the bottom of each size.
class ViewPlatesHost : public SeatPlatesWinHost {
 public:
  int BankerChair() override { return 0; }
  PlateRect DirectionArea(int) override { return {}; }
};

TEST(GdiTableView, TheTableIsLaidOutOverTheViewsSize) {
  ViewPlatesHost platesHost;
  CSeatPlates plates(&platesHost);
  struct Host : ViewHost {
    using ViewHost::ViewHost;
    CSeatPlates* plates = nullptr;
    CSeatPlates* GetSeatPlates() override { return plates; }
  };
  SceneParts parts;
  Host host(0, 0);
  host.plates = &plates;
  GdiScene scene(host, parts.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), parts.clock, parts.log);
  TestParent parent{1100, 860};
  CMJGameTableView view;
  view.AttachScene(&scene);
  ASSERT_TRUE(view.CreateView(parent.Handle(), 1));
  EXPECT_EQ(plates.GetTableViewWidth(), 0);  // no view given yet
  platesHost.SetTableView(&view);
  for (const Screen& screen : kScreens) {
    host.small = screen.small;
    MoveWindow(view.Handle(), 0, 0, screen.w, screen.h, TRUE);
    EXPECT_EQ(plates.GetTableViewWidth(), screen.w);
    EXPECT_EQ(plates.GetTableViewHeight(), screen.h);
    SceneRect own;
    ASSERT_TRUE(scene.GdiGeometry().GetSeatPanelRect(CMJSceneBase::kOwnView, &own));
    EXPECT_GT(own.bottom, screen.h * 3 / 4) << screen.size;
    EXPECT_LE(own.bottom, screen.h) << screen.size;
  }
}

TEST(GdiTableView, AskButtonOnlyWhileWatchingAHiddenHandOfARunningGame) {
  struct Case {
    int lookOn, running;
    size_t asks;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{1, 1, 1}}) {
    ViewTable t(800, 600, 1);
    t.host.lookOn = c.lookOn;
    t.host.chair = 2;
    t.options.state.head.nStatus = c.running ? TABLE_STATUS_PLAYING : 0;
    t.view.Send(WM_COMMAND, MAKEWPARAM(1801, BN_CLICKED), reinterpret_cast<LPARAM>(t.view.AskButton()));
    EXPECT_EQ(static_cast<size_t>(t.host.asks), c.asks);
    EXPECT_EQ(t.host.chat.size(), c.asks);
    EXPECT_EQ(t.host.sounds.size(), c.asks);
    EXPECT_EQ(IsWindowEnabled(t.view.AskButton()) == 0, c.asks == 1);
    if (c.asks) {
      EXPECT_EQ(t.host.chat[0], " <c=2906200>请求P2给我看牌\r\n");
      EXPECT_EQ(t.host.sounds[0], std::make_pair(29010, 5));
    }
  }
  // The watched hand already shown (restored with its faces): no request.
  ViewTable t(800, 600, 1);
  t.options.state = MidHandState();
  t.scene.RestoreTable();
  ASSERT_TRUE(IsHandVisible(t.scene.Tables().m_aHand[CMJSceneBase::kOwnView]));
  t.host.lookOn = 1;
  t.view.Send(WM_COMMAND, MAKEWPARAM(1801, BN_CLICKED), 0);
  EXPECT_EQ(t.host.asks, 0);
}

TEST(GdiTableView, ResetAfterAHandWaitsForTheGameToEndAndKeepsTheResultShown) {
  ViewTable t(800, 600, 1);
  t.options.state.head.nStatus = TABLE_STATUS_PLAYING;
  t.host.inProgress = 1;
  t.view.ResetForNextHand();
  EXPECT_EQ(t.options.state.head.nStatus, TABLE_STATUS_PLAYING);
  EXPECT_FALSE(IsWindowVisible(t.view.StartButton()));
  t.host.inProgress = 0;
  // The result's win badge stays shown until the next hand starts.
  t.scene.Tables().m_aLastDiscard[1].bPresent = t.scene.Tables().m_aLastDiscard[1].bWinMark = 1;
  t.scene.ShowToolbarsGdi(1);
  const int claimIds[5] = {1810, 1811, 1812, 1813, 1814};  // pass, win, kong, pung, chow
  ASSERT_TRUE(IsWindowVisible(GetDlgItem(t.view.Handle(), 1810)));
  t.view.ResetForNextHand();
  EXPECT_EQ(t.options.state.head.nStatus, 0);
  EXPECT_TRUE(IsWindowVisible(t.view.StartButton()));
  for (int id : claimIds) EXPECT_FALSE(IsWindowVisible(GetDlgItem(t.view.Handle(), id))) << id;
  EXPECT_TRUE(t.scene.Tables().m_aLastDiscard[1].bWinMark);
}

// The back buffer copied out as 0x00RRGGBB pixels, top row first.
std::vector<uint32_t> BackBufferPixels(HDC buffer, int w, int h) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(buffer, OBJ_BITMAP));
  GetDIBits(buffer, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

bool SavePixels(const std::string& file, int w, int h, const std::vector<uint32_t>& px) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(px.data());
  return SavePixelsPng(file.c_str(), w, h, std::vector<unsigned char>(bytes, bytes + px.size() * 4));
}

// A view table of a screen's size wearing the default skin.
struct SkinnedTable : ViewTable {
  SkinnedTable(const Screen& screen, SkinLibrary& skin) : ViewTable(screen.w, screen.h, screen.small) {
    view.ApplySkin(&host.sized, &skin);
  }
};

TEST(GdiTableView, RestoredHandPaintedThroughTheView) {
  SkinLibraryDll library;
  ASSERT_TRUE(LoadDefaultSkin(library));
  for (const Screen& screen : kScreens) {
    const std::string file = screen.File("gdi-view-");
    SCOPED_TRACE(file);
    SkinnedTable t(screen, library);
    t.options.state = MidHandState();
    t.scene.RestoreTable();
    t.view.Redraw();
    ASSERT_NE(t.view.BackBuffer(), nullptr);
    const std::vector<uint32_t> px = BackBufferPixels(t.view.BackBuffer(), screen.w, screen.h);
    EXPECT_TRUE(SavePixels(file, screen.w, screen.h, px));
    int keyed = 0;
    for (uint32_t p : px) keyed += p == 0x0000FF || p == 0x00FF00;
    EXPECT_EQ(keyed, 0);
    SceneRect row;
    ASSERT_TRUE(t.scene.GdiGeometry().GetSeatPanelRect(3, &row));
    const uint32_t cloth = px[static_cast<size_t>(screen.h / 2) * screen.w + 2];
    int tiles = 0;
    for (int i = 0; i < 18; ++i) {
      const TileRecord& r = t.scene.Tables().m_aHand[3][i];
      if (!r.bPresent || !r.bStanding) continue;
      ++tiles;
      EXPECT_NE(px[static_cast<size_t>(row.top + r.nY + 30) * screen.w + row.left + r.nX + 21], cloth) << i;
    }
    EXPECT_GT(tiles, 0);
    // The banker and score lines in yellow on the score panel.
    const SceneRect panel = t.scene.GdiGeometry().GetScorePanelRect();
    int yellow = 0;
    for (int y = panel.top; y < panel.bottom; ++y)
      for (int x = panel.left; x < panel.right; ++x) yellow += px[static_cast<size_t>(y) * screen.w + x] == 0xFFFF00;
    EXPECT_GT(yellow, 40);
  }
}

// The kong button in the own turn: its caption "杠" opens the choice of an own kong and
// reads "消" until the choice is cancelled (saved to the artefacts at each step).
TEST(GdiTableView, KongButtonCaptionFollowsTheOwnKongChoice) {
  SkinLibraryDll library;
  ASSERT_TRUE(LoadDefaultSkin(library));
  ViewTable t(800, 600, 1);
  t.view.ApplySkin(&t.host.sized, &library);
  t.options.state = MidHandState();
  t.scene.RestoreTable();
  TileRecord& drawn = t.scene.Tables().m_aHand[CMJSceneBase::kOwnView][0];
  drawn.bPresent = drawn.bStanding = 1;
  if (drawn.nFace < 0 || drawn.nFace > 135) drawn.nFace = 0;
  t.scene.Turn().nPointTo = CMJSceneBase::kClockAtOwnSeat;
  t.scene.LayoutSceneGdi();
  t.scene.ShowToolbarsGdi(1);
  t.scene.ShowActionButton(CMJSceneBase::kButtonKong, 1);
  HWND kong = GetDlgItem(t.view.Handle(), 1812);
  auto caption = [&] {
    char text[17] = {};
    GetWindowTextA(kong, text, sizeof text);
    return std::string(text);
  };
  auto click = [&] { SendMessageA(t.view.Handle(), WM_COMMAND, MAKEWPARAM(1812, BN_CLICKED), (LPARAM)kong); };
  const struct {
    const char* caption;
    int subState;
    const char* file;
  } steps[] = {
      {"杠", 0, "gdi-kong-caption-1.png"}, {"消", 2, "gdi-kong-caption-2.png"}, {"杠", 0, "gdi-kong-caption-3.png"}};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) click();
    t.view.Redraw();
    RedrawWindow(t.view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(caption(), steps[i].caption) << i;
    EXPECT_EQ(t.scene.GetSubState(), steps[i].subState) << i;
    EXPECT_TRUE(IsWindowVisible(kong));
    EXPECT_TRUE(SaveWindowScreenshot(t.parent.Handle(), steps[i].file));
  }
}

// A new hand's start: the dice roll over the centre and lie there while the first seat's
// hand is dealt (captured at that hand's sound); the dealt table no longer shows them.
TEST(GdiTableView, TheDiceLieOverTheTableWhileTheHandsAreDealt) {
  SkinLibraryDll library;
  ASSERT_TRUE(LoadDefaultSkin(library));
  for (const Screen& screen : kScreens) {
    const std::string file = screen.File("gdi-dice-");
    SCOPED_TRACE(file);
    SkinnedTable t(screen, library);
    TableState& st = t.options.state;
    st.head.nJokerIndicatorPos = st.head.nJokerIndicatorCard = st.head.nJokerId = st.head.nJokerId2 = -1;
    std::fill(std::begin(st.anOwnHand), std::end(st.anOwnHand), -1);
    for (int i = 0; i < 13; ++i) st.anOwnHand[i] = 4 * i;
    for (int c = 0; c < 4; ++c) st.anHandCount[c] = 13;
    st.anHandCount[1] = 14;
    st.head.nBanker = st.head.nCurrentChair = 1;
    st.head.nWallStart = 83;
    st.head.anDice[0] = 3;
    st.head.anDice[1] = 5;
    std::vector<uint32_t> dealing;
    t.host.onSound = [&](int resource) {
      if (resource == 29102 && dealing.empty()) dealing = BackBufferPixels(t.view.BackBuffer(), screen.w, screen.h);
    };
    t.scene.OnGameStartNotify(nullptr);
    ASSERT_FALSE(dealing.empty());
    EXPECT_TRUE(SavePixels(file, screen.w, screen.h, dealing));
    const std::vector<uint32_t> dealt = BackBufferPixels(t.view.BackBuffer(), screen.w, screen.h);
    // Each die covers most of its half of the dice area, keyed without a blue pixel, and goes
    // with the dealt table's repaint.
    const SceneRect dice = t.scene.GdiGeometry().GetDiceRect();
    for (int die = 0; die < 2; ++die) {
      int changed = 0, keyed = 0;
      for (int y = dice.top; y < dice.bottom; ++y) {
        for (int x = dice.left + 106 * die; x < dice.left + 106 * (die + 1); ++x) {
          const size_t at = static_cast<size_t>(y) * screen.w + x;
          changed += dealing[at] != dealt[at];
          keyed += dealing[at] == 0x0000FF;
        }
      }
      EXPECT_GT(changed, 106 * 99 / 4) << die;
      EXPECT_EQ(keyed, 0) << die;
    }
  }
}

}  // namespace
