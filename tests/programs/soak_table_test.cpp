// The soak: one probe client in robot mode at a practice table whose other three chairs the
// server plays, the client's clock fast (MJ_SOAK_CLOCK_MS), for the server's hand count. The
// probe writes the checker's lines (chair0.log), one sample line per hand (samples.csv) and
// its first pictures (frames\) into the artefact folder; soak_table.sh runs the soak checker
// over them and the server's record afterwards. This test asks only that every hand ends in
// time, that a drawn hand's result was pictured (frames\drawn.png) when the server drew one,
// and that the client closes cleanly at the end.
#include <cstdio>
#include <string>

#include "tests/programs/server_table_fixture.h"

namespace {

using test_support::CountOf;
using test_support::Env;
using test_support::ReadFile;
using test_support::WriteFile;

// A hand at real speed takes about two minutes; a stalled table fails at the hand it stalled on.
constexpr DWORD kHandLimitMs = 240000;

class SoakTable : public ServerTableTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReadTable());
    title_ = "soak-" + table_.name;
    const std::string scratch = WindowsPath(Env("TEST_TMPDIR")) + "\\";
    CreateDirectoryA(scratch.c_str(), nullptr);
    folder_ = scratch + "chair0-" + std::to_string(GetTickCount()) + "\\";
  }

  HWND Frame() const { return ServerTableTest::Frame(title_); }
  int HandsPlayed() const { return static_cast<int>(CountOf(ServerRecord(), "table: result hand")); }

  std::string title_, folder_;
  ChildProcess lobby_;
};

TEST_F(SoakTable, OneRobotPlaysTheServersHands) {
  ASSERT_NO_FATAL_FAILURE(InstallProgram(table_.variant == 1 ? "MJ_PROBE_VELKA" : "MJ_PROBE_DORNA", folder_));
  WriteFile(folder_ + table_.name + ".ini", "[AI]\r\nbn_Robot=1\r\n");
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
  ASSERT_TRUE(StartThroughLobby(lobby_, folder_ + table_.name + "_probe.exe", folder_, lobbyRecord, title_,
                                " user=1011 chair=0"));
  ASSERT_TRUE(WaitUntil([&] { return Frame() != nullptr; }, 60000)) << "no frame";

  const DWORD begun = GetTickCount();
  DWORD last = begun;
  for (int hand = 1; hand <= table_.hands; ++hand) {
    ASSERT_TRUE(WaitUntil([&] { return HandsPlayed() >= hand; }, kHandLimitMs)) << "hand " << hand << " has no result";
    const DWORD now = GetTickCount();
    std::printf("%s hand %d: %.1f s\n", table_.name.c_str(), hand, (now - last) / 1000.0);
    std::fflush(stdout);
    last = now;
  }
  EXPECT_TRUE(WaitUntil([&] { return ServerRecord().find("hands asked for are played") != std::string::npos; }))
      << "the last settlement panel did not close";
  std::printf("%s: %d hands in %.1f s\n", table_.name.c_str(), table_.hands, (GetTickCount() - begun) / 1000.0);
  SaveWindowScreenshot(Frame(), (title_ + "-end.png").c_str());
  if (ServerRecord().find("the hand is drawn") != std::string::npos) {
    EXPECT_NE(GetFileAttributesA((frames + "drawn.png").c_str()), INVALID_FILE_ATTRIBUTES) << "no drawn frame";
  }

  PostMessageA(Frame(), WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0) << "the program did not end cleanly";
  EXPECT_NE(ReadFile(lobbyRecord).find("received kind=2"), std::string::npos) << "no closing notice";
}

}  // namespace
