// The soak: one probe client in robot mode at a practice table whose other three chairs the
// server plays, the client's clock fast (MJ_SOAK_CLOCK_MS), for the server's hand count. The
// probe writes the checker's lines (chair0.log), one sample line per hand (samples.csv) and
// its first pictures (frames\) into the artefact folder; soak_table.sh runs the soak checker
// over them and the server's record afterwards. This test asks only that every hand ends in
// time, that a drawn hand's result was pictured (frames\drawn.png) when the server drew one,
// and that the client closes cleanly at the end.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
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
using test_support::WriteFile;

// A hand at real speed takes about two minutes; a stalled table fails at the hand it stalled on.
constexpr DWORD kHandLimitMs = 240000;

class SoakTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override {
    test_support::ServerTable table;
    ASSERT_EQ(test_support::ReadServerTable(&table), "");
    variant_ = table.variant;
    hands_ = table.hands;
    name_ = table.name;
    title_ = "soak-" + name_;
    const std::string scratch = WindowsPath(Env("TEST_TMPDIR")) + "\\";
    CreateDirectoryA(scratch.c_str(), nullptr);
    folder_ = scratch + "chair0-" + std::to_string(GetTickCount()) + "\\";
  }

  void TearDown() override {
    if (HWND frame = Frame()) {  // a program left behind by a failed test
      SaveWindowScreenshot(frame, (title_ + "-left.png").c_str());
      DWORD pid = 0;
      GetWindowThreadProcessId(frame, &pid);
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
    }
  }

  HWND Frame() const { return FindWindowA("mj.ui.frame", title_.c_str()); }
  std::string ServerRecord() const { return ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))); }
  int HandsPlayed() const { return static_cast<int>(CountOf(ServerRecord(), "table: result hand")); }

  int variant_ = 0, hands_ = 0;
  std::string name_, title_, folder_;
  ChildProcess lobby_;
};

TEST_F(SoakTable, OneRobotPlaysTheServersHands) {
  ASSERT_TRUE(InstallProgramCopy(WindowsPath(Env(variant_ == 1 ? "MJ_PROBE_VELKA" : "MJ_PROBE_DORNA")), folder_));
  WriteFile(folder_ + name_ + ".ini", "[AI]\r\nbn_Robot=1\r\n");
  SetEnvironmentVariableA("MJ_TEST_E2E_LOG", ArtefactPath("chair0.log").c_str());
  SetEnvironmentVariableA("MJ_TEST_SAMPLES", ArtefactPath("samples.csv").c_str());
  // The chat pane keeps every line of the session, and Wine's rich edit holds about 400
  // bytes of heap per character: some 30 KB a hand, data the player can scroll back, not a
  // leak. The soak empties the chat after each hand's sample so that its memory rule sees
  // the rest; heaps.txt keeps each hand's heaps and the chat's length.
  SetEnvironmentVariableA("MJ_TEST_HEAPS", ArtefactPath("heaps.txt").c_str());
  SetEnvironmentVariableA("MJ_TEST_CHAT_CLEAR", "1");
  const std::string frames = ArtefactPath("frames\\");
  CreateDirectoryA(frames.c_str(), nullptr);
  SetEnvironmentVariableA("MJ_TEST_FRAMES", frames.c_str());
  const std::string clock = Env("MJ_SOAK_CLOCK_MS");
  SetEnvironmentVariableA("MJ_TEST_CLOCK_MS", clock.empty() ? nullptr : clock.c_str());
  const std::string lobbyRecord = ArtefactPath("chair0-lobby.txt");
  const std::string args = "\"lobby_standin\" game=" + folder_ + name_ + "_probe.exe lobby=" + folder_ +
                           "lobby record=" + lobbyRecord + " title=" + title_ + " port=" + Env("MJ_PRACTICE_PORT") +
                           " user=1011 chair=0";
  ASSERT_TRUE(lobby_.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
  ASSERT_TRUE(WaitUntil([&] { return Frame() != nullptr; }, 60000)) << "no frame";

  const DWORD begun = GetTickCount();
  DWORD last = begun;
  for (int hand = 1; hand <= hands_; ++hand) {
    ASSERT_TRUE(WaitUntil([&] { return HandsPlayed() >= hand; }, kHandLimitMs)) << "hand " << hand << " has no result";
    const DWORD now = GetTickCount();
    std::printf("%s hand %d: %.1f s\n", name_.c_str(), hand, (now - last) / 1000.0);
    std::fflush(stdout);
    last = now;
  }
  EXPECT_TRUE(WaitUntil([&] { return ServerRecord().find("hands asked for are played") != std::string::npos; }))
      << "the last settlement panel did not close";
  std::printf("%s: %d hands in %.1f s\n", name_.c_str(), hands_, (GetTickCount() - begun) / 1000.0);
  SaveWindowScreenshot(Frame(), (title_ + "-end.png").c_str());
  if (ServerRecord().find("the hand is drawn") != std::string::npos) {
    EXPECT_NE(GetFileAttributesA((frames + "drawn.png").c_str()), INVALID_FILE_ATTRIBUTES) << "no drawn frame";
  }

  PostMessageA(Frame(), WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0) << "the program did not end cleanly";
  EXPECT_NE(ReadFile(lobbyRecord).find("received kind=2"), std::string::npos) << "no closing notice";
}

}  // namespace
