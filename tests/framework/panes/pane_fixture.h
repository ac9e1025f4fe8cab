// A table of users and the windows the panes talk to, for the panes' Windows tests.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "framework/panes/pane_host.h"
#include "platform/window.h"
#include "tests/support/screenshot.h"
#include "tests/framework/lobby_fixture.h"

// Dispatches what is queued for this thread.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Messages that PreTranslateChain takes are neither translated nor dispatched.
    if (ui::PreTranslateChain(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Lets the windows paint, then saves the window into the artefact folder.
inline void Screenshot(HWND window, const char* name) {
  // The root window is created hidden, so it has to be shown first. SW_SHOWNOACTIVATE keeps focus
  // where it was.
  ShowWindow(GetAncestor(window, GA_ROOT), SW_SHOWNOACTIVATE);
  // RDW_UPDATENOW paints the window and all its children right away, and Pump then handles
  // whatever the painting posted.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  SaveWindowScreenshot(window, name);
}

// A plain top-level window that keeps the messages it is sent or posted.
class RecordingWindow : public ui::Window {
 public:
  struct Message {
    UINT msg;
    WPARAM w;
    LPARAM l;
    // The text is copied into a std::string as the message arrives, because w is read as a char
    // pointer only for this message.
    std::string text;  // WM_CHAT_SET_INPUT's text
  };
  std::vector<Message> messages;

  bool Make(const char* title, int width = 600, int height = 400, bool visible = true) {
    // The class is registered on each Make, and every RecordingWindow shares it.
    ui::Window::RegisterClass("PanesTestWindow", CS_DBLCLKS, GetSysColorBrush(COLOR_WINDOW));
    return Create(0, "PanesTestWindow", title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0), 10,
                  10, width, height, nullptr, nullptr);
  }
  const Message* Find(UINT msg) const {
    // Returns the first recorded message with that code, so a later repeat of the same code is not
    // seen.
    for (const Message& m : messages)
      if (m.msg == msg) return &m;
    return nullptr;
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    // Every message from WM_USER up is recorded, answered with 0 and never passed to the base.
    // Lower messages go to the base as usual.
    if (msg >= WM_USER) {
      messages.push_back({msg, w, l, msg == WM_CHAT_SET_INPUT ? reinterpret_cast<const char*>(w) : ""});
      return 0;
    }
    return ui::Window::WindowProc(msg, w, l);
  }
};

// Seats: 0 "me" (11, own), 1 "bob" (12), 2 empty, 3 "dave" (14);
// watchers: "wendy" (21) watching chair 1, an empty slot, "walt" (22) watching chair 3.
class FakePaneHost : public PaneHost {
 public:
  LobbyData lobby;
  int ownId = 11, lookOn = 0;
  RecordingWindow main, lobbyWindow, chat;
  std::vector<int> called;
  std::vector<std::vector<int32_t>> calledRecords;
  std::string datPath = "Z:\\nonexistent\\11.dat";
  std::string portraitDir = "Z:\\nonexistent\\";

  // tableFlags is written into the entry bytes at kTableFlags before the entry is stored, so each
  // test picks the table's flags.
  explicit FakePaneHost(uint32_t tableFlags = 0) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    // A userId of 0 marks a seat or watcher slot as empty.
    std::vector<UserRecord> seats = {User(11, 0, "me", "m"), User(12, 1, "bob"), User(0, 2, ""), User(14, 3, "dave")};
    std::vector<UserRecord> watchers = {User(21, 1, "wendy", "", 1), User(0, 0, ""), User(22, 3, "walt", "", 1)};
    std::strcpy(seats[1].level, "新手");
    seats[1].score = 120;
    seats[1].silver = 5000;
    auto bytes = Entry(seats, watchers);
    std::memcpy(&bytes[kTableFlags], &tableFlags, 4);
    lobby.StoreTableEntry(bytes.data(), bytes.size(), LobbyIdentity{11, 0, 0});
    // All three windows start hidden, and Screenshot shows the main one when an image is taken.
    main.Make("main", 600, 400, false);  // shown only for screenshots
    lobbyWindow.Make("lobby", 100, 100, false);
    chat.Make("chat", 100, 100, false);
  }

  LobbyData& Lobby() override { return lobby; }
  int OwnUserId() override { return ownId; }
  int OwnChair() override { return 0; }
  int IsLookOn() override { return lookOn; }
  int LobbyNumber() override { return 77; }
  int TableNo() override { return 5; }
  HWND LobbyWindow() override { return lobbyWindow.Handle(); }
  HWND MainWindow() override { return main.Handle(); }
  HWND ChatPane() override { return chat.Handle(); }
  HIMAGELIST PortraitList() override { return nullptr; }
  SkinLibrary* Skin() override { return skin; }
  SkinLibrary* skin = nullptr;
  std::string UserDatPath() override { return datPath; }
  std::string PortraitDir() override { return portraitDir; }
  // Records each call and reports success, so the panes take the call as made.
  int CallPlayer(int userId) override {
    called.push_back(userId);
    return 1;
  }
  void PlayerCalled(const uint8_t* record) override {
    std::vector<int32_t> words(10);
    // Keeps the record's first 40 bytes as ten words for tests to compare.
    std::memcpy(words.data(), record, 40);
    calledRecords.push_back(words);
  }
};
