// Both programs started by the lobby stand-in against the practice server: the version
// check, the table data, the enter request and the frame; the close paths; the lobby
// window going away; and the start-up failures, each with its text and the closing notice.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/lobby_cipher.h"
#include "framework/lobby_records.h"
#include "net/win/krn_win_support.h"
#include "tests/support/practice_control.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"
#include "tools/lobby/lobby_standin.h"

namespace {

using test_support::Env;
using test_support::ReadFile;
using test_support::ServerCommand;

// A loopback port that nothing listens on.
int ClosedPort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  closesocket(s);
  return ntohs(address.sin_port);
}

struct WaitBarSearch {
  std::string text;
  bool found = false;
};

BOOL CALLBACK FindWaitBarText(HWND window, LPARAM l) {
  auto* search = reinterpret_cast<WaitBarSearch*>(l);
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::string(cls) == "#32770" && IsWindowVisible(window) && DialogItemText(window, 1009) == search->text)
    search->found = true;
  return !search->found;
}

struct ShownWindowSearch {
  DWORD processId;
  const char* classPart;
  const char* caption;  // null: any
  HWND found = nullptr;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM l) {
  auto* search = reinterpret_cast<ShownWindowSearch*>(l);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {}, caption[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, caption, sizeof caption);
  if (pid == search->processId && IsWindowVisible(window) && std::strstr(cls, search->classPart) &&
      (!search->caption || std::string(caption) == search->caption))
    search->found = window;
  return search->found == nullptr;
}

// A shown top-level window of the frame's program whose class holds `classPart` (and with
// that caption, when one is given), waiting for it; null when none showed.
HWND WaitForShownWindow(HWND frame, const char* classPart, const char* caption = nullptr) {
  ShownWindowSearch search{0, classPart, caption};
  GetWindowThreadProcessId(frame, &search.processId);
  WaitUntil([&] {
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

// The chat pane's face button: the button 2 beside the chat's rich edit.
BOOL CALLBACK FindFaceButton(HWND window, LPARAM l) {
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpiA(cls, "Button") != 0 || GetDlgCtrlID(window) != 2) return TRUE;
  if (!FindWindowExA(GetParent(window), nullptr, "RichEdit20A", nullptr)) return TRUE;
  *reinterpret_cast<HWND*>(l) = window;
  return FALSE;
}

BOOL CALLBACK CountShownChildren(HWND window, LPARAM l) {
  *reinterpret_cast<int*>(l) += IsWindowVisible(window) ? 1 : 0;
  return TRUE;
}

struct Program {
  const char* name;
  const char* env;
};

class GameStart : public ::testing::TestWithParam<Program> {
 protected:
  static void SetUpTestSuite() { test_support::StartSockets(); }

  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    tag_ = std::string(GetParam().name) + "-" + test.substr(0, test.find('/'));
    title_ = "table-" + tag_;
    lobbyRecord_ = ArtefactPath((tag_ + "-lobby.txt").c_str());
    DeleteFileA(lobbyRecord_.c_str());
    ServerCommand("set major 1");
    ServerCommand("set running 0");
    serverMark_ = ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD"))).size();
  }

  void TearDown() override {
    if (HWND frame = Frame()) {  // a program left behind by a failed test
      DWORD pid = 0;
      GetWindowThreadProcessId(frame, &pid);
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
    }
  }

  void StartLobby(const std::string& extra = "", int port = 0) {
    const std::string lobbyDir = ArtefactPath((tag_ + "-lobby").c_str());
    std::string args = "\"lobby_standin\" game=" + WindowsPath(Env(GetParam().env)) + " lobby=" + lobbyDir +
                       " record=" + lobbyRecord_ + " title=" + title_ +
                       " port=" + std::to_string(port ? port : std::atoi(Env("MJ_PRACTICE_PORT").c_str())) + extra;
    ASSERT_TRUE(lobby_.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
  }

  HWND Frame() const { return FindWindowA("mj.ui.frame", title_.c_str()); }
  HWND LobbyWindow() const { return FindProcessWindow(lobby_.id, kLobbyWindowClass); }
  std::string LobbyRecord() const { return ReadFile(lobbyRecord_); }
  // What the server recorded since this test began (one server serves the whole run).
  std::string ServerRecord() const {
    const std::string all = ReadFile(WindowsPath(Env("MJ_PRACTICE_RECORD")));
    return all.size() >= serverMark_ ? all.substr(serverMark_) : all;
  }

  // Starts the program and waits until it entered its table.
  HWND EnterTable(const std::string& extra = "") {
    StartLobby(extra);
    HWND frame = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (frame = Frame()) != nullptr; })) << "no frame";
    EXPECT_TRUE(WaitUntil([&] { return ServerRecord().find("code=200110 wait=1 length=208") != std::string::npos; }))
        << "no enter request";
    EXPECT_TRUE(WaitUntil([&] { return LobbyRecord().find("register table=3") != std::string::npos; }));
    EXPECT_TRUE(WaitUntil([&] { return LobbyRecord().find("sent kind=1 size=1900") != std::string::npos; }))
        << LobbyRecord();  // 620 + 4 seats
    return frame;
  }

  // The table entered, its frame at the size of the screen the pictures take.
  HWND EnterTableOnTheScreen() {
    HWND frame = EnterTable();
    if (frame) ShowWindow(frame, SW_RESTORE), MoveWindow(frame, 0, 0, 1024, 768, TRUE);
    return frame;
  }
  void SaveScreen(const char* what) {
    Sleep(500);  // let the windows paint
    EXPECT_TRUE(
        SaveScreenAreaScreenshot(RECT{0, 0, 1024, 768}, (std::string(GetParam().name) + "-" + what + ".png").c_str()));
  }

  bool WaitBarShows(const std::string& text) {
    return WaitUntil([&] {
      WaitBarSearch search{text};
      EnumWindows(FindWaitBarText, reinterpret_cast<LPARAM>(&search));
      return search.found;
    });
  }

  std::string tag_, title_, lobbyRecord_;
  size_t serverMark_ = 0;
  ChildProcess lobby_;
};

TEST_P(GameStart, EntersTheTableAndClosesWithTheNotice) {
  HWND frame = EnterTable();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsWindowVisible(frame));
  // The maximised frame reaches past the screen's edges, which the screen capture cannot
  // take: the picture is of the frame at a size inside the screen.
  ShowWindow(frame, SW_RESTORE);
  MoveWindow(frame, 0, 0, 1024, 768, TRUE);
  Sleep(500);  // let the frame paint
  EXPECT_TRUE(SaveWindowScreenshot(frame, (std::string(GetParam().name) + "-entered.png").c_str()));
  PostMessageA(frame, WM_CLOSE, 0, 0);
  const long ended = lobby_.Wait(20000);
  EXPECT_EQ(ended, 0);
  if (ended != 0)  // what the screen shows while the program has not ended
    SaveWindowScreenshot(GetDesktopWindow(), (std::string(GetParam().name) + "-not-ended.png").c_str());
  const std::string lobby = LobbyRecord(), server = ServerRecord();
  EXPECT_NE(lobby.find("received kind=2 size=188"), std::string::npos) << lobby;
  EXPECT_NE(server.find("code=201130 wait=1"), std::string::npos) << "no running-game query";
  EXPECT_NE(server.find("code=201120 wait=0 length=96"), std::string::npos) << "no leave request";
}

TEST_P(GameStart, RunningGameAtATableThatForbidsLeavingStaysOpen) {
  ServerCommand("set running 1");
  HWND frame = EnterTable(" forbid=1");
  ASSERT_NE(frame, nullptr);
  PostMessageA(frame, WM_CLOSE, 0, 0);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = FindWindowA("#32770", title_.c_str())) != nullptr; }));
  EXPECT_EQ(DialogItemText(box, 1010).find("生命不息，战斗不止"), 0u);
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  Sleep(500);
  EXPECT_TRUE(IsWindow(frame)) << "the refusal closed the window";
  EXPECT_EQ(LobbyRecord().find("received kind=2"), std::string::npos);
  ServerCommand("set running 0");
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

TEST_P(GameStart, LobbyWindowGoneEndsTheProgramWithoutNotice) {
  ASSERT_NE(EnterTable(), nullptr);
  HWND lobbyWindow = LobbyWindow();
  ASSERT_NE(lobbyWindow, nullptr);
  PostMessageA(lobbyWindow, kLobbyDestroy, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
  EXPECT_EQ(LobbyRecord().find("received kind=2"), std::string::npos);
}

// What tools/run.sh does on Ctrl+C: the game leaves its table and sends its closing notice.
// The lobby program that lqmt.ini names is the stand-in again, which starts the same table.
TEST_P(GameStart, StopClosesTheGameAsItsPlayerWouldAndTheNamedLobbyStartsItAgain) {
  ASSERT_NE(EnterTable(), nullptr);
  const std::string standin = WindowsPath(Env("MJ_LOBBY_STANDIN"));
  auto stop = [&] {
    ChildProcess asker;
    ASSERT_TRUE(asker.Start(standin, "\"lobby_standin\" stop"));
    EXPECT_EQ(asker.Wait(20000), 0) << "no lobby stand-in to stop";
  };
  stop();
  EXPECT_EQ(lobby_.Wait(20000), 0);
  EXPECT_NE(LobbyRecord().find("received kind=2"), std::string::npos) << LobbyRecord();
  EXPECT_NE(ServerRecord().find("code=201120"), std::string::npos) << "no leave request";

  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string lobby = IniString(std::string(system) + "\\lqmt.ini", "SYSTEM", "ExePath");
  EXPECT_EQ(lobby, ArtefactPath((tag_ + "-lobby").c_str()) + "\\GameHall.exe");
  DeleteFileA(lobbyRecord_.c_str());
  ChildProcess hall;
  ASSERT_TRUE(hall.Start(lobby, "\"GameHall.exe\""));  // as the game starts it: no arguments
  EXPECT_TRUE(WaitUntil([&] { return LobbyRecord().find("sent kind=1") != std::string::npos; })) << LobbyRecord();
  EXPECT_NE(Frame(), nullptr);
  stop();
  EXPECT_EQ(hall.Wait(20000), 0);
}

TEST_P(GameStart, UserLeftEndsTheGame) {
  ASSERT_NE(EnterTable(), nullptr);
  PostMessageA(LobbyWindow(), kLobbySendUserLeft, 2, 0);
  EXPECT_TRUE(WaitBarShows("玩家1013已经退出,游戏结束。"));
  EXPECT_EQ(lobby_.Wait(20000), 0);
  EXPECT_NE(LobbyRecord().find("received kind=2"), std::string::npos);
  // The player who left is reported to the server by the remaining one.
  EXPECT_NE(ServerRecord().find("code=201120 wait=0 length=96 body=f5030000"), std::string::npos);
}

// What the real lobby puts in WM_COPYDATA's wparam is not known: 0 must not lose its data.
TEST_P(GameStart, LobbyDataWithoutASenderIsTaken) {
  HWND frame = EnterTable(" sender=0");
  ASSERT_NE(frame, nullptr);
  PostMessageA(LobbyWindow(), kLobbySendUserLeft, 2, 0);
  EXPECT_TRUE(WaitBarShows("玩家1013已经退出,游戏结束。"));
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

TEST_P(GameStart, LobbyDataAndNetEventsFromAnotherProcessAreIgnored) {
  HWND frame = EnterTable();
  ASSERT_NE(frame, nullptr);
  // A correctly encrypted "user left" for the own table, sent from this process's window
  // (not the lobby's): the game must not act on it.
  HWND stranger = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  UserLeftNotice notice{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(LobbyWindow())), 1011, 3, 0};
  std::vector<uint8_t> sealed = EncryptLobbyPayload(KeyFromSetting("", kDefaultLobbyKey), &notice, sizeof notice);
  COPYDATASTRUCT copy{CD_USER_LEFT, static_cast<DWORD>(sealed.size()), sealed.data()};
  SendMessageA(frame, WM_COPYDATA, reinterpret_cast<WPARAM>(stranger), reinterpret_cast<LPARAM>(&copy));
  // A network event is two pointers of the game's own: numbers from here must not be read.
  PostMessageA(frame, WM_NET_EVENT, 0x1234, 0x5678);
  Sleep(4000);  // longer than the user-left path would take to close the window
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_EQ(ServerRecord().find("code=201120"), std::string::npos) << "a leave request went out";
  DestroyWindow(stranger);
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

// The lobby answers a details query with the player's record (kind 7) from its own process;
// the program passes it on inside that send, and the card shows it.
TEST_P(GameStart, PlayerDetailsFromTheLobbyShowTheCard) {
  HWND frame = EnterTableOnTheScreen();
  ASSERT_NE(frame, nullptr);
  PostMessageA(LobbyWindow(), kLobbySendDetails, 1013, 0);
  EXPECT_TRUE(WaitUntil([&] { return LobbyRecord().find("sent kind=7 size=320") != std::string::npos; }));
  HWND card = WaitForShownWindow(frame, "#32770", "详细信息");
  EXPECT_NE(card, nullptr) << "no card shows";
  if (card) {
    EXPECT_EQ(DialogItemText(card, 1040), "玩家1013");
    EXPECT_EQ(DialogItemText(card, 1044), "10000两");
    SaveScreen("details-card");
  }
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

// The lobby's face folder holds the face set that comes with the game's art: the chat's face
// button opens a grid of those faces, ten a row.
TEST_P(GameStart, TheFaceButtonShowsTheLobbysFaces) {
  HWND frame = EnterTableOnTheScreen();
  ASSERT_NE(frame, nullptr);
  HWND button = nullptr;
  EnumChildWindows(frame, FindFaceButton, reinterpret_cast<LPARAM>(&button));
  ASSERT_NE(button, nullptr) << "no face button";
  PostMessageA(button, BM_CLICK, 0, 0);
  HWND picker = WaitForShownWindow(frame, "FacePicker");
  EXPECT_NE(picker, nullptr) << "no face picker shows";
  if (picker) {
    int faces = 0;
    EnumChildWindows(picker, CountShownChildren, reinterpret_cast<LPARAM>(&faces));
    EXPECT_EQ(faces, 12);
    RECT client{};
    GetClientRect(picker, &client);
    EXPECT_EQ(client.right, 240);
    EXPECT_EQ(client.bottom, 48);  // two rows
    SaveScreen("face-picker");
  }
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
}

TEST_P(GameStart, LinkLostShowsItsBoxAndCloses) {
  HWND frame = EnterTable();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ServerCommand("drop"), "ok");
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = FindWindowA("#32770", title_.c_str())) != nullptr; }));
  EXPECT_EQ(DialogItemText(box, 1010), "与服务器连接断开。");
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(lobby_.Wait(20000), 0);
  // No turn clock ran: the lobby hears "closed", not "dropped".
  EXPECT_NE(LobbyRecord().find("received kind=2 size=188"), std::string::npos) << LobbyRecord();
}

TEST_P(GameStart, VersionRefusedShowsItsTextAndSendsTheNotice) {
  ServerCommand("set major 2");
  StartLobby();
  EXPECT_TRUE(WaitBarShows("您的游戏程序太旧了,必须下载新的程序才能玩游戏。"));
  EXPECT_EQ(lobby_.Wait(30000), 0);
  // The notice carries the required major version in word 4.
  EXPECT_NE(LobbyRecord().find("received kind=2 size=188 words= 0 1002 3 1 2 0 0 66 0"), std::string::npos)
      << LobbyRecord();
  EXPECT_EQ(Frame(), nullptr);
}

TEST_P(GameStart, ServerDownShowsItsTextAndSendsTheNotice) {
  StartLobby("", ClosedPort());
  EXPECT_TRUE(WaitBarShows("无法连接游戏服务器，请稍后再试。"));
  EXPECT_EQ(lobby_.Wait(30000), 0);
  EXPECT_NE(LobbyRecord().find("received kind=2 size=188 words= 0 1002"), std::string::npos) << LobbyRecord();
}

// A host over 31 characters is cut: the program connects to the cut name, which fails.
TEST_P(GameStart, OverlongHostShowsTheConnectFailureAndSendsTheNotice) {
  StartLobby(" host=" + std::string(31, 'h') + ".invalid");
  EXPECT_TRUE(WaitBarShows("无法连接游戏服务器，请稍后再试。"));
  EXPECT_EQ(lobby_.Wait(30000), 0);
  EXPECT_NE(LobbyRecord().find("received kind=2 size=188 words= 0 1002"), std::string::npos) << LobbyRecord();
}

TEST_P(GameStart, ProxyDownShowsItsTextAndSendsTheNotice) {
  StartLobby(" proxy=" + std::to_string(ClosedPort()));
  EXPECT_TRUE(WaitBarShows("无法连接代理服务器【127.0.0.1】，请检查设置是否正确。"));
  EXPECT_EQ(lobby_.Wait(30000), 0);
  EXPECT_NE(LobbyRecord().find("received kind=2 size=188 words= 0 1002"), std::string::npos) << LobbyRecord();
}

INSTANTIATE_TEST_SUITE_P(Programs, GameStart,
                         ::testing::Values(Program{"velka", "MJ_PROGRAM_VELKA"}, Program{"dorna", "MJ_PROGRAM_DORNA"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
