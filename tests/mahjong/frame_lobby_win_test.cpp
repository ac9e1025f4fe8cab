// The main frame's side of the lobby link: whose WM_COPYDATA it takes, where a joining
// watcher goes (player list and chat), the chat view while the fallback chat stands in, and
// the player details that the frame hands itself as a pointer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/chat/chat_host.h"
#include "framework/lobby_cipher.h"
#include "framework/messages.h"
#include "framework/player_list_sink.h"
#include "mahjong/shell/mj_game_app.h"

namespace {

// A pane that records what reaches it, as the player list or as the chat.
class RecordingPane : public ui::Window, public IPlayerListSink, public IChatSink {
 public:
  RecordingPane() { Create(0, RegisterClass("MjTestRecordingPane"), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
  void OnUserJoined(const UserRecord& r) override { calls.push_back("joined " + std::to_string(r.userId)); }
  void OnWatcherJoined(const UserRecord& r) override { calls.push_back("watching " + std::to_string(r.userId)); }
  void OnChatLine(const uint8_t*) override {}
  void OnPlayerCalled(const uint8_t*) override {}
  void OnWatcherLeft(int) override {}
  void AppendSystemText(const std::string&) override {}
  std::vector<std::string> calls;
};

class LobbyFrame : public CMJGameFrameWnd {
 public:
  HWND list = nullptr, chat = nullptr;
  HWND GetPlayerView() override { return list; }
  HWND ChatPane() override { return chat; }
  // The lobby's WM_COPYDATA as the frame receives it, sealed with the application's key.
  void Deliver(HWND sender, int kind, const void* data, size_t size) {
    std::vector<uint8_t> sealed = EncryptLobbyPayload(GetApp()->LobbyKey(), data, size);
    COPYDATASTRUCT copy{static_cast<ULONG_PTR>(kind), static_cast<DWORD>(sealed.size()), sealed.data()};
    OnCopyData(sender, &copy);
  }
};

// Records where the skin menu would open instead of opening it.
class RecordingSkins : public CSkinManager {
 public:
  int ShowSkinMenu(int x, int y, void*) override {
    at.push_back(POINT{x, y});
    return 0;
  }
  std::vector<POINT> at;
};

class DetailsApp : public CMJGameApp {
 public:
  DetailsApp() : CMJGameApp("velka", 22386, 1, 0) {}
  void ShowPlayerDetails(const UserRecord& r) override { shown.push_back(r.userId); }
  CSkinManager* GetSkinManager() override { return &skins; }
  std::vector<int> shown;
  RecordingSkins skins;
};

UserRecord Watcher(int userId) {
  UserRecord r{};
  r.userId = userId;
  r.lookOn = 1;
  std::snprintf(r.name, sizeof r.name, "w%d", userId);
  return r;
}

class FrameLobby : public ::testing::Test {
 protected:
  void SetUp() override {
    lobbyWindow_ = CreateWindowA("STATIC", "lobby", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    char line[128];
    std::snprintf(line, sizeof line, "\"66|h|77|%u|5|1002|3|1|0\"",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(lobbyWindow_)));
    ASSERT_EQ(app_.ParseLobbyCommandLine(line), 1);
    frame_.list = list_.Handle();
    frame_.chat = chat_.Handle();
  }
  void TearDown() override { DestroyWindow(lobbyWindow_); }

  DetailsApp app_;
  HWND lobbyWindow_ = nullptr;
  RecordingPane list_, chat_;
  LobbyFrame frame_;
};

TEST_F(FrameLobby, WatcherJoinedReachesThePlayerListAndTheChat) {
  const UserRecord w = Watcher(2001);
  frame_.Deliver(lobbyWindow_, CD_WATCHER_JOINED, &w, sizeof w);
  EXPECT_EQ(list_.calls, std::vector<std::string>{"joined 2001"});
  EXPECT_EQ(chat_.calls, std::vector<std::string>{"watching 2001"});
  EXPECT_NE(app_.Lobby().FindUserRecord(2001), nullptr);
}

// The real lobby's wparam is not known: 0 is taken, a window of another process is not.
TEST_F(FrameLobby, DataIsTakenWithoutASenderButNotFromAnotherProcess) {
  const UserRecord first = Watcher(2001), second = Watcher(2002);
  frame_.Deliver(nullptr, CD_WATCHER_JOINED, &first, sizeof first);
  frame_.Deliver(GetDesktopWindow(), CD_WATCHER_JOINED, &second, sizeof second);  // the desktop's process
  EXPECT_EQ(list_.calls, std::vector<std::string>{"joined 2001"});
  EXPECT_EQ(app_.Lobby().FindUserRecord(2002), nullptr);
}

TEST_F(FrameLobby, FallbackChatLeavesTheFrameWithoutAChatView) {
  EXPECT_EQ(app_.IsNoServerMode(), 0);
  EXPECT_EQ(frame_.GetChatView(), chat_.Handle());
  app_.SetChatFallback(1);
  EXPECT_EQ(frame_.GetChatView(), nullptr);
  const UserRecord w = Watcher(2003);
  frame_.Deliver(lobbyWindow_, CD_WATCHER_JOINED, &w, sizeof w);
  EXPECT_EQ(list_.calls, std::vector<std::string>{"joined 2003"});
  EXPECT_TRUE(chat_.calls.empty());
}

// The skin library calls from inside the process with a rectangle in wparam; anything else
// keeps the offset in lparam, and a number that names no memory ends nothing.
TEST_F(FrameLobby, SkinMenuOpensBelowTheCallersRectangleOrTheGivenOffset) {
  ASSERT_TRUE(frame_.CreateFrame("skins", WS_OVERLAPPEDWINDOW, nullptr, nullptr, 300, 200));
  RECT frame{};
  GetWindowRect(frame_.Handle(), &frame);
  const LONG x = std::min<LONG>(GetSystemMetrics(SM_CXSCREEN), frame.right);
  const RECT rect{0, 0, 60, 44};
  SendMessageA(frame_.Handle(), WM_SKIN_MENU, reinterpret_cast<WPARAM>(&rect), 7);  // in process, this thread
  std::thread other([&] { SendMessageA(frame_.Handle(), WM_SKIN_MENU, reinterpret_cast<WPARAM>(&rect), 30); });
  PostMessageA(frame_.Handle(), WM_SKIN_MENU, 0, 31);
  PostMessageA(frame_.Handle(), WM_SKIN_MENU, 0x1230, 32);  // no memory there
  for (int i = 0; i < 500 && app_.skins.at.size() < 4; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
  other.join();
  std::vector<LONG> ys;
  for (const POINT& p : app_.skins.at) {
    EXPECT_EQ(p.x, x);
    ys.push_back(p.y - frame.top);
  }
  std::sort(ys.begin(), ys.end());  // the other thread's send comes in among the posts
  EXPECT_EQ(ys, (std::vector<LONG>{30, 31, 32, 44}));
}

// The lobby's details go to the frame's own window as a pointer to a record on its stack:
// the same message with a pointer this process did not send shows nothing.
TEST_F(FrameLobby, PlayerDetailsAreShownOnlyFromTheFramesOwnSend) {
  ASSERT_TRUE(frame_.CreateFrame("details", WS_OVERLAPPEDWINDOW, nullptr, nullptr, 200, 100));
  UserRecord forged = Watcher(3001);
  SendMessageA(frame_.Handle(), WM_SHOW_PLAYER_DETAILS, reinterpret_cast<WPARAM>(&forged), 0);
  PostMessageA(frame_.Handle(), WM_SHOW_PLAYER_DETAILS, reinterpret_cast<WPARAM>(&forged), 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  const UserRecord player = Watcher(3002);
  frame_.Deliver(lobbyWindow_, CD_PLAYER_DETAILS, &player, sizeof player);
  EXPECT_EQ(app_.shown, std::vector<int>{3002});
}

}  // namespace
