// velka in a running hand losing its links: the server closes the session, the server dies,
// the lobby window goes away, a reply comes late or not at all, the dropped chair comes back.
// Each case runs a practice server of its own that plays the table (three seats by the
// server), the program from a folder of its own in robot mode, so that it starts the hand and
// moves by itself, and the lobby stand-in that records the closing notice. The cases that
// rebuild the table run velka_probe, which writes each rebuilt table's summary beside itself.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "framework/lobby_records.h"
#include "tests/programs/server_table_fixture.h"
#include "tools/lobby/lobby_standin.h"

namespace {

using test_support::CountOf;
using test_support::Env;
using test_support::ReadFile;
using test_support::ServerCommand;

constexpr char kDroppedText[] = "断线了！请尽快重入房间续玩。\r\n您的位置【练习场_一号房】。";
constexpr char kResumeFailedText[] = "您的网络出现了异常，请重新登录大厅。";
constexpr int kOwnChair = 1;  // the stand-in's chair

// The server's last summary of the chair before `end` in its record: the table that chair
// is shown from there on (the record holds one after every step of the hand).
std::string ServerSummaryBefore(const std::string& record, size_t end, int chair) {
  const std::string mark = " chair " + std::to_string(chair) + " session ";
  std::string last;
  std::istringstream in(record.substr(0, end));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("table: summary hand ", 0) != 0 || line.find(mark) == std::string::npos) continue;
    const size_t colon = line.find(": ", line.find(" notices "));
    if (colon != std::string::npos) last = line.substr(colon + 2);
  }
  return last;
}

struct BoxSearch {
  DWORD process;
  HWND box = nullptr;
};

// A summary line without its "turn N" field. A chair that re-enters while another chair's
// discard may still be claimed is shown the table with that window already closed (its
// clock points at the next chair to draw), where the server's summary keeps the discarder's
// turn until the window ends.
std::string WithoutTurn(const std::string& line) {
  const size_t at = line.find(" turn ");
  if (at == std::string::npos) return line;
  const size_t end = line.find(' ', at + 6);
  return line.substr(0, at) + (end == std::string::npos ? "" : line.substr(end));
}

// A timed message box keeps its text in control 1010; the wait bar, a dialog of the same
// class, has none there.
BOOL CALLBACK FindTimedBox(HWND window, LPARAM l) {
  auto* search = reinterpret_cast<BoxSearch*>(l);
  DWORD process = 0;
  char cls[16] = {};
  GetWindowThreadProcessId(window, &process);
  GetClassNameA(window, cls, sizeof cls);
  if (process == search->process && std::string(cls) == "#32770" && IsWindowVisible(window) &&
      !DialogItemText(window, 1010).empty())
    search->box = window;
  return search->box == nullptr;
}

// The one closing notice the lobby received is the dropped one: kind 5, the dropped flag
// (word 6) set, with the own user, table, chair and game (words 1-3 and 7).
void ExpectDroppedNotice(const std::string& lobby) {
  const size_t at = lobby.find("received kind=");
  ASSERT_NE(at, std::string::npos) << "no closing notice: " << lobby;
  EXPECT_EQ(lobby.find("received kind=", at + 1), std::string::npos) << lobby;
  std::istringstream line(lobby.substr(at, lobby.find('\r', at) - at));
  std::string received, kind, size, words;
  line >> received >> kind >> size >> words;
  EXPECT_EQ(kind, "kind=" + std::to_string(CD_GAME_DROPPED)) << lobby;
  EXPECT_EQ(size, "size=188");
  std::vector<long> w;
  for (long v; line >> v;) w.push_back(v);
  ASSERT_EQ(w.size(), 9u) << lobby;
  EXPECT_EQ(std::vector<long>({w[1], w[2], w[3], w[5], w[6], w[7]}), std::vector<long>({1002, 3, 1, 0, 1, 66}));
}

// What is left of 30 s since `start` (a dead link ends the program within 30 s).
DWORD LeftOf30s(DWORD start) { return 30000 - std::min<DWORD>(GetTickCount() - start, 30000); }

class LinkLoss : public ServerTableTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    tag_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    title_ = "loss-" + tag_;
    // A fresh folder per run: the program's INI file (robot mode), logs and temp files.
    install_ = ArtefactPath(("loss-" + tag_ + "-" + std::to_string(GetTickCount()) + "\\").c_str());
    ASSERT_NO_FATAL_FAILURE(InstallProgram("MJ_PROGRAM_VELKA", install_));
    WritePrivateProfileStringA("AI", "bn_Robot", "1", (install_ + "velka.ini").c_str());
    lobbyRecord_ = install_ + "lobby.txt";
  }

  void TearDown() override {
    if (game_) {
      if (WaitForSingleObject(game_, 0) == WAIT_TIMEOUT) {  // left behind by a failed case
        SaveWindowScreenshot(GetDesktopWindow(), (title_ + "-left-behind.png").c_str());
        TerminateProcess(game_, 1);
      }
      CloseHandle(game_);
    }
  }

  // The probe in place of the shipped program, writing each table it rebuilds beside itself.
  void UseProbe() {
    ASSERT_TRUE(CopyFileA(WindowsPath(Env("MJ_PROBE_VELKA")).c_str(), (install_ + "velka.exe").c_str(), FALSE));
    SetEnvironmentVariableA("MJ_TEST_RESTORED", (install_ + "restored-summary.txt").c_str());
  }

  // Starts the program through a stand-in that records into `record`.
  void StartThroughLobby(ChildProcess* lobby, const std::string& record) {
    ASSERT_TRUE(ServerTableTest::StartThroughLobby(*lobby, install_ + "velka.exe", install_, record, title_));
  }

  // The program found anew (a re-entered program is another process).
  void FindGame() {
    if (game_) CloseHandle(game_), game_ = nullptr;
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (frame = Frame(title_)) != nullptr; })) << "no frame";
    GetWindowThreadProcessId(frame, &gameId_);
    game_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, gameId_);
    ASSERT_NE(game_, nullptr);
  }

  // Starts the program through the stand-in and waits until it plays a running hand: its
  // own first move went to the server, which the robot makes on the turn clock's ticks.
  void EnterRunningHand() {
    ASSERT_NO_FATAL_FAILURE(StartThroughLobby(&lobby_, lobbyRecord_));
    ASSERT_NO_FATAL_FAILURE(FindGame());
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::string server = ServerRecord();
          return server.find("code=229000 ") != std::string::npos || server.find("code=221080 ") != std::string::npos;
        },
        60000))
        << "the program made no move: " << ServerRecord();
  }

  // The box the program shows, waited for (at most `ms`).
  HWND WaitForBox(DWORD ms) {
    BoxSearch search{gameId_};
    WaitUntil(
        [&] {
          EnumWindows(FindTimedBox, reinterpret_cast<LPARAM>(&search));
          return search.box != nullptr;
        },
        ms);
    return search.box;
  }

  // The program's exit code once it ended within `ms`, else -1.
  long WaitForGameEnd(DWORD ms) {
    if (WaitForSingleObject(game_, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(game_, &code);
    return static_cast<long>(code);
  }

  // The seat box of a link lost in a running hand, its picture saved; null when none showed.
  HWND WaitForSeatBox(const char* picture) {
    HWND box = WaitForBox(20000);
    if (!box) return nullptr;
    EXPECT_EQ(DialogItemText(box, 1010), kDroppedText);
    EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), picture));
    return box;
  }

  // The program ends cleanly within `ms` and the lobby hears that its game dropped.
  void ExpectEndWithDroppedNotice(DWORD ms) {
    EXPECT_EQ(WaitForGameEnd(ms), 0) << "not ended in time";
    EXPECT_EQ(lobby_.Wait(20000), 0);
    ExpectDroppedNotice(LobbyRecord());
  }

  // The probe's next rebuilt table, once it wrote one after the first `seen` (at most `ms`).
  std::string WaitForRestoredSummary(size_t seen, DWORD ms) {
    std::vector<std::string> lines;
    WaitUntil(
        [&] {
          std::istringstream in(ReadFile(install_ + "restored-summary.txt"));
          lines.clear();
          for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();  // the probe writes "\r\n"
            lines.push_back(line);
          }
          return lines.size() > seen;
        },
        ms);
    return lines.size() > seen ? lines[seen] : std::string();
  }

  // The hand reached its result at the server (at most `ms`).
  bool WaitForResult(DWORD ms) {
    return WaitUntil([&] { return ServerRecord().find("table: result hand 1 ") != std::string::npos; }, ms);
  }

  // The player closes the program at the table: code 0 and its one closing notice to `record`.
  void ExpectCloseByPlayer(ChildProcess* lobby, const std::string& record) {
    HWND frame = Frame(title_);
    ASSERT_NE(frame, nullptr) << "the program is gone";
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForGameEnd(20000), 0);
    EXPECT_EQ(lobby->Wait(20000), 0);
    const std::string lobbyText = ReadFile(record);
    EXPECT_EQ(CountOf(lobbyText, "received kind="), 1u) << lobbyText;
    EXPECT_NE(lobbyText.find("received kind=2 size=188"), std::string::npos) << lobbyText;
  }

  std::string LobbyRecord() const { return ReadFile(lobbyRecord_); }

  std::string tag_, title_, install_, lobbyRecord_;
  ChildProcess lobby_;
  HANDLE game_ = nullptr;
  DWORD gameId_ = 0;
};

TEST_F(LinkLoss, DroppedLinkShowsTheSeatAndClosesWithTheDroppedNotice) {
  ASSERT_NO_FATAL_FAILURE(EnterRunningHand());
  ASSERT_EQ(ServerCommand("drop"), "ok");
  HWND box = WaitForSeatBox("velka-link-dropped-box.png");
  ASSERT_NE(box, nullptr) << "no box";
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  ExpectEndWithDroppedNotice(20000);
}

// The link drops while the program waits for the reply to its own move (the server holds
// it): the wait ends with the link, no resume is tried on a link that is gone, and the seat
// box closes the program by itself, with the dropped notice, well within 30 s.
TEST_F(LinkLoss, LinkDroppedDuringAMoveShowsTheSeatAndClosesWithTheDroppedNotice) {
  ASSERT_NO_FATAL_FAILURE(EnterRunningHand());
  const size_t mark = ServerRecord().size();
  ASSERT_EQ(ServerCommand("stall 221080 1 60000"), "ok");
  ASSERT_EQ(ServerCommand("stall 229000 1 60000"), "ok");
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string later = ServerRecord().substr(mark);
        return later.find("code=229000 wait=1") != std::string::npos ||
               later.find("code=221080 wait=1") != std::string::npos;
      },
      60000))
      << "no move to hold";
  const DWORD dropped = GetTickCount();
  ASSERT_EQ(ServerCommand("drop"), "ok");
  ASSERT_NE(WaitForSeatBox("velka-move-dropped-box.png"), nullptr) << "no box";
  ExpectEndWithDroppedNotice(LeftOf30s(dropped));
}

TEST_F(LinkLoss, KilledServerShowsTheBoxWhichClosesTheProgramByItself) {
  ASSERT_NO_FATAL_FAILURE(EnterRunningHand());
  const std::string pid = Env("MJ_PRACTICE_PID");
  ASSERT_FALSE(pid.empty());
  // A host program: Wine starts it without a process handle of its own.
  ChildProcess kill;
  ASSERT_TRUE(kill.Start("Z:\\bin\\kill", "kill -KILL " + pid));
  const DWORD killed = GetTickCount();
  ASSERT_TRUE(WaitUntil([] { return ServerCommand("state").empty(); }, 10000)) << "the server still answers";
  ASSERT_NE(WaitForSeatBox("velka-server-killed-box.png"), nullptr) << "no box";
  // Nobody answers the box: its countdown closes it and the program.
  ExpectEndWithDroppedNotice(LeftOf30s(killed));
}

TEST_F(LinkLoss, LobbyWindowGoneEndsTheProgramWithoutNotice) {
  ASSERT_NO_FATAL_FAILURE(EnterRunningHand());
  HWND lobbyWindow = FindProcessWindow(lobby_.id, kLobbyWindowClass);
  ASSERT_NE(lobbyWindow, nullptr);
  PostMessageA(lobbyWindow, kLobbyDestroy, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return LobbyRecord().find("lobby window destroyed") != std::string::npos; }, 5000));
  EXPECT_EQ(WaitForGameEnd(2000), 0) << "not ended within 2 s of the lobby window";
  EXPECT_EQ(lobby_.Wait(20000), 0);
  const std::string lobby = LobbyRecord();
  EXPECT_EQ(lobby.find("received kind="), std::string::npos) << lobby;
}

// The server drops the chair's link; the seat box closes the program with the dropped
// notice; meanwhile the server plays the empty chair's turns once their deadlines pass. A new
// stand-in brings the program back into the running hand: the table it rebuilds from the
// enter reply is the server's table for the chair, and the robot plays the hand to its result.
TEST_F(LinkLoss, DroppedChairReentersRestoresTheServersTableAndPlaysToTheResult) {
  ASSERT_NO_FATAL_FAILURE(UseProbe());
  ASSERT_NO_FATAL_FAILURE(EnterRunningHand());
  ASSERT_EQ(ServerCommand("drop " + std::to_string(kOwnChair)), "ok");
  HWND box = WaitForSeatBox("velka-chair-dropped-box.png");
  ASSERT_NE(box, nullptr) << "no box";
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  ExpectEndWithDroppedNotice(20000);
  ASSERT_NE(ServerRecord().find("chair 1 dropped; the seat is kept"), std::string::npos);

  const size_t before = ServerRecord().size();
  ChildProcess again;
  const std::string againRecord = install_ + "lobby-again.txt";
  ASSERT_NO_FATAL_FAILURE(StartThroughLobby(&again, againRecord));
  ASSERT_NO_FATAL_FAILURE(FindGame());
  const std::string restored = WaitForRestoredSummary(0, 60000);
  ASSERT_FALSE(restored.empty()) << "no table rebuilt on re-entry";
  const std::string record = ServerRecord();
  const size_t enter = record.find(" code=200110 ", before);
  ASSERT_NE(enter, std::string::npos) << "no re-entry at the server";
  EXPECT_EQ(WithoutTurn(restored), WithoutTurn(ServerSummaryBefore(record, enter, kOwnChair)));
  // The re-entered program plays: its moves reach the server.
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::string after = ServerRecord().substr(enter);
        return after.find(" code=229000 ") != std::string::npos || after.find(" code=221080 ") != std::string::npos;
      },
      60000))
      << "the re-entered program made no move";
  EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), "velka-chair-reentered.png"));
  ASSERT_TRUE(WaitForResult(240000)) << "no result after the re-entry";
  ExpectCloseByPlayer(&again, againRecord);
}

// The reply to the own draw comes 2 s after the client's 10 s time-out: the client refetches
// the table state once, rebuilds the server's table for its chair, ignores the late reply
// and plays the hand to its result.
TEST_F(LinkLoss, SlowDrawReplyRefetchesTheTableOnceAndPlaysOn) {
  ASSERT_NO_FATAL_FAILURE(UseProbe());
  ASSERT_NO_FATAL_FAILURE(EnterRunningHand());
  const size_t mark = ServerRecord().size();
  ASSERT_EQ(ServerCommand("stall 229000 " + std::to_string(kOwnChair) + " 12000"), "ok");
  size_t fetch = std::string::npos;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string record = ServerRecord();
        const size_t draw = record.find(" code=229000 wait=1", mark);
        fetch = draw == std::string::npos ? draw : record.find(" code=201140 ", draw);
        return fetch != std::string::npos;
      },
      90000))
      << "no refetch after a held draw: " << ServerRecord().substr(mark);
  const std::string restored = WaitForRestoredSummary(0, 20000);
  ASSERT_FALSE(restored.empty()) << "no table rebuilt";
  EXPECT_EQ(restored, ServerSummaryBefore(ServerRecord(), fetch, kOwnChair));

  ASSERT_TRUE(WaitForResult(240000)) << "no result after the late reply";
  EXPECT_EQ(CountOf(ServerRecord().substr(mark), " code=201140 "), 1u) << "the table was fetched more than once";
  EXPECT_EQ(WaitForBox(0), nullptr) << "a box for a reply that came late";
  EXPECT_EQ(WaitForRestoredSummary(1, 0), "") << "the late reply rebuilt the table again";
  ExpectCloseByPlayer(&lobby_, lobbyRecord_);
}

// The draw's reply and the three table-state fetches after it are all held: the countdown
// box says so, closes itself after its 10 s, and the program ends with its closing notice.
TEST_F(LinkLoss, StalledTableStateRequestsShowTheBoxAndClose) {
  ASSERT_NO_FATAL_FAILURE(EnterRunningHand());
  const std::string chair = std::to_string(kOwnChair);
  ASSERT_EQ(ServerCommand("stall 229000 " + chair + " 90000"), "ok");
  for (int fetch = 0; fetch < 3; ++fetch) ASSERT_EQ(ServerCommand("stall 201140 " + chair + " 90000"), "ok");
  // 10 s for the draw, then three fetches of 10 s each with a 3 s pause after each.
  HWND box = WaitForBox(120000);
  ASSERT_NE(box, nullptr) << "no box: " << ServerRecord();
  const DWORD shown = GetTickCount();
  EXPECT_EQ(DialogItemText(box, 1010), kResumeFailedText);
  UpdateWindow(box);
  EXPECT_TRUE(SaveWindowScreenshot(GetDesktopWindow(), "velka-resume-failed-box.png"));
  EXPECT_EQ(CountOf(ServerRecord(), " code=201140 "), 3u);
  // Nobody answers the box: it closes after its 10 s, and the program with it.
  EXPECT_EQ(WaitForGameEnd(30000), 0) << "not ended within 30 s of the box";
  EXPECT_GE(GetTickCount() - shown, 8000u) << "the box did not stay its 10 s";
  EXPECT_EQ(lobby_.Wait(20000), 0);
  const std::string lobby = LobbyRecord();
  EXPECT_EQ(CountOf(lobby, "received kind="), 1u) << lobby;
}

}  // namespace
