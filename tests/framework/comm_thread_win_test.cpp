// The communication thread under Wine: the wait bar shows texts and hides itself, its strip
// takes the skin's colors and cycles, network events reach a live target unchanged and are
// released otherwise, and the quit message ends the thread and its windows.
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/game_comm_thread.h"
#include "framework/heap_text.h"
#include "framework/messages.h"
#include "net/krn_message.h"
#include "net/win/message_pointers.h"
#include "resources/resource.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"

namespace {

std::atomic<int> g_released{0};
void CountRelease(WPARAM, LPARAM) { ++g_released; }

// Waits for a condition, pumping this thread's messages; false when it never held.
template <class Condition>
bool WaitFor(Condition condition, DWORD ms = 10000) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
  return true;
}

std::string SourceSkin() {
  const char* source = std::getenv("MJ_SOURCE_DIR");
  return WindowsPath(source ? source : "") + "\\resources\\skins\\skin1\\skin.ini";
}

class CommThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = ArtefactPath("comm-thread-test.ini");
    WritePrivateProfileStringA("SKIN", "Path", SourceSkin().c_str(), ini_.c_str());
    thread_.reset(new CGameCommThread(ini_, CountRelease));
    ASSERT_TRUE(thread_->Start());
    ASSERT_TRUE(WaitFor([&] { return thread_->WaitBarWindow() != nullptr; }));
  }
  void TearDown() override { StopCommThread(thread_); }
  std::string ini_;
  std::unique_ptr<CGameCommThread> thread_;
};

TEST_F(CommThreadTest, ShowsATextWithItsSkinAndHidesItSecondsLater) {
  HWND bar = thread_->WaitBarWindow();
  EXPECT_FALSE(IsWindowVisible(bar));
  ASSERT_TRUE(PostWaitBarText(thread_->Id(), "正在连接游戏服务器......", 2));
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(bar) != 0; }));
  EXPECT_EQ(DialogItemText(bar, IDC_WAIT_BAR_TEXT), "正在连接游戏服务器......");
  // The strip cycles while the bar is shown.
  CGameCommThread* thread = thread_.get();
  auto ticks = [thread] {
    auto* waitBar = static_cast<CWaitBarDlg*>(ui::Window::FromHandle(thread->WaitBarWindow()));
    return waitBar ? waitBar->Bar().Ticks() : 0;
  };
  EXPECT_TRUE(WaitFor([&] { return ticks() >= 2; }));
  SaveWindowScreenshot(bar, "wait-bar.png");
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(bar); }));  // hidden by its own timer
}

TEST_F(CommThreadTest, ATextWithoutSecondsStaysUntilHidden) {
  HWND bar = thread_->WaitBarWindow();
  ASSERT_TRUE(PostWaitBarText(thread_->Id(), "one", 0));
  ASSERT_TRUE(WaitFor([&] { return DialogItemText(bar, IDC_WAIT_BAR_TEXT) == "one"; }));
  ASSERT_TRUE(PostWaitBarText(thread_->Id(), "two", 0));
  ASSERT_TRUE(WaitFor([&] { return DialogItemText(bar, IDC_WAIT_BAR_TEXT) == "two"; }));
  EXPECT_TRUE(IsWindowVisible(bar));
  ASSERT_TRUE(PostWaitBarText(thread_->Id(), nullptr, 0));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(bar); }));
}

TEST_F(CommThreadTest, TheStripTakesTheSkinColorsAndFollowsASkinChange) {
  auto* waitBar = static_cast<CWaitBarDlg*>(ui::Window::FromHandle(thread_->WaitBarWindow()));
  ASSERT_NE(waitBar, nullptr);
  // The thread takes the skin after its windows exist: wait for it rather than race it.
  EXPECT_TRUE(WaitFor([&] { return waitBar->SkinPath() == SourceSkin(); })) << waitBar->SkinPath();
  // A skin with other colors, sent across the threads as the frame does.
  std::string other = ArtefactPath("comm-thread-skin.ini");
  WritePrivateProfileStringA("CommColors", "WaitBarfg", "0 0 0", other.c_str());
  WritePrivateProfileStringA("CommColors", "WaitBarbg", "255 255 255", other.c_str());
  SendWithPointer(waitBar->Handle(), WM_SKIN_CHANGE, NewHeapText(other.c_str(), kSkinPathCopySize));
  EXPECT_EQ(waitBar->SkinPath(), other);
  auto bands = waitBar->Bar().Bands().Bands();  // rotating: compare as a set
  std::sort(bands.begin(), bands.end());
  std::array<ColorRef, 6> expected{Rgb(0, 0, 0),       Rgb(85, 85, 85),    Rgb(85, 85, 85),
                                   Rgb(170, 170, 170), Rgb(170, 170, 170), Rgb(255, 255, 255)};
  EXPECT_EQ(bands, expected);
}

// The wait bar's text and skin path travel as heap pointers: numbers that another program
// sends or posts under those messages are neither read nor freed (the blocks stay this test's).
TEST_F(CommThreadTest, WaitBarReadsOnlyPointersThisProcessHandedOver) {
  HWND bar = thread_->WaitBarWindow();
  auto* waitBar = static_cast<CWaitBarDlg*>(ui::Window::FromHandle(bar));
  ASSERT_TRUE(WaitFor([&] { return waitBar->SkinPath() == SourceSkin(); }));
  ASSERT_TRUE(PostWaitBarText(thread_->Id(), "own", 0));
  ASSERT_TRUE(WaitFor([&] { return DialogItemText(bar, IDC_WAIT_BAR_TEXT) == "own"; }));

  thread_->Post(WM_WAITBAR_TEXT, WPARAM(NewHeapText("forged")), 0);
  ASSERT_TRUE(PostWaitBarText(thread_->Id(), nullptr, 0));  // after the forged one: hides the bar
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(bar); }));
  EXPECT_EQ(DialogItemText(bar, IDC_WAIT_BAR_TEXT), "own") << "WM_WAITBAR_TEXT";

  SendMessageA(bar, WM_SKIN_CHANGE, WPARAM(NewHeapText("forged.ini", kSkinPathCopySize)), 0);
  EXPECT_EQ(waitBar->SkinPath(), SourceSkin()) << "WM_SKIN_CHANGE";
}

class Target : public ui::Window {
 public:
  WPARAM header = 0;
  LPARAM message = 0;
  int received = 0;
  Target() { Create(0, RegisterClass("test.target"), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_NET_EVENT) {
      header = w;
      message = l;
      ++received;
      return 0;
    }
    return Window::WindowProc(msg, w, l);
  }
};

TEST_F(CommThreadTest, RelaysNetworkEventsToALiveTargetAndReleasesTheRest) {
  // Events as the socket posts them: heap pairs it tracks.
  auto* header = new KrnTransportHeader{};
  auto* message = new KrnMessage{};
  TrackNetEvent(header, message);
  const WPARAM w = reinterpret_cast<WPARAM>(header);
  const LPARAM l = reinterpret_cast<LPARAM>(message);
  g_released = 0;
  thread_->Post(WM_NET_EVENT, w, l);  // no target yet
  EXPECT_TRUE(WaitFor([] { return g_released == 1; }));
  Target target;
  thread_->Post(WM_COMM_SET_TARGET, WPARAM(target.Handle()), 0);
  thread_->Post(WM_NET_EVENT, 0x1234, 0x5678);  // numbers anyone could post: neither passed on nor freed
  thread_->Post(WM_NET_EVENT, w, l);
  EXPECT_TRUE(WaitFor([&] { return target.message == l; }));
  EXPECT_EQ(target.header, w);
  EXPECT_EQ(target.received, 1);
  EXPECT_EQ(g_released, 1);
  target.Destroy();  // the frame is gone: events are released again
  thread_->Post(WM_NET_EVENT, w, l);
  EXPECT_TRUE(WaitFor([] { return g_released == 2; }));
  thread_->Post(WM_NET_EVENT, 0x1234, 0x5678);
  thread_->Post(WM_NET_EVENT, w, l);
  EXPECT_TRUE(WaitFor([] { return g_released == 3; }));
  FreeNetEvent(header, message);
}

TEST_F(CommThreadTest, QuitEndsTheThreadWithCodeZeroAndDestroysItsWindows) {
  HWND bar = thread_->WaitBarWindow(), hidden = thread_->HiddenWindow();
  ASSERT_TRUE(thread_->Post(WM_COMM_QUIT, 0, 0));
  ASSERT_TRUE(thread_->Wait(10000));
  EXPECT_EQ(thread_->ExitCode(), 0u);
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_FALSE(IsWindow(hidden));
  EXPECT_FALSE(PostWaitBarText(thread_->Id(), "late", 0));  // nobody listens: the copy is freed
}

}  // namespace
