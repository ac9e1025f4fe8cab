// A whole table of real clients: four probe programs in robot mode, one a chair, and
// watchers of chairs 0 and 1 play the server's hands unattended (the server plays no chair).
// Each probe writes the checker's lines (MJ_TEST_E2E_LOG), its engine frames (MJ_TEST_FRAMES)
// and, for a chair, one sample a hand (MJ_TEST_SAMPLES) or, for a watcher, the sounds it plays
// (MJ_TEST_SOUNDS) into the artefact folder. Every chair must have taken the frames of the
// states the run went through (ExpectedFrames). Chair 0's
// watcher asks twice to see the hand; chair 0's player allows one request and, once the
// faces are shown, refuses the other, which hides them again. Chair 1's player rejects watch
// requests (RejectKanPaiAsk=1): its watcher's request goes unanswered. e2e_table.sh then runs
// the checker over the logs and the server's record. The server's variant, seed and hand
// count come from MJ_PRACTICE_ARGS.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "mahjong/protocol/mj_messages.h"
#include "tests/programs/server_table_fixture.h"
#include "tests/support/watch_request_popup.h"

namespace {

using test_support::AnswerWatchRequest;
using test_support::CountOf;
using test_support::Env;
using test_support::kWatchAgreeLink;
using test_support::kWatchRefuseLink;
using test_support::ReadFile;
using test_support::ServerCommand;
using test_support::WatchRequestPopups;
using test_support::WriteFile;

constexpr int kWatcherUser = 1020;  // chair C's watcher is user 1020 + C

// One client: its program copy, its lobby stand-in and the files it writes.
struct Client {
  std::string role;  // "chair0".."chair3", "watcher0", "watcher1"
  std::string title, folder;
  ChildProcess lobby;
  HWND Frame() const { return FindWindowA("mj.ui.frame", title.c_str()); }
};

class E2eTable : public ServerTableTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReadTable());
    scratch_ = WindowsPath(Env("TEST_TMPDIR")) + "\\";
    CreateDirectoryA(scratch_.c_str(), nullptr);
  }

  // A program copy of its own, with the robot on and the probe's switches pointed at the
  // artefact folder, started by a lobby stand-in for `chair` (watching it with `watcher`).
  void Start(Client& c, int chair, bool watcher) {
    c.role = (watcher ? "watcher" : "chair") + std::to_string(chair);
    c.title = "e2e-" + table_.name + "-" + c.role;
    c.folder = scratch_ + c.role + "-" + std::to_string(GetTickCount()) + "\\";
    ASSERT_NO_FATAL_FAILURE(InstallProgram(table_.variant == 1 ? "MJ_PROBE_VELKA" : "MJ_PROBE_DORNA", c.folder));
    // Chair 1's player rejects watch requests.
    WriteFile(
        c.folder + table_.name + ".ini",
        std::string("[AI]\r\nbn_Robot=1\r\n") + (!watcher && chair == 1 ? "[GAMESET]\r\nRejectKanPaiAsk=1\r\n" : ""));
    SetEnvironmentVariableA("MJ_TEST_E2E_LOG", ArtefactPath((c.role + ".log").c_str()).c_str());
    const std::string frames = ArtefactPath((c.role + "-frames\\").c_str());
    CreateDirectoryA(frames.c_str(), nullptr);
    SetEnvironmentVariableA("MJ_TEST_FRAMES", frames.c_str());
    // Chair 0's watcher asks again before the first answer: one answer finds the faces shown.
    SetEnvironmentVariableA("MJ_TEST_WATCH_ASK", !watcher ? nullptr : chair == 0 ? "4,5" : "4");
    SetEnvironmentVariableA("MJ_TEST_SOUNDS",
                            watcher ? ArtefactPath((c.role + "-sounds.log").c_str()).c_str() : nullptr);
    SetEnvironmentVariableA("MJ_TEST_SAMPLES", watcher ? nullptr : SamplesPath(c).c_str());
    const int user = watcher ? kWatcherUser + chair : 1011 + chair;
    std::string more =
        " user=" + std::to_string(user) + " chair=" + std::to_string(chair) + (watcher ? " lookon=1" : "");
    // The lobby tells the watched chair who watches it: a player answers only a watcher's asks.
    if (!watcher && chair <= 1) more += " watcher=" + std::to_string(kWatcherUser + chair);
    ASSERT_TRUE(StartThroughLobby(c.lobby, c.folder + table_.name + "_probe.exe", c.folder,
                                  ArtefactPath((c.role + "-lobby.txt").c_str()), c.title, more));
    ASSERT_TRUE(WaitUntil([&] { return c.Frame() != nullptr; }, 60000)) << c.role << ": no frame";
  }

  // The program's process (the lobby stand-in's child), found by its frame.
  static DWORD ProgramId(const Client& c) {
    DWORD pid = 0;
    if (HWND frame = c.Frame()) GetWindowThreadProcessId(frame, &pid);
    return pid;
  }
  static std::string SamplesPath(const Client& c) { return ArtefactPath((c.role + "-samples.csv").c_str()); }

  // The frames a chair must have taken: those of every table (both variants throw dice) and
  // those of the moves and ends its log or the server's record shows. A run may have no kong or no drawn hand, and has
  // no flower: both variants deal 136 tiles without flower faces.
  std::vector<std::string> ExpectedFrames(const Client& c) const {
    std::vector<std::string> frames = {"entered", "dice", "dealt", "claim", "meld", "settlement"};
    const std::string log = ReadFile(ArtefactPath((c.role + ".log").c_str())), record = ServerRecord();
    const auto noticed = [&](std::initializer_list<int> codes) {
      for (int code : codes)
        if (log.find(" code " + std::to_string(code) + ":") != std::string::npos) return true;
      return false;
    };
    if (noticed({GM_EXPOSED_KONG_DONE, GM_CONCEALED_KONG_DONE, GM_ADDED_KONG_DONE})) frames.push_back("kong");
    if (noticed({GM_FLOWER_DONE})) frames.push_back("flower");
    if (record.find(" wins") != std::string::npos) frames.push_back("win");
    if (record.find("the hand is drawn") != std::string::npos) frames.push_back("drawn");
    return frames;
  }

  std::string scratch_;
  std::array<Client, 6> clients_;  // the four chairs, then the watchers of chairs 0 and 1
};

TEST_F(E2eTable, FourRobotsAndAWatcherPlayTheServersHands) {
  const DWORD begun = GetTickCount();
  // The watchers first: they see the table from before the first hand on.
  Start(clients_[4], 0, true);
  Start(clients_[5], 1, true);
  for (int chair = 0; chair < 4; ++chair) Start(clients_[static_cast<size_t>(chair)], chair, false);
  ASSERT_FALSE(HasFailure());
  // Chair 0's watcher asks after the fourth and the fifth discard; chair 0's player agrees
  // through one request's pop-up and, once the watcher shows the faces, refuses through the
  // other. The checker compares the faces the watcher shows with the server's watcher view
  // and finds them hidden again, with the sound, after the refusal.
  std::vector<HWND> popups;
  EXPECT_TRUE(WaitUntil([&] { return (popups = WatchRequestPopups(ProgramId(clients_[0]))).size() >= 2; }, 120000))
      << "chair 0 shows " << popups.size() << " of 2 watch requests";
  const auto answered = [&](int allow) {
    const std::string line = "watch answer chair 0 asker 1020 allow " + std::to_string(allow);
    return WaitUntil([&] { return ServerRecord().find(line) != std::string::npos; });
  };
  if (popups.size() >= 2) {
    AnswerWatchRequest(popups[0], kWatchAgreeLink);
    EXPECT_TRUE(answered(1)) << "chair 0 sent no consent";
    const std::string shown = ArtefactPath("watcher0-frames\\watch.png");
    EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesA(shown.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000))
        << "the watcher shows no faces";
    AnswerWatchRequest(popups[1], kWatchRefuseLink);
    EXPECT_TRUE(answered(0)) << "chair 0 sent no refusal";
  }
  ASSERT_TRUE(WaitUntil([&] { return ServerRecord().find("hands asked for are played") != std::string::npos; },
                        static_cast<DWORD>(table_.hands) * 240000))
      << "the table did not play its " << table_.hands
      << " hands; results: " << CountOf(ServerRecord(), "table: result hand");
  const DWORD played = GetTickCount();
  // Each chair writes a hand's sample when the table is cleared after it (the start after
  // the last hand too).
  for (int chair = 0; chair < 4; ++chair) {
    const std::string samples = SamplesPath(clients_[static_cast<size_t>(chair)]);
    EXPECT_TRUE(
        WaitUntil([&] { return CountOf(ReadFile(samples), "\n") >= static_cast<size_t>(table_.hands) + 1; }, 30000))
        << "chair " << chair << " wrote no sample of the last hand";
  }
  std::printf("%s: %d hands in %.1f s (%.1f s with the start-up)\n", table_.name.c_str(), table_.hands,
              (played - begun) / 1000.0, (GetTickCount() - begun) / 1000.0);

  // Each closes as its player would; the lobby records its closing notice.
  for (Client& c : clients_) PostMessageA(c.Frame(), WM_CLOSE, 0, 0);
  for (Client& c : clients_) {
    EXPECT_EQ(c.lobby.Wait(20000), 0) << c.role << " did not end cleanly";
    EXPECT_NE(ReadFile(ArtefactPath((c.role + "-lobby.txt").c_str())).find("received kind=2"), std::string::npos)
        << c.role << ": no closing notice";
  }
  for (int chair = 0; chair < 4; ++chair) {
    const Client& c = clients_[static_cast<size_t>(chair)];
    for (const std::string& frame : ExpectedFrames(c)) {
      const std::string path = ArtefactPath((c.role + "-frames\\" + frame + ".png").c_str());
      EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << c.role << ": no " << frame << " frame";
    }
  }
}

}  // namespace
