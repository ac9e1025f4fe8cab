// The GDI table's test program entering its table on the practice server, on the screen the
// test runs on (MJ_SCREEN per test entry): its start-up takes view mode 1 from its scene, so
// the table pane is the GDI view with its template's buttons, the start button shown once the
// table is entered; the start button's ready request and, with the table filled by the
// server's robots, the dealt hand; screenshots of the frame; the program closes cleanly.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/practice_control.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"

namespace {

using test_support::Env;
using test_support::ReadFile;

// The outer splitter is the frame's view, the table pane its first column.
constexpr int kFirstPaneId = 0xE900;
constexpr int kStartButton = 1800, kPassButton = 1810;
constexpr int kTemplateButtons[] = {1800, 1801, 1810, 1811, 1812, 1813, 1814};

class GdiTableClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    tag_ = "gdi-client-" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
           std::to_string(GetSystemMetrics(SM_CYSCREEN));
    lobbyRecord_ = ArtefactPath((tag_ + "-lobby.txt").c_str());
    DeleteFileA(lobbyRecord_.c_str());
  }

  void TearDown() override { EndWindowProcess(Frame()); }  // a program left behind by a failed test

  HWND Frame() const { return FindWindowA("mj.ui.frame", tag_.c_str()); }

  std::string tag_, lobbyRecord_;
  ChildProcess lobby_;
};

TEST_F(GdiTableClient, EntersItsTableInTheGdiViewAndClosesCleanly) {
  const std::string args = "\"lobby_standin\" game=" + WindowsPath(Env("MJ_PROGRAM_GDI_CLIENT")) +
                           " lobby=" + ArtefactPath((tag_ + "-lobby").c_str()) + " record=" + lobbyRecord_ +
                           " title=" + tag_ + " port=" + Env("MJ_PRACTICE_PORT");
  ASSERT_TRUE(lobby_.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
  HWND frame = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (frame = Frame()) != nullptr; })) << "no frame";
  ASSERT_TRUE(WaitUntil([&] {
    return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))).find("code=200110 wait=1") != std::string::npos;
  })) << "no enter request";

  const HWND table = GetDlgItem(GetDlgItem(frame, kFirstPaneId), kFirstPaneId);
  ASSERT_NE(table, nullptr);
  for (int id : kTemplateButtons) EXPECT_NE(GetDlgItem(table, id), nullptr) << id;
  // Neither watching nor resumed: the entered table shows the start button.
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(GetDlgItem(table, kStartButton)) != FALSE; }))
      << ReadFile(lobbyRecord_);

  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(500);  // let the other process paint
  EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), (tag_ + "-entered.png").c_str()));

  // The start button sends the ready request (GM_START) and goes; the seat plates lie
  // beside the rows, not at the view's top left.
  const HWND start = GetDlgItem(table, kStartButton);
  PostMessageA(start, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] {
    return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))).find("code=201160 ") != std::string::npos;
  })) << "no ready request";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(start) == FALSE; }));
  // The robots fill the table and the hand is dealt: the claim buttons come with it.
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(GetDlgItem(table, kPassButton)) != FALSE; })) << "no hand dealt";
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), (tag_ + "-dealt.png").c_str()));

  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

}  // namespace
