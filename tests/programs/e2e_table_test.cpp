// A whole table of real clients: four probe programs in robot mode, one a chair, and one
// watcher of chair 0 play the server's hands unattended (the server plays no chair). Each
// probe writes the checker's lines (MJ_TEST_E2E_LOG) and its engine frames (MJ_TEST_FRAMES)
// into the artefact folder; the watcher asks once to see chair 0's hand, which chair 0's
// player allows. e2e_table.sh then runs the checker over the logs and the server's record. The server's variant, seed
// and hand count come from MJ_PRACTICE_ARGS.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/practice_control.h"
#include "tests/support/program_folder.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_files.h"
#include "tests/support/win_process.h"

namespace {

using test_support::CountOf;
using test_support::Env;
using test_support::ReadFile;
using test_support::ServerCommand;
using test_support::ServerOption;
using test_support::WriteFile;

constexpr int kWatcherUser = 1020;
constexpr int kAgreeControl = 1017;  // the watch request pop-up's "agree" link

struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK KeepWatchRequestPopup(HWND w, LPARAM arg) {
  auto* s = reinterpret_cast<Search*>(arg);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner != s->pid || !IsWindowVisible(w) || !GetDlgItem(w, kAgreeControl)) return TRUE;
  s->found = w;
  return FALSE;
}

// The watch request pop-up the process shows, or null.
HWND WatchRequestPopup(DWORD pid) {
  Search search{pid, nullptr};
  EnumWindows(KeepWatchRequestPopup, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// One client: its program copy, its lobby stand-in and the files it writes.
struct Client {
  std::string role;  // "chair0".."chair3", "watcher0"
  std::string title, folder;
  ChildProcess lobby;
  HWND Frame() const { return FindWindowA("mj.ui.frame", title.c_str()); }
};

class E2eTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    variant_ = ServerOption("--variant");
    hands_ = ServerOption("--hands");
    ASSERT_TRUE(variant_ == 1 || variant_ == 2) << "the server plays no table: " << Env("MJ_PRACTICE_ARGS");
    ASSERT_GT(hands_, 0) << "the server must stop after some hands";
    name_ = variant_ == 1 ? "velka" : "dorna";
    scratch_ = WindowsPath(Env("TEST_TMPDIR")) + "\\";
    CreateDirectoryA(scratch_.c_str(), nullptr);
  }

  void TearDown() override {
    for (Client& c : clients_) {
      HWND frame = c.Frame();
      if (!frame) continue;  // a program left behind by a failed test
      DWORD pid = 0;
      GetWindowThreadProcessId(frame, &pid);
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
    }
  }

  // A program copy of its own, with the robot on and the probe's switches pointed at the
  // artefact folder, started by a lobby stand-in for `chair` (watching it with `watcher`).
  void Start(Client& c, int chair, bool watcher) {
    c.role = (watcher ? "watcher" : "chair") + std::to_string(chair);
    c.title = "e2e-" + name_ + "-" + c.role;
    c.folder = scratch_ + c.role + "-" + std::to_string(GetTickCount()) + "\\";
    ASSERT_TRUE(InstallProgramCopy(WindowsPath(Env(variant_ == 1 ? "MJ_PROBE_VELKA" : "MJ_PROBE_DORNA")), c.folder));
    WriteFile(c.folder + name_ + ".ini", "[AI]\r\nbn_Robot=1\r\n");
    SetEnvironmentVariableA("MJ_TEST_E2E_LOG", ArtefactPath((c.role + ".log").c_str()).c_str());
    const std::string frames = ArtefactPath((c.role + "-frames\\").c_str());
    CreateDirectoryA(frames.c_str(), nullptr);
    SetEnvironmentVariableA("MJ_TEST_FRAMES", frames.c_str());
    SetEnvironmentVariableA("MJ_TEST_WATCH_ASK", watcher ? "4" : nullptr);
    const int user = watcher ? kWatcherUser : 1011 + chair;
    std::string args = "\"lobby_standin\" game=" + c.folder + name_ + "_probe.exe lobby=" + c.folder +
                       "lobby record=" + ArtefactPath((c.role + "-lobby.txt").c_str()) + " title=" + c.title +
                       " port=" + Env("MJ_PRACTICE_PORT") + " user=" + std::to_string(user) +
                       " chair=" + std::to_string(chair) + (watcher ? " lookon=1" : "");
    // The lobby tells the watched chair who watches it: a player answers only a watcher's asks.
    if (!watcher && chair == 0) args += " watcher=" + std::to_string(kWatcherUser);
    ASSERT_TRUE(c.lobby.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
    ASSERT_TRUE(WaitUntil([&] { return c.Frame() != nullptr; }, 60000)) << c.role << ": no frame";
  }

  // The program's process (the lobby stand-in's child), found by its frame.
  static DWORD ProgramId(const Client& c) {
    DWORD pid = 0;
    if (HWND frame = c.Frame()) GetWindowThreadProcessId(frame, &pid);
    return pid;
  }
  std::string ServerRecord() const { return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))); }

  int variant_ = 0, hands_ = 0;
  std::string name_, scratch_;
  std::array<Client, 5> clients_;  // the four chairs, then the watcher
};

TEST_F(E2eTable, FourRobotsAndAWatcherPlayTheServersHands) {
  const DWORD begun = GetTickCount();
  // The watcher first: it sees the table from before the first hand on.
  Start(clients_[4], 0, true);
  for (int chair = 0; chair < 4; ++chair) Start(clients_[static_cast<size_t>(chair)], chair, false);
  ASSERT_FALSE(HasFailure());
  // The watcher asks to see chair 0's hand after the fourth discard; chair 0's player agrees
  // through the request's pop-up. The checker then compares the faces the watcher shows
  // with the server's watcher view.
  HWND popup = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (popup = WatchRequestPopup(ProgramId(clients_[0]))); }, 120000))
      << "chair 0 shows no watch request";
  if (popup) {
    PostMessageA(popup, WM_COMMAND, MAKEWPARAM(kAgreeControl, BN_CLICKED), LPARAM(GetDlgItem(popup, kAgreeControl)));
    EXPECT_TRUE(WaitUntil([&] {
      return ServerRecord().find("watch answer chair 0 asker 1020 allow 1") != std::string::npos;
    })) << "chair 0 sent no answer";
  }
  ASSERT_TRUE(WaitUntil([&] { return ServerRecord().find("hands asked for are played") != std::string::npos; },
                        static_cast<DWORD>(hands_) * 240000))
      << "the table did not play its " << hands_
      << " hands; results: " << CountOf(ServerRecord(), "table: result hand");
  const DWORD played = GetTickCount();
  std::printf("%s: %d hands in %.1f s (%.1f s with the start-up)\n", name_.c_str(), hands_, (played - begun) / 1000.0,
              (GetTickCount() - begun) / 1000.0);

  // Each closes as its player would; the lobby records its closing notice.
  for (Client& c : clients_) PostMessageA(c.Frame(), WM_CLOSE, 0, 0);
  for (Client& c : clients_) {
    EXPECT_EQ(c.lobby.Wait(20000), 0) << c.role << " did not end cleanly";
    EXPECT_NE(ReadFile(ArtefactPath((c.role + "-lobby.txt").c_str())).find("received kind=2"), std::string::npos)
        << c.role << ": no closing notice";
  }
}

}  // namespace
