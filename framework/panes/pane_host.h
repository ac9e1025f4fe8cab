// What the room panes need of the program: the lobby's data, the own player, the windows
// they talk to, the portrait lists, the connection's call request and the skin library.
// `AppPaneHost` answers from the application; tests give a host of their own.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "framework/lobby_data.h"

class SkinLibrary;

class PaneHost {
 public:
  virtual ~PaneHost() = default;
  virtual LobbyData& Lobby() = 0;
  virtual int OwnUserId() = 0;
  virtual int OwnChair() = 0;
  virtual int IsLookOn() = 0;
  virtual int LobbyNumber() = 0;
  virtual int TableNo() = 0;
  virtual HWND LobbyWindow() = 0;
  virtual HWND MainWindow() = 0;
  // The chat pane, which takes WM_CHAT_SET_INPUT; null when there is none.
  virtual HWND ChatPane() = 0;
  // The seated users' portraits in seat order (16 x 16 on small screens); may be null.
  virtual HIMAGELIST PortraitList() = 0;
  virtual std::string UserDatPath() = 0;  // "<lobby dir>temp\<user id>.dat"
  virtual std::string PortraitDir() = 0;  // with a trailing backslash
  // GM_CALL_PLAYER for the user; 1 on success.
  virtual int CallPlayer(int userId) = 0;
  // The chat pane prints a call (the 40-byte call record).
  virtual void PlayerCalled(const uint8_t* record) = 0;
  // The table view's background color, for panes without a bitmap.
  virtual COLORREF TableBackground() { return RGB(0, 96, 48); }
  virtual bool HasMainFrame() { return MainWindow() != nullptr; }
  // Null when the program runs without the skin library.
  virtual SkinLibrary* Skin() { return nullptr; }
};

// The host of the running program (GetApp()); the panes use it unless told otherwise.
PaneHost& AppPaneHost();
// Replaces the host the panes use (null: back to the application's).
void SetPaneHost(PaneHost* host);
PaneHost& CurrentPaneHost();

// Messages only the room panes send.
namespace panes {
enum PaneMessage : unsigned {
  WM_WATCH_PERMIT = 0x8D1E,  // to the player list: wparam the watcher's id, lparam 1 agree / 0 refuse
};
}  // namespace panes
