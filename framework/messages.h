// Private window and thread messages of the framework, and those sent to the lobby window.
#pragma once

enum FrameworkMessage : unsigned {
  // lparam: the distance in pixels from the frame's top edge to the menu's top (the bottom
  // of the button that asks for it); wparam unused. A value, never a pointer, since the
  // message may come from outside the process.
  WM_SKIN_MENU = 0x724,
  // WM_NET_EVENT (0x7E9, socket worker -> communication thread -> frame) is the network
  // library's: net/win/krn_win_support.h.
  WM_TABLE_ENTERED = 0x8164,
  // To the frame: wparam the chosen skin-menu id. To the wait bar: wparam a 260-byte heap
  // copy of the new skin.ini path, freed by the wait bar.
  WM_SKIN_CHANGE = 0x816C,
  WM_CHAT_APPEND = 0x81C8,
  WM_CHAT_SET_INPUT = 0x81C9,  // to the chat pane: wparam a text the receiver copies
  WM_SHOW_PLAYER_DETAILS = 0x822D,
  WM_COMM_QUIT = 0x903C,        // to the communication thread: end
  WM_COMM_SET_TARGET = 0x903D,  // wparam: the window that receives network events
  WM_LOGIN_READY = 0x9049,
  WM_ENTER_GAME = 0x904E,
  WM_WAITBAR_TEXT = 0x9051,  // wparam: heap text or 0 (hide); lparam: seconds until hiding
  WM_NOTICE_READY = 0x9054,  // wparam: the frame's notice-download record
  WM_BROWSER_DONE = 0x9056,  // wparam: the application's browser block
  WM_NET_BATCH = 0x9057,     // to the frame: handle the next batch of waiting network events
  WM_LOBBY_REGISTER = 0x9105,
  WM_LOBBY_NOTIFY = 0x9107,
  WM_LOBBY_QUERY_PLAYER = 0x9108,
};

// Size of the heap copy of a skin.ini path sent with WM_SKIN_CHANGE.
constexpr unsigned kSkinPathCopySize = 260;
