// The GDI table's test program playing a hand on the practice server, on the screen the test
// runs on (MJ_SCREEN per test entry): its start-up takes view mode 1 from its scene, so the
// table pane is the GDI view with its template's buttons, the start button shown once the
// table is entered; the start button's ready request and, with the table filled by the
// server's robots, the dealt hand; a claim offered in the claim buttons and passed; the own
// draws and discards made by the clock's expiry until the hand's result; screenshots of the
// frame; the program closes cleanly.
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
constexpr int kClaimButtons[] = {1810, 1811, 1812, 1813, 1814};
// The robots' moves are quick and the own seat plays by the clock (2 s turns): a hand ends
// well within this.
constexpr DWORD kHandMs = 300000;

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

TEST_F(GdiTableClient, PlaysAHandInTheGdiViewAndClosesCleanly) {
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

  // Another seat's discard offers the own seat a claim: its buttons are enabled; the pass
  // button closes the offer.
  const auto offered = [&] {
    for (int id : kClaimButtons)
      if (IsWindowEnabled(GetDlgItem(table, id))) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil(offered, kHandMs)) << "no claim offered";
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), (tag_ + "-claim-offered.png").c_str()));
  PostMessageA(GetDlgItem(table, kPassButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !offered(); }));

  // Further claim windows and the own turns run out: the own draws and discards follow by
  // the clock until the server sends the result. The server never plays a turn for the
  // own seat (it would 30 s after the seat's time ran out).
  const std::string record = WindowsPath(Env("MJ_PRACTICE_RECORD"));
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(record).find("notice=211080 ") != std::string::npos; }, kHandMs))
      << "no result";
  const std::string played = ReadFile(record);
  EXPECT_NE(played.find("code=229000 "), std::string::npos) << "no own draw";
  EXPECT_NE(played.find("code=221080 "), std::string::npos) << "no own discard";
  EXPECT_EQ(played.find(" stalled"), std::string::npos) << "the server played an own turn";
  // The client lays the result out, then offers the next hand's start.
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(start) != FALSE; })) << "no result in the client";
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), (tag_ + "-result.png").c_str()));

  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

}  // namespace
