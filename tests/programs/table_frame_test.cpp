// Both programs entering their table on the practice server, on the screen the test runs
// on (MJ_SCREEN per test entry): the splitter panes at the sizes the options give for that
// screen, read from the running program's windows, and a screenshot of the frame.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/practice_control.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"

namespace {

using test_support::Env;
using test_support::ReadFile;

// The frame's children, as the frame makes them: the outer splitter is the frame's view,
// the table pane its first column, the inner splitter its second, the panes its rows.
constexpr int kFirstPaneId = 0xE900;
constexpr int kRightPaneId = kFirstPaneId + 1;

// Pane sizes for a screen: the table pane's width, then the operate, advert and player rows' heights.
// The programs' frame narrows the table column by 43 and gives the advert-and-ranking row 160.
struct PaneSizes {
  int screenWidth, tableWidth, operateHeight, advertHeight, playerHeight;
};
constexpr PaneSizes kSizes[] = {{1024, 753, 36, 160, 200}, {800, 569, 36, 160, 120}};

struct Program {
  const char* name;
  const char* env;
};

// The splitters' gap between panes.
constexpr int kGap = 5;

RECT ScreenRect(HWND pane) {
  RECT r{};
  GetWindowRect(pane, &r);
  return r;
}

class TableFrame : public ::testing::TestWithParam<Program> {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    screen_ = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN));
    tag_ = std::string(GetParam().name) + "-" + screen_;
    title_ = "frame-" + tag_;
    lobbyRecord_ = ArtefactPath((tag_ + "-frame-lobby.txt").c_str());
    DeleteFileA(lobbyRecord_.c_str());
  }

  void TearDown() override { EndWindowProcess(Frame()); }  // a program left behind by a failed test

  HWND Frame() const { return FindWindowA("mj.ui.frame", title_.c_str()); }

  // Starts the program through the lobby stand-in and waits until it asked to enter its table.
  HWND EnterTable() {
    const std::string args = "\"lobby_standin\" game=" + WindowsPath(Env(GetParam().env)) +
                             " lobby=" + ArtefactPath((tag_ + "-frame-lobby").c_str()) + " record=" + lobbyRecord_ +
                             " title=" + title_ + " port=" + Env("MJ_PRACTICE_PORT");
    EXPECT_TRUE(lobby_.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
    HWND frame = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (frame = Frame()) != nullptr; })) << "no frame";
    EXPECT_TRUE(WaitUntil([&] {
      return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))).find("code=200110 wait=1") != std::string::npos;
    })) << "no enter request";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(lobbyRecord_).find("sent kind=1") != std::string::npos; }))
        << ReadFile(lobbyRecord_);
    return frame;
  }

  std::string screen_, tag_, title_, lobbyRecord_;
  ChildProcess lobby_;
};

TEST_P(TableFrame, LaysOutItsPanesForTheScreen) {
  const PaneSizes* sizes = nullptr;
  for (const PaneSizes& s : kSizes)
    if (s.screenWidth == GetSystemMetrics(SM_CXSCREEN)) sizes = &s;
  ASSERT_NE(sizes, nullptr) << "no pane sizes for a screen of " << screen_;

  HWND frame = EnterTable();
  ASSERT_NE(frame, nullptr);
  const HWND outer = GetDlgItem(frame, kFirstPaneId);
  const HWND table = GetDlgItem(outer, kFirstPaneId), inner = GetDlgItem(outer, kRightPaneId);
  HWND rows[4] = {};
  for (int row = 0; row < 4; ++row) rows[row] = GetDlgItem(inner, kFirstPaneId + row);
  for (HWND pane : {outer, table, inner, rows[0], rows[1], rows[2], rows[3]}) {
    ASSERT_NE(pane, nullptr) << "a pane is missing";
    EXPECT_TRUE(IsWindowVisible(pane));
  }
  // The frame is laid out once it is shown at its size.
  const auto tableWidth = [&] { return ScreenRect(table).right - ScreenRect(table).left; };
  WaitUntil([&] { return tableWidth() == sizes->tableWidth; }, 5000);
  EXPECT_EQ(tableWidth(), sizes->tableWidth);
  // A row's height is the distance to the next row less the gap (the splitter may lay a
  // pane a pixel over the gap around it).
  const auto rowHeight = [&](int row) { return ScreenRect(rows[row + 1]).top - ScreenRect(rows[row]).top - kGap; };
  EXPECT_EQ(rowHeight(0), sizes->operateHeight);
  EXPECT_EQ(rowHeight(1), sizes->advertHeight);
  EXPECT_EQ(rowHeight(2), sizes->playerHeight);
  // The chat pane takes the rest of the column, down to the frame's client edge.
  RECT client{};
  GetClientRect(frame, &client);
  MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const RECT chat = ScreenRect(rows[3]), column = ScreenRect(inner);
  EXPECT_GT(chat.bottom - chat.top, 50);
  EXPECT_GE(chat.bottom, client.bottom - 2);
  // The right column lies right of the table, as wide as the frame leaves it, its rows across it.
  EXPECT_GE(column.left, ScreenRect(table).right);
  EXPECT_GE(column.right, client.right - 2);
  for (HWND row : rows) EXPECT_EQ(ScreenRect(row).right - ScreenRect(row).left, column.right - column.left);

  // The whole screen, which the frame fills.
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(500);  // let the other process paint
  EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), (tag_ + "-table-frame.png").c_str()));

  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, TableFrame,
                         ::testing::Values(Program{"velka", "MJ_PROGRAM_VELKA"}, Program{"dorna", "MJ_PROGRAM_DORNA"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
