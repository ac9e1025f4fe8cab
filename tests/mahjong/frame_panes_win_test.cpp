// velka's application building the mahjong frame in this process: the splitter rectangles
// from the options' metrics at both screen sizes (screenshots of both frames), the white
// stand-in when the chat pane cannot be made, the operate pane's default button size under
// a skin without one, and its rules button reaching the launcher with the rules address.
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "resources/mj_frame_ids.h"
#include "tests/support/screenshot.h"
#include "velka/velka_app.h"

namespace {

class ChatlessFrame : public CMJGameFrameWnd {
 protected:
  bool CreateChatPane(HWND, int) override { return false; }
};

// A skin manager that answers no button size.
class SizelessSkins : public CSkinManager {
 public:
  int GetButtonWidth() override { return 0; }
  int GetButtonHeight() override { return 0; }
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

// velka's application on a screen of the test's size.
struct ScreenApp : CVelkaApp {
  int width = 1024, height = 768, small = 0;
  bool chatFails = false;
  SizelessSkins skins;
  int ScreenWidth() override { return width; }
  int ScreenHeight() override { return height; }
  int IsSmallScreen() override { return small; }
  CSkinManager* GetSkinManager() override { return &skins; }
  std::unique_ptr<CMJGameFrameWnd> NewMainFrame() override {
    return chatFails ? std::make_unique<ChatlessFrame>() : std::make_unique<CMJGameFrameWnd>();
  }
  CMJGameFrameWnd* Frame() { return dynamic_cast<CMJGameFrameWnd*>(MainFrame()); }
  // The frame at the screen's size (the maximised frame reaches past the test display).
  CMJGameFrameWnd* Open() {
    SetChairCount(4);
    if (!CreateMainWindow()) return nullptr;
    CMJGameFrameWnd* frame = Frame();
    ShowWindow(frame->Handle(), SW_RESTORE);
    MoveWindow(frame->Handle(), 0, 0, width, height, TRUE);
    return frame;
  }
};

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The whole frame painted, the controls' own paint included, before a screenshot.
void Repaint(HWND frame) {
  Pump();
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
}

int Width(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.right - r.left;
}

TEST(MJGameFrame, SplittersTakeTheOptionsMetricsAtBothScreenSizes) {
  struct Case {
    const char* name;
    int width, height, small;
    int column, operate, advert, player;
  };
  const Case cases[] = {{"frame-1024x768", 1024, 768, 0, 796, 36, 128, 200},
                        {"frame-800x600", 800, 600, 1, 612, 36, 100, 120}};
  for (const Case& c : cases) {
    ScreenApp app;
    app.width = c.width, app.height = c.height, app.small = c.small;
    CMJGameFrameWnd* frame = app.Open();
    ASSERT_NE(frame, nullptr) << c.name;
    EXPECT_EQ(frame->OuterSplitter().Columns()[0].current, c.column) << c.name;
    const auto& rows = frame->InnerSplitter().Rows();
    EXPECT_EQ(rows[0].current, c.operate) << c.name;
    EXPECT_EQ(rows[1].current, c.advert) << c.name;
    EXPECT_EQ(rows[2].current, c.player) << c.name;
    EXPECT_GT(rows[3].current, 0) << c.name << ": the chat takes the rest";
    EXPECT_EQ(Width(frame->GetTableView()->Handle()), c.column) << c.name;
    EXPECT_EQ(frame->InnerSplitter().Pane(3, 0), frame->GetChatView()) << c.name;
    EXPECT_NE(frame->GetMJChatView(), nullptr) << c.name;
    EXPECT_EQ(frame->GetDialogBar() != nullptr, true) << c.name;
    Repaint(frame->Handle());
    EXPECT_TRUE(SaveWindowScreenshot(frame->Handle(), (std::string(c.name) + ".png").c_str())) << c.name;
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
  const DWORD start = GetTickCount();
  while (launcher.Opened().empty() && GetTickCount() - start < 5000) Pump(), Sleep(10);
  ASSERT_EQ(launcher.Opened().size(), 1u);
  EXPECT_EQ(launcher.Opened()[0], app.GetRulesUrl());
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

}  // namespace
