// velka's application building the mahjong frame in this process: the splitter rectangles
// from the options' metrics at both screen sizes (screenshots of both frames), the white
// stand-in when the chat pane cannot be made, the operate pane's default button size under
// a skin without one, its rules button reaching the launcher with the rules address and its
// close button asking before a running game is left; the table entry passed to the panes in
// order, with the advert's address block freed once.
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "resources/mj_frame_ids.h"
#include "resources/resource.h"
#include "tests/mahjong/frame_app_fixture.h"
#include "tests/support/box_probe.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"
#include "velka/velka_app.h"

// Array frees of one watched block are counted: the block handed to the advert pane must be
// freed exactly once. A new block at the same address ends the watch.
namespace {
std::atomic<const void*> g_watched{nullptr};
std::atomic<int> g_watchedFrees{0};
}  // namespace

void* operator new[](std::size_t size) {
  void* p = ::operator new(size);
  const void* same = p;
  g_watched.compare_exchange_strong(same, nullptr);
  return p;
}
void operator delete[](void* p) noexcept {
  if (p && p == g_watched.load()) ++g_watchedFrees;
  ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace {

using namespace frame_test;

class ChatlessFrame : public CMJGameFrameWnd {
 protected:
  bool CreateChatPane(HWND, int) override { return false; }
};

class RecordingLauncher : public ExternalLauncher {
 public:
  bool StartProgram(const std::string&, const std::string&, int) override { return true; }
  bool OpenInBrowser(const std::string& address) override {
    std::lock_guard<std::mutex> lock(mutex);
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> Opened() {
    std::lock_guard<std::mutex> lock(mutex);
    return opened;
  }
  std::mutex mutex;
  std::vector<std::string> opened;
};

// A table where the server reports the game running; leaving is recorded.
class RunningGame : public CGameConnection {
 public:
  explicit RunningGame(IConnectionOwner* owner) : CGameConnection(owner, Key128{}) {}
  int AskGameRunning() override { return 1; }
  int LeaveTable(int userId, int chair) override {
    ++leaves;
    return 1;
  }
  int leaves = 0;
};

// velka's application on a screen of the test's size.
struct ScreenApp : frame_test::OnScreen<CVelkaApp> {
  LobbyWindow lobby;
  ScreenApp() { ParseLobbyCommandLine(("\"66|h|77|" + lobby.Number() + "|9|1002|3|1|0\"").c_str()); }
  bool chatFails = false;
  SizelessSkins skins;
  RunningGame game{this};
  bool gameRunning = false;
  CGameConnection* GetConnection() override { return gameRunning ? &game : CVelkaApp::GetConnection(); }
  CSkinManager* GetSkinManager() override { return &skins; }
  std::unique_ptr<CMJGameFrameWnd> NewMainFrame() override {
    return chatFails ? std::make_unique<ChatlessFrame>() : std::make_unique<CMJGameFrameWnd>();
  }
  CMJGameFrameWnd* Frame() { return dynamic_cast<CMJGameFrameWnd*>(MainFrame()); }
  // The frame at the screen's size (the maximised frame reaches past the test display).
  CMJGameFrameWnd* Open() {
    Pump();
    SetChairCount(4);
    if (!CreateMainWindow()) return nullptr;
    CMJGameFrameWnd* frame = Frame();
    ShowWindow(frame->Handle(), SW_RESTORE);
    MoveWindow(frame->Handle(), 0, 0, screen.width, screen.height, TRUE);
    return frame;
  }
};

TEST(MJGameFrame, SplittersTakeTheOptionsMetricsAtBothScreenSizes) {
  struct Case {
    ScreenSize screen;
    int column, operate, advert, player;
  };
  for (const Case& c : {Case{kLargeScreen, 796, 36, 128, 200}, Case{kSmallScreen, 612, 36, 100, 120}}) {
    const std::string name = std::string("frame-") + c.screen.name;
    ScreenApp app;
    app.screen = c.screen;
    CMJGameFrameWnd* frame = app.Open();
    ASSERT_NE(frame, nullptr) << name;
    EXPECT_EQ(frame->OuterSplitter().Columns()[0].current, c.column) << name;
    const auto& rows = frame->InnerSplitter().Rows();
    EXPECT_EQ(rows[0].current, c.operate) << name;
    EXPECT_EQ(rows[1].current, c.advert) << name;
    EXPECT_EQ(rows[2].current, c.player) << name;
    EXPECT_GT(rows[3].current, 0) << name << ": the chat takes the rest";
    EXPECT_EQ(WindowWidth(frame->GetTableView()->Handle()), c.column) << name;
    EXPECT_EQ(frame->InnerSplitter().Pane(3, 0), frame->GetChatView()) << name;
    EXPECT_NE(frame->GetMJChatView(), nullptr) << name;
    EXPECT_EQ(frame->GetDialogBar() != nullptr, true) << name;
    Repaint(frame->Handle());
    EXPECT_TRUE(SaveWindowScreenshot(frame->Handle(), (name + ".png").c_str())) << name;
    frame->Destroy();
  }
}

TEST(MJGameFrame, AChatPaneThatCannotBeMadeLeavesTheWhiteStandIn) {
  ScreenApp app;
  app.chatFails = true;
  CMJGameFrameWnd* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(app.IsChatFallback(), 1);
  EXPECT_EQ(frame->GetChatView(), nullptr);
  EXPECT_EQ(frame->GetMJChatView(), nullptr);
  HWND standIn = frame->InnerSplitter().Pane(3, 0);
  ASSERT_NE(standIn, nullptr);
  app.AppendChat("<c=255>nobody reads this\r\n");  // goes nowhere
  frame->Send(WM_TABLE_ENTERED);                   // nor do the chat's lines
  Repaint(frame->Handle());
  // Its background, painted into a bitmap of ours (other windows may cover the screen).
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PatBlt(memory, 0, 0, 40, 40, BLACKNESS);
  EXPECT_NE(SendMessageA(standIn, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 0);
  EXPECT_EQ(GetPixel(memory, 20, 20), RGB(255, 255, 255));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  SaveWindowScreenshot(frame->Handle(), "frame-chat-stand-in.png");
  frame->Destroy();
}

TEST(MJGameFrame, OperatePaneKeepsItsDefaultButtonsAndOpensTheRulesPage) {
  ScreenApp app;
  RecordingLauncher launcher;
  app.SetLauncher(&launcher);
  CMJGameFrameWnd* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  CMJOperateView* operate = frame->GetOperateView();
  EXPECT_EQ(operate->ButtonWidth(), 50);
  EXPECT_EQ(operate->ButtonHeight(), 36);
  RECT button{};
  GetWindowRect(operate->Item(IDC_OPERATE_CLOSE), &button);
  EXPECT_EQ(button.right - button.left, 50);
  operate->Send(WM_COMMAND, MAKEWPARAM(IDC_OPERATE_RULES, BN_CLICKED), 0);
  PumpUntil([&] { return !launcher.Opened().empty(); });
  ASSERT_EQ(launcher.Opened().size(), 1u);
  EXPECT_EQ(launcher.Opened()[0], app.GetRulesUrl());
  frame->Destroy();
  Pump();
}

// The table pane is painted in the skin's table colour, dark green when the skin has none,
// and takes a new skin's colour.
TEST(MJGameFrame, TheTablePaneTakesTheSkinsTableColor) {
  ScreenApp app;
  CMJGameFrameWnd* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  const HWND table = frame->GetTableView()->Handle();
  auto shown = [&] {
    Repaint(frame->Handle());
    WindowPixels shot;
    return CaptureWindow(table, &shot) ? shot.At(shot.width / 2, shot.height / 2) : CLR_INVALID;
  };
  EXPECT_EQ(shown(), RGB(0, 64, 0));
  const ColorRef blue = Rgb(44, 70, 120);
  app.skins.tableColor = &blue;
  frame->ApplySkin();
  EXPECT_EQ(shown(), RGB(44, 70, 120));
  frame->Destroy();
  Pump();
}

// The application tells a game in progress from the engine table view's clock word.
TEST(MJGameFrame, TheTableViewsClockIsTheGameInProgress) {
  ScreenApp app;
  CMJGameFrameWnd* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  CMJGameTableView2* view = frame->GetEngineTableView();
  ASSERT_EQ(frame->GetTableView(), view);
  EXPECT_EQ(app.IsGameInProgress(), 0);
  view->StartClock();
  EXPECT_EQ(app.IsGameInProgress(), 1);
  view->OnGameStopped();
  EXPECT_EQ(app.IsGameInProgress(), 0);
  frame->Destroy();
}

// The close button during a running game asks first: Cancel keeps the player at the table,
// OK leaves it and closes the frame; a box that a quit message ends is no answer, the player
// stays (the quit goes on to the application's loop).
TEST(MJGameFrame, CloseButtonAsksBeforeLeavingARunningGame) {
  ScreenApp app;
  app.gameRunning = true;
  CMJGameFrameWnd* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  const HWND main = frame->Handle();
  struct Answer {
    const char* name;
    std::function<void(HWND)> answer;
    bool frameStays;
    int leaves;
    bool quits;  // a quit message waits for the application's loop afterwards
  };
  const Answer answers[] = {
      {"cancel", [](HWND box) { PostMessageA(box, WM_COMMAND, IDCANCEL, 0); }, true, 0, false},
      {"quit", [](HWND) { PostQuitMessage(0); }, true, 0, true},
      {"ok", [](HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }, false, 1, true},  // the main frame went
  };
  for (const Answer& a : answers) {
    std::string text;
    BoxProbe probe([&](HWND box) {
      text = DialogItemText(box, IDC_TIMED_MSG_TEXT);
      a.answer(box);
    });
    frame->GetOperateView()->Send(WM_COMMAND, MAKEWPARAM(IDC_OPERATE_CLOSE, BN_CLICKED), 0);
    EXPECT_TRUE(probe.Done()) << a.name;
    EXPECT_EQ(text, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？") << a.name;
    EXPECT_EQ(IsWindow(main) != 0, a.frameStays) << a.name;
    EXPECT_EQ(app.game.leaves, a.leaves) << a.name;
    MSG quit;
    EXPECT_EQ(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0, a.quits) << a.name;
  }
  Pump();
}

// The panes that take the table entry, in the order the frame reaches them.
std::vector<std::string> g_entered;
std::map<HWND, std::pair<std::string, WNDPROC>> g_watchedPanes;

LRESULT CALLBACK RecordEntry(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  const auto& pane = g_watchedPanes.at(hwnd);
  if (msg == WM_TABLE_ENTERED) {
    g_entered.push_back(pane.first);
    if (pane.first == "advert") g_watched = reinterpret_cast<const void*>(w);
  }
  return CallWindowProcA(pane.second, hwnd, msg, w, l);
}

void WatchEntry(HWND pane, const char* name) {
  g_watchedPanes[pane] = {name, reinterpret_cast<WNDPROC>(GetWindowLongPtrA(pane, GWLP_WNDPROC))};
  SetWindowLongPtrA(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordEntry));
}

// The chat, the player list and the table take the entry at once; the advert's address
// comes afterwards in a heap block that the advert pane frees, once.
TEST(MJGameFrame, TableEntryReachesThePanesInOrderAndTheAdvertFreesItsBlock) {
  ScreenApp app;
  CMJGameFrameWnd* frame = app.Open();
  ASSERT_NE(frame, nullptr);
  g_entered.clear();
  g_watchedFrees = 0;
  WatchEntry(frame->GetChatView(), "chat");
  WatchEntry(frame->GetPlayerView(), "player");
  WatchEntry(frame->GetTableView()->Handle(), "table");
  WatchEntry(frame->GetAdvertView()->Handle(), "advert");
  frame->Send(WM_TABLE_ENTERED);
  EXPECT_EQ(g_entered, (std::vector<std::string>{"chat", "player", "table"})) << "the advert's entry is posted";
  ASSERT_TRUE(PumpUntil([] { return g_entered.size() == 4; }));
  EXPECT_EQ(g_entered.back(), "advert");
  ASSERT_NE(g_watched.load(), nullptr);
  Pump();
  EXPECT_EQ(g_watchedFrees, 1);
  g_watched = nullptr;
  frame->Destroy();
  Pump();
}

}  // namespace
