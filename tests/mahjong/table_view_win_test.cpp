// The engine table views under Wine with a scene that records every slot the view calls:
// attachment, screen set-up and table entry in order, resizes before and after entry,
// input dropped until the engine's screen exists, the wheel and the middle buttons kept
// from the mahjong view, the pointer's leave reported once, one key event per key, no
// timer after the window went, the one-second clock, and the GDI table's fonts, button
// colour and panel binding that the mahjong view keeps unused. With velka's scene: the reset
// after a hand, the skin reload and the layout reach it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "framework/messages.h"
#include "framework/panes/seat_plates_win.h"
#include "mahjong/shell/mj_game_table_view2.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/mahjong/scene/scene_table_fill.h"
#include "tests/support/quiet_skin_library.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_window.h"
#include "tests/velka/variant_scene_fixture.h"

namespace {

class RecordingScene : public engine::CZovuVozi {
 public:
  RecordingScene(engine::ImageSource* images, engine::ContentReader* reader)
      : CZovuVozi(std::make_unique<engine::Canvas>(images, reader, std::make_unique<engine::GdiBackBuffer>()),
                  std::make_unique<engine::GdiFrameBuffers>()) {}
  std::vector<std::string> slots, input;
  std::vector<std::uint32_t> timers;
  int accept = 1, frames = 0;

  int CanAttach() override { return Note("CanAttach"), accept; }
  void InitSettings() override { Note("InitSettings"), CZovuVozi::InitSettings(); }
  void OnAttachView() override { Note("OnAttachView"); }
  void OnScreenReady() override { Note(IsInitialised() ? "OnScreenReady" : "OnScreenReady before the screen"); }
  void LoadResources() override { Note("LoadResources"); }
  void InitGameData() override { Note("InitGameData"); }
  void OnGameStart() override { Note("OnGameStart"); }
  void OnLayout() override { Note("OnLayout"); }
  void OnShutdown() override { Note("OnShutdown"); }
  void OnPointerEnter() override { Note("OnPointerEnter"); }
  void OnPointerLeave() override { Note("OnPointerLeave"), CZovuVozi::OnPointerLeave(); }
  void OnFrame() override { ++frames; }
  void OnTimer(std::uint32_t id) override { timers.push_back(id); }
  int OnSize(void* dc, int width, int height) override {
    Note("OnSize " + std::to_string(width) + "x" + std::to_string(height));
    return CZovuVozi::OnSize(dc, width, height);
  }
  void OnMouseMove(std::uint32_t, int x, int y) override { In("move", x, y); }
  void OnMouseWheel(std::uint32_t, int, int x, int y) override { In("wheel", x, y); }
  void OnLButtonDown(std::uint32_t, int x, int y) override { In("ldown", x, y); }
  void OnMButtonDown(std::uint32_t, int x, int y) override { In("mdown", x, y); }
  void OnRButtonUp(std::uint32_t, int x, int y) override { In("rup", x, y); }
  void OnKeyDown(std::uint32_t key, std::uint32_t, std::uint32_t) override { In("key", static_cast<int>(key), 0); }

  int Count(const std::string& name) const { return static_cast<int>(std::count(slots.begin(), slots.end(), name)); }

 private:
  void Note(const std::string& name) { slots.push_back(name); }
  void In(const char* name, int x, int y) {
    input.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
  }
};

// The program's loop: every message is offered to the bound windows' filters first.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (ui::PreTranslateChain(&m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

template <class Condition>
bool WaitUntil(Condition done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Pump();
    Sleep(5);
  }
  return true;
}

// Pumps for a while: what must not happen has had time to happen.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) Pump(), Sleep(5);
}

template <class View>
struct Table {
  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  RecordingScene scene{&images, &reader};
  TestParent parent{640, 480};
  View view;

  Table() {
    view.CreateView(parent.Handle(), 1);
    MoveWindow(view.Handle(), 0, 0, 400, 300, TRUE);
  }
  void Attach() { ASSERT_EQ(view.AttachScene(&scene), 1); }
  void Enter() {
    Attach();
    view.OnInitialUpdate();
    view.Send(WM_TABLE_ENTERED);
  }
};

using MahjongTable = Table<CMJGameTableView2>;

TEST(EngineTableView, SlotsRunInOrderFromAttachmentToTableEntry) {
  MahjongTable t;
  t.Attach();
  EXPECT_EQ(t.scene.slots, (std::vector<std::string>{"CanAttach", "InitSettings", "OnAttachView"}));
  EXPECT_FALSE(t.scene.IsInitialised());
  t.view.OnInitialUpdate();  // attach mode 1: the screen at the first update
  EXPECT_TRUE(t.scene.IsInitialised());
  EXPECT_EQ(t.view.GetClientWidth(), 400);
  EXPECT_FALSE(t.view.IsRenderTimerRunning());
  t.view.Send(WM_TABLE_ENTERED);
  EXPECT_EQ(t.scene.slots, (std::vector<std::string>{"CanAttach", "InitSettings", "OnAttachView", "OnScreenReady",
                                                     "LoadResources", "InitGameData", "OnGameStart", "OnLayout"}));
  EXPECT_TRUE(t.view.IsRenderTimerRunning());
  EXPECT_NE(t.view.GetHoverTimer(), 0u);
  EXPECT_TRUE(t.view.IsEntered());
  EXPECT_TRUE(WaitUntil([&] { return t.scene.frames >= 3; })) << "the render timer draws frames";
}

TEST(EngineTableView, AttachModeZeroSetsTheScreenUpAtEntryAndLaysNothingOut) {
  Table<CKWGameTableView> t;
  t.Attach();
  t.view.OnInitialUpdate();
  EXPECT_FALSE(t.scene.IsInitialised());
  t.view.Send(WM_TABLE_ENTERED);
  EXPECT_EQ(t.scene.slots, (std::vector<std::string>{"CanAttach", "InitSettings", "OnAttachView", "OnScreenReady",
                                                     "LoadResources", "InitGameData", "OnGameStart"}));
  t.view.SetAttachMode(1);  // too late: the table is entered
  EXPECT_EQ(t.view.GetAttachMode(), 0);
}

TEST(EngineTableView, ARefusingSceneIsNeitherKeptNorInitialised) {
  MahjongTable t;
  t.scene.accept = 0;
  EXPECT_EQ(t.view.AttachScene(&t.scene), 0);
  EXPECT_EQ(t.view.GetScene(), nullptr);
  EXPECT_EQ(t.scene.slots, std::vector<std::string>{"CanAttach"});
  t.view.Send(WM_TABLE_ENTERED);
  t.view.Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(t.view.IsRenderTimerRunning());
  EXPECT_TRUE(t.scene.input.empty());
}

TEST(EngineTableView, AResizeLaysTheSceneOutOnlyOnceTheTableIsEntered) {
  MahjongTable t;
  t.Attach();
  MoveWindow(t.view.Handle(), 0, 0, 380, 280, TRUE);  // before the screen: nothing reaches it
  EXPECT_EQ(t.scene.Count("OnSize 380x280"), 0);
  EXPECT_EQ(t.view.GetClientWidth(), 380);
  t.view.OnInitialUpdate();
  MoveWindow(t.view.Handle(), 0, 0, 360, 260, TRUE);
  EXPECT_EQ(t.scene.Count("OnSize 360x260"), 1);
  EXPECT_EQ(t.scene.Count("OnLayout"), 0);
  t.view.Send(WM_TABLE_ENTERED);
  EXPECT_EQ(t.scene.Count("OnLayout"), 1);
  MoveWindow(t.view.Handle(), 0, 0, 420, 310, TRUE);
  EXPECT_EQ(t.scene.Count("OnSize 420x310"), 1);
  EXPECT_EQ(t.scene.Count("OnLayout"), 2);
  EXPECT_EQ(t.view.GetClientHeight(), 310);
}

TEST(EngineTableView, InputBeforeTheEngineScreenIsDropped) {
  MahjongTable t;
  t.view.Send(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));  // no scene at all
  t.Attach();
  t.view.Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
  t.view.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  t.view.Send(WM_KEYDOWN, 'A', 1);
  EXPECT_TRUE(t.scene.input.empty());
  t.view.OnInitialUpdate();
  t.view.Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
  t.view.Send(WM_RBUTTONUP, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(t.scene.input, (std::vector<std::string>{"move 10,20", "rup 30,40"}));
}

// The host view passes the wheel, the double click and the middle buttons; the mahjong view
// does not.
TEST(EngineTableView, OnlyTheBareHostViewForwardsTheWheelDoubleClickAndMiddleButtons) {
  auto send = [](ui::Window& view) {
    POINT at{50, 60};
    ClientToScreen(view.Handle(), &at);
    view.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    view.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(7, 8));
    view.Send(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(9, 10));
  };
  MahjongTable mahjong;
  mahjong.Enter();
  send(mahjong.view);
  EXPECT_TRUE(mahjong.scene.input.empty());
  Table<CKWGameTableView> host;
  host.Enter();
  send(host.view);
  EXPECT_EQ(host.scene.input, (std::vector<std::string>{"wheel 50,60", "ldown 7,8", "mdown 9,10"}));
}

TEST(EngineTableView, TheSceneGetsEachKeyOnceWhateverWindowHasTheFocus) {
  MahjongTable t;
  t.Enter();
  HWND child =
      CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, t.view.Handle(), nullptr, nullptr, nullptr);
  SetFocus(t.view.Handle());
  PostMessageA(t.view.Handle(), WM_KEYDOWN, 'B', 1);
  Pump();
  EXPECT_EQ(t.scene.input, std::vector<std::string>{"key 66,0"});
  SetFocus(child);
  PostMessageA(child, WM_KEYDOWN, 'C', 1);
  Pump();
  EXPECT_EQ(t.scene.input, (std::vector<std::string>{"key 66,0", "key 67,0"}));
}

// The hover timer finds the pointer inside or outside the view's window; the window is
// moved under the pointer, which stays where it is.
TEST(EngineTableView, ThePointerLeavingIsReportedOnceUntilItComesBack) {
  MahjongTable t;
  t.Enter();
  POINT cursor{};
  GetCursorPos(&cursor);
  auto placeParent = [&](int x, int y) {
    SetWindowPos(t.parent.Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  };
  POINT origin{0, 0};
  ClientToScreen(t.view.Handle(), &origin);
  RECT frame{};
  GetWindowRect(t.parent.Handle(), &frame);
  const int insetX = origin.x - frame.left, insetY = origin.y - frame.top;
  placeParent(cursor.x - insetX - 100, cursor.y - insetY - 100);  // the pointer 100 px inside the view
  ASSERT_TRUE(WaitUntil([&] { return t.scene.Count("OnPointerEnter") == 1; }));
  placeParent(cursor.x + 50, cursor.y + 50);  // the window right and below the pointer
  ASSERT_TRUE(WaitUntil([&] { return t.scene.Count("OnPointerLeave") == 1; }));
  PumpFor(350);  // three more hover ticks outside
  EXPECT_EQ(t.scene.Count("OnPointerLeave"), 1);
  EXPECT_FALSE(t.view.IsPointerInside());
  placeParent(cursor.x - insetX - 100, cursor.y - insetY - 100);
  ASSERT_TRUE(WaitUntil([&] { return t.scene.Count("OnPointerEnter") == 2; }));
}

TEST(EngineTableView, NoTimerReachesTheSceneAfterTheWindowWent) {
  MahjongTable t;
  t.Enter();
  t.view.StartClock();
  ASSERT_TRUE(WaitUntil([&] { return t.scene.frames >= 2; }));
  t.view.Destroy();
  EXPECT_EQ(t.scene.Count("OnShutdown"), 1);
  EXPECT_FALSE(t.view.IsRenderTimerRunning());
  EXPECT_EQ(t.view.GetHoverTimer(), 0u);
  const int frames = t.scene.frames;
  const size_t timers = t.scene.timers.size();
  PumpFor(1300);  // past a render tick, a hover tick and a clock tick
  EXPECT_EQ(t.scene.frames, frames);
  EXPECT_EQ(t.scene.timers.size(), timers);
}

TEST(EngineTableView, TheClockRunsOnTimer10000AndRestartsWithItsId) {
  MahjongTable t;
  t.Enter();
  EXPECT_EQ(t.view.GetClockTimer(), 0u);
  EXPECT_EQ(t.view.StartClock(), CMJGameTableView2::kClockTimerId);
  EXPECT_EQ(t.view.GetClockTimer(), 10000u);
  ASSERT_TRUE(WaitUntil([&] { return !t.scene.timers.empty(); }));
  EXPECT_EQ(t.scene.timers.front(), 10000u);
  t.view.RestartClock();
  EXPECT_EQ(t.view.GetClockTimer(), 10000u);
  t.view.OnGameStopped();
  EXPECT_EQ(t.view.GetClockTimer(), 0u);
  t.view.RestartClock();  // a stopped clock stays stopped
  EXPECT_EQ(t.view.GetClockTimer(), 0u);
}

// velka's scene drawing in the view's window, with the test scene's pictures made in memory.
// The slots the view reaches beyond the engine's are noted before velka's own bodies run:
// two of them are empty in velka (the reset after a hand waits for the settlement's OK, the
// engine scene loads its pictures by style).
class NotedVelkaScene : public variant_test::VariantScene<CVelkaScene> {
 public:
  using VariantScene::VariantScene;
  std::vector<std::string> slots;
  void HidePanelsWhenUnseated() override { slots.push_back("reset"), CVelkaScene::HidePanelsWhenUnseated(); }
  void ReloadSkinBitmaps() override { slots.push_back("skin"), CVelkaScene::ReloadSkinBitmaps(); }
  void LayoutScene() override { slots.push_back("layout"), CVelkaScene::LayoutScene(); }
};

// A skin that names the bitmaps asked of it.
class NamingSkin : public QuietSkinLibrary {
 public:
  std::vector<std::string> asked;
  void* GetBitmapRes(const char* name) override { return asked.push_back(name), nullptr; }
};

class PlainPlatesHost : public SeatPlatesWinHost {
 public:
  int BankerChair() override { return -1; }
  PlateRect DirectionArea(int) override { return {}; }
};

struct VelkaTable {
  engine_test::SilentResourceHost resourceHost;
  engine::ResourceManager resources{resourceHost, engine::GameLog::Process(), "/exe/"};
  engine_demo::DemoImages images;
  variant_test::VariantHost host;
  CVelkaGameOptions options;
  NotedVelkaScene scene{host,
                        images,
                        std::make_unique<engine::GdiBackBuffer>(),
                        std::make_unique<engine::GdiFrameBuffers>(),
                        engine::EngineClock::Process(),
                        engine::GameLog::Process()};
  TestParent parent{800, 740};
  CMJGameTableView2 view;

  VelkaTable() {
    host.options = &options;
    scene.SetResourceManager(&resources);
    view.CreateView(parent.Handle(), 1);
    MoveWindow(view.Handle(), 0, 0, 753, 700, TRUE);  // the large table column
  }
  ~VelkaTable() { view.Destroy(); }
  void Enter() {
    ASSERT_EQ(view.AttachScene(&scene), 1);
    view.OnInitialUpdate();
    view.Send(WM_TABLE_ENTERED);
  }
};

TEST(EngineTableView, TheResetTheSkinAndTheLayoutReachVelkasScene) {
  VelkaTable t;
  t.Enter();
  CVelkaScene& s = t.scene;
  EXPECT_EQ(t.scene.slots, std::vector<std::string>{"layout"}) << "table entry lays the scene out";

  // The layout slot: the watch button and the ready marks go back to their places.
  engine::Entity* watch = s.UiEntity(kUiWatchButton);
  ASSERT_NE(watch, nullptr);
  s.MoveEntityTo(watch, 300, 300);
  s.MoveEntityTo(s.ReadyMark(2), 10, 10);
  t.scene.slots.clear();
  t.view.LayoutScene();
  EXPECT_EQ(watch->GetX(), 50);
  EXPECT_EQ(watch->GetY(), s.GetViewHeight() - 16);
  const engine::Point seat = s.GetSeatAnchor(s.ChairToView(2));
  EXPECT_EQ(s.ReadyMark(2)->GetX(), seat.x);
  EXPECT_EQ(s.ReadyMark(2)->GetY(), seat.y);

  // The skin: the scene's reload and the seat plates' banker mark.
  NamingSkin skin;
  PlainPlatesHost plateHost;
  CSeatPlates plates(&plateHost);
  EXPECT_EQ(t.view.ApplySkin(&plates, &skin), 1);
  EXPECT_EQ(skin.asked, std::vector<std::string>{"MJ_ZHUANG"});

  // After a hand: velka keeps the finished hand on the table until the settlement's OK.
  scene_test::LayOutRows(s);
  scene_test::StandTiles(s, 3, 1, 13, 8, 1);
  s.BuildHandEntities(3);
  t.view.ResetForNextHand();
  EXPECT_EQ(s.Tables().m_aHand[3][13].bPresent, 1);
  EXPECT_EQ(t.scene.slots, (std::vector<std::string>{"layout", "skin", "reset"}));

  PumpFor(200);  // frames of the render timer
  EXPECT_TRUE(SaveWindowScreenshot(t.view.Handle(), "table_view_velka.png"));
}

TEST(EngineTableView, TheGdiTablesFontsColourAndPanelBindingAreKeptUnused) {
  auto t = std::make_unique<MahjongTable>();
  t->Enter();
  EXPECT_EQ(t->view.GdiObjects().ControlFont(), nullptr) << "the engine table makes no font";
  t->view.CreateFonts();
  struct Font {
    HFONT font;
    const char* face;
    int height, width;
  };
  const Font fonts[] = {{t->view.GdiObjects().ControlFont(), "楷体_GB2312", -16, 0},
                        {t->view.GdiObjects().BigFont(), "System", 40, 24}};
  for (const Font& f : fonts) {
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(f.font, sizeof lf, &lf), static_cast<int>(sizeof lf)) << f.face;
    EXPECT_STREQ(lf.lfFaceName, f.face);
    EXPECT_EQ(lf.lfHeight, f.height);
    EXPECT_EQ(lf.lfWidth, f.width);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
  }
  // A scene that is not a mahjong scene admits no panel control: its window stays unbound.
  const HWND window = CreateWindowExA(0, "BUTTON", "P", WS_CHILD, 0, 0, 28, 28, t->view.Handle(),
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(1815)), nullptr, nullptr);
  CHoverButton panels[kPanelButtons];
  EXPECT_EQ(t->view.ExchangeControls(panels), 0);
  EXPECT_EQ(panels[0].Handle(), nullptr);
  ASSERT_TRUE(panels[0].Attach(window));
  const COLORREF plain = panels[0].GetColor(CHoverButton::kBackNormal);
  t->view.EnableActionButton(panels[0], 1);
  for (int state : {CHoverButton::kBackNormal, CHoverButton::kBackActive, CHoverButton::kBackFocus})
    EXPECT_EQ(panels[0].GetColor(state), 214u) << state;
  EXPECT_TRUE(IsWindowEnabled(window));
  t->view.EnableActionButton(panels[0], 0);
  EXPECT_EQ(panels[0].GetColor(CHoverButton::kBackNormal), plain);
  EXPECT_FALSE(IsWindowEnabled(window));
  // The view's fonts go with it.
  t.reset();
  for (const Font& f : fonts) EXPECT_EQ(GetObjectType(f.font), 0u) << f.face;
}

}  // namespace
