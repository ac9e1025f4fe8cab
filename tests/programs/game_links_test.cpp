// velka started by the lobby stand-in from a folder of its own (program, skin library and
// skins, so its INI file is this test's): the skin library's calls over a run, the skin
// menu and a skin change, the operator's notice arriving from the notice server in the chat pane
// (fetched at the table's entry and then at each poll interval), and the player list's watch item.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"
#include "tools/lobby/lobby_standin.h"

namespace {

using test_support::CountOf;
using test_support::Env;
using test_support::ReadFile;
using test_support::WriteFile;

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

struct MenuSearch {
  DWORD process;
  HWND menu = nullptr;
};

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM l) {
  auto* search = reinterpret_cast<MenuSearch*>(l);
  char cls[16] = {};
  DWORD process = 0;
  GetClassNameA(window, cls, sizeof cls);
  GetWindowThreadProcessId(window, &process);
  if (std::string(cls) == "#32768" && IsWindowVisible(window) && process == search->process) search->menu = window;
  return search->menu == nullptr;
}

// The popup menu that a process shows now, or null.
HWND ShownMenu(DWORD process) {
  MenuSearch search{process};
  EnumWindows(FindMenuWindow, reinterpret_cast<LPARAM>(&search));
  return search.menu;
}

// The popup menu that a process shows, waited for (at most `ms`).
HWND WaitForMenu(DWORD process, DWORD ms = 10000) {
  HWND menu = nullptr;
  WaitUntil([&] { return (menu = ShownMenu(process)) != nullptr; }, ms);
  return menu;
}

// The contexts whose WM_CONTEXTMENU the pane has answered (the answer comes to this
// thread's queue, see PumpAnswers).
std::set<ULONG_PTR> g_answered;

void CALLBACK TakeAnswer(HWND, UINT, ULONG_PTR context, LRESULT) { g_answered.insert(context); }

void PumpAnswers() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Opens the player list's menu on its last row, as a right click there does: the pane takes
// WM_CONTEXTMENU at a screen point and opens the menu only over a row, so the points are
// tried from the list's bottom up until one opens it. Where no row lies the pane answers
// at once; over a row it stays in the menu's loop and answers when the menu closes. So each
// point waits for the menu or the answer, however slow the machine.
HWND OpenMenuOnLastRow(HWND pane, HWND list, DWORD process) {
  static ULONG_PTR asked = 0;
  RECT r{};
  GetWindowRect(list, &r);
  for (int y = r.bottom - 3; y > r.top; y -= 3) {
    const ULONG_PTR context = ++asked;
    if (!SendMessageCallbackA(pane, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(r.left + 20, y),
                              TakeAnswer, context))
      return nullptr;
    HWND menu = nullptr;
    WaitUntil([&] {
      PumpAnswers();
      return (menu = ShownMenu(process)) != nullptr || g_answered.count(context) != 0;
    });
    if (menu) return menu;
    if (!g_answered.count(context)) return nullptr;  // neither a menu nor an answer
  }
  return nullptr;
}

BOOL CALLBACK FindRichEdit(HWND window, LPARAM l) {
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::string(cls) != "RichEdit20A") return TRUE;
  *reinterpret_cast<HWND*>(l) = window;
  return FALSE;
}

// The text of the chat pane's rich edit (the frame's only one).
std::string ChatText(HWND frame) {
  HWND chat = nullptr;
  EnumChildWindows(frame, FindRichEdit, reinterpret_cast<LPARAM>(&chat));
  if (!chat) return "";
  // A buffer of its own size: the length the rich edit reports to another process falls short.
  std::vector<char> text(65536);
  SendMessageA(chat, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return std::string(text.data());
}

// Opens the frame's skin menu as the skin library does; null when it did not appear.
HWND OpenSkinMenu(HWND frame, DWORD process) {
  PostMessageA(frame, WM_SKIN_MENU, 0, 30);
  return WaitForMenu(process);
}

// Closes the menu without a choice: its owner is the frame's dialog bar (id 141).
bool CloseSkinMenu(HWND frame, HWND menu) {
  HWND owner = GetDlgItem(frame, 141);
  SendMessageA(owner ? owner : frame, WM_CANCELMODE, 0, 0);
  return WaitUntil([&] { return !IsWindowVisible(menu); });
}

class GameLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Env("MJ_PRACTICE_PORT").empty()) << "run through with_practice_server.sh";
    ASSERT_FALSE(Env("MJ_NOTICE_PORT").empty()) << "run through with_notice_server.sh";
    tag_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    title_ = "links-" + tag_;
    // A fresh folder per run with only what ships: the program writes its INI file, log and
    // temp files beside itself, and those of other runs must not leak in.
    install_ = ArtefactPath(("links-" + tag_ + "-" + std::to_string(GetTickCount()) + "\\").c_str());
    const std::string built = FolderOf(WindowsPath(Env("MJ_PROGRAM_VELKA")));
    CreateDirectoryA(install_.c_str(), nullptr);
    for (const char* file : {"velka.exe", "rwSkin.dll"})
      CopyFileA((built + file).c_str(), (install_ + file).c_str(), FALSE);
    CopyFolder(built + "skins\\", install_ + "skins\\");
    skinRecord_ = install_ + "skin-calls.txt";
    SetEnvironmentVariableA("RWSKIN_RECORD", skinRecord_.c_str());
    lobbyRecord_ = install_ + "lobby.txt";
    noticeFile_ = WindowsPath(Env("MJ_NOTICE_DIR")) + "\\66.txt";
    DeleteFileA(noticeFile_.c_str());
  }

  void TearDown() override {
    if (HWND frame = Frame()) {
      DWORD pid = 0;
      GetWindowThreadProcessId(frame, &pid);
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) TerminateProcess(p, 1), CloseHandle(p);
    }
  }

  HWND EnterTable(const std::string& extra = "") {
    const std::string args = "\"lobby_standin\" game=" + install_ + "velka.exe lobby=" + install_ +
                             "lobby record=" + lobbyRecord_ + " title=" + title_ + " port=" + Env("MJ_PRACTICE_PORT") +
                             extra;
    EXPECT_TRUE(lobby_.Start(WindowsPath(Env("MJ_LOBBY_STANDIN")), args));
    HWND frame = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (frame = Frame()) != nullptr; })) << "no frame";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(lobbyRecord_).find("sent kind=1") != std::string::npos; }));
    return frame;
  }

  void Close(HWND frame) {
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(lobby_.Wait(20000), 0);
  }

  HWND Frame() const { return FindWindowA("mj.ui.frame", title_.c_str()); }
  std::string SkinCalls() const { return ReadFile(skinRecord_); }
  std::string IniSkinPath() const { return IniString(install_ + "velka.ini", "SKIN", "Path"); }
  std::string GameLog() const { return ReadGameLog(install_); }

  std::string tag_, title_, install_, skinRecord_, lobbyRecord_, noticeFile_;
  ChildProcess lobby_;
};

TEST_F(GameLinks, SkinLibraryIsCalledInItsOrderOverARun) {
  HWND frame = EnterTable();
  ASSERT_NE(frame, nullptr);
  Close(frame);
  const std::string skin1 = install_ + "skins\\skin1\\skin.ini";
  EXPECT_EQ(IniSkinPath(), skin1) << "the default skin is stored as the current one";
  const std::string calls = SkinCalls();
  // Load at start, before the main window is prepared; removal last, at exit.
  const size_t load = calls.find("3 " + skin1 + " 1\r\n"), prepare = calls.find("12 128\r\n");
  EXPECT_EQ(load, 0u) << calls;
  EXPECT_NE(prepare, std::string::npos) << calls;
  EXPECT_LT(load, prepare);
  EXPECT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.substr(calls.size() - 3), "2\r\n") << calls;
  EXPECT_EQ(CountOf(calls, "\r\n2\r\n"), 1u) << calls;
}

TEST_F(GameLinks, SkinMenuListsTheSkinsAndAChoiceReskinsTheFrame) {
  HWND frame = EnterTable();
  ASSERT_NE(frame, nullptr);
  DWORD process = 0;
  GetWindowThreadProcessId(frame, &process);
  // The menu's area as the X display shows it with the menu closed, then open.
  HWND skinMenu = OpenSkinMenu(frame, process);
  ASSERT_NE(skinMenu, nullptr) << "no skin menu";
  RECT area{};
  GetWindowRect(skinMenu, &area);
  ASSERT_TRUE(CloseSkinMenu(frame, skinMenu));
  WindowPixels closed, open;
  const bool readable = CaptureDisplayArea(area, &closed);  // not on a host without an X reader
  // A menu opened while the frame has just come up can lie under the frame on the X display:
  // it is opened again until the display shows it.
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
    if (attempt) {
      ASSERT_TRUE(CloseSkinMenu(frame, skinMenu));
    }
    skinMenu = OpenSkinMenu(frame, process);
    ASSERT_NE(skinMenu, nullptr) << "no skin menu";
    shown = !readable || (CaptureDisplayArea(area, &open) && open.bgrx != closed.bgrx);
  }
  EXPECT_TRUE(shown) << "the X display never showed the skin menu";
  EXPECT_TRUE(readable ? SavePixelsPng("velka-skin-menu.png", open.width, open.height, open.bgrx)
                       : SaveScreenAreaScreenshot(area, "velka-skin-menu.png"));
  ASSERT_TRUE(CloseSkinMenu(frame, skinMenu));

  // One of the two ids is the current skin (nothing happens), the other switches.
  PostMessageA(frame, WM_SKIN_CHANGE, 20001, 0);
  PostMessageA(frame, WM_SKIN_CHANGE, 20002, 0);
  const std::string skin2 = install_ + "skins\\skin2\\skin.ini";
  EXPECT_TRUE(WaitUntil([&] { return SkinCalls().find("5 " + skin2 + " 1") != std::string::npos; })) << SkinCalls();
  EXPECT_EQ(SkinCalls().find("5 " + install_ + "skins\\skin1"), std::string::npos) << "the current skin was reloaded";
  EXPECT_EQ(IniSkinPath(), skin2);
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(frame); })) << "the frame stayed minimised";
  ShowWindow(frame, SW_RESTORE);
  MoveWindow(frame, 0, 0, 1024, 768, TRUE);
  Sleep(500);
  EXPECT_TRUE(SaveWindowScreenshot(frame, "velka-skin-changed.png"));
  Close(frame);
}

TEST_F(GameLinks, NoticeFromTheNoticeServerReachesTheChatSeam) {
  WriteFile(noticeFile_, "<NOTIFY>operator notice 42");
  HWND frame = EnterTable(" notice=127.0.0.1:" + Env("MJ_NOTICE_PORT") + " noticeinterval=2");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return ChatText(frame).find("operator notice 42") != std::string::npos; }))
      << ChatText(frame);
  const std::string requests = ReadFile(WindowsPath(Env("MJ_NOTICE_RECORD")));
  EXPECT_NE(requests.find("GET //notify/game/66.txt"), std::string::npos) << requests;
  EXPECT_TRUE(WaitUntil([&] {
    return GetFileAttributesA((install_ + "temp\\5_66.txt").c_str()) == INVALID_FILE_ATTRIBUTES;
  })) << "the local notice file was not removed";

  // A file that is no notice shows nothing, however often it is fetched.
  WriteFile(noticeFile_, "plain text, no marker");
  const size_t asked = CountOf(ReadFile(WindowsPath(Env("MJ_NOTICE_RECORD"))), "GET ");
  EXPECT_TRUE(WaitUntil([&] { return CountOf(ReadFile(WindowsPath(Env("MJ_NOTICE_RECORD"))), "GET ") >= asked + 2; }));
  Sleep(500);
  EXPECT_EQ(GameLog().find("plain text, no marker"), std::string::npos);
  EXPECT_EQ(ChatText(frame).find("plain text, no marker"), std::string::npos);
  Close(frame);
}

// No poll interval, so no timer: the notice comes from the one fetch of the table's entry.
TEST_F(GameLinks, TheTableEntryFetchesTheNoticeOnce) {
  WriteFile(noticeFile_, "<NOTIFY>entry notice 7");
  const std::string record = WindowsPath(Env("MJ_NOTICE_RECORD"));
  const size_t asked = CountOf(ReadFile(record), "GET ");
  HWND frame = EnterTable(" notice=127.0.0.1:" + Env("MJ_NOTICE_PORT"));
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return ChatText(frame).find("entry notice 7") != std::string::npos; }))
      << ChatText(frame);
  EXPECT_EQ(CountOf(ReadFile(record), "GET "), asked + 1) << ReadFile(record);
  Close(frame);
}

// Item 1906 of the player list's menu on a watcher behind my chair: chosen twice, it sends the
// server an allow and then a refusal, and the chat pane prints both answers.
TEST_F(GameLinks, TheWatchItemAllowsThenRefusesAWatcherBehindMe) {
  HWND frame = EnterTable(" chair=0");
  ASSERT_NE(frame, nullptr);
  DWORD process = 0;
  GetWindowThreadProcessId(frame, &process);
  // The frame's panes: the outer splitter, its right column, the player list in the third row.
  constexpr int kFirstPaneId = 0xE900;
  HWND column = GetDlgItem(GetDlgItem(frame, kFirstPaneId), kFirstPaneId + 1);
  HWND players = GetDlgItem(column, kFirstPaneId + 2);
  HWND list = GetDlgItem(players, 1);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 4; }));
  PostMessageA(FindProcessWindow(lobby_.id, kLobbyWindowClass), kLobbySendWatcher, 2001, 0);  // watches chair 0
  ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 5; })) << "no watcher row";

  const std::string record = WindowsPath(Env("MJ_PRACTICE_RECORD"));
  const size_t mark = ReadFile(record).size();
  for (int allow : {1, 0}) {
    HWND menu = OpenMenuOnLastRow(players, list, process);
    ASSERT_NE(menu, nullptr) << "no menu on the watcher's row";
    if (allow) {
      RECT area{};
      GetWindowRect(menu, &area);
      SaveScreenAreaScreenshot(area, "velka-player-menu.png");
    }
    // From no selection Up reaches the last item ("call", grey for a watcher), then this one.
    for (WPARAM key : {VK_UP, VK_UP, VK_RETURN}) PostMessageA(menu, WM_KEYDOWN, key, 0);
    // The answer's body: my user 1002, lobby 77, table 3, chair 0; the asker 2001; allow.
    const std::string answer = std::string("code=221052 wait=0 length=40 body=ea0300004d000000030000000000000") +
                               "0d1070000" + (allow ? "01000000" : "00000000");
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(record).find(answer, mark) != std::string::npos; }))
        << ReadFile(record).substr(mark);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); })) << "the menu stayed open";
  }
  const std::string chat = ChatText(frame);
  const size_t allowed = chat.find("玩家1002允许玩家2001看牌");
  EXPECT_NE(allowed, std::string::npos) << chat;
  EXPECT_NE(chat.find("玩家1002禁止玩家2001看牌", allowed), std::string::npos) << chat;
  Close(frame);
}

}  // namespace
