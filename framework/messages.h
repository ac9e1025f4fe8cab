// Private window and thread messages of the framework, and those sent to the lobby window.
#pragma once

enum FrameworkMessage : unsigned {
  WM_SKIN_MENU = 0x724,
  // WM_NET_EVENT (0x7E9, socket worker -> communication thread -> frame) is the network
  // library's: net/win/krn_win_support.h.
  WM_TABLE_ENTERED = 0x8164,
  WM_SKIN_CHANGE = 0x816C,  // wparam: 260-byte heap copy of a skin.ini path, freed by the receiver
  WM_CHAT_APPEND = 0x81C8,
  WM_CHAT_SET_INPUT = 0x81C9,  // to the chat pane: wparam a text the receiver copies
  WM_SHOW_PLAYER_DETAILS = 0x822D,
  WM_COMM_QUIT = 0x903C,        // to the communication thread: end
  WM_COMM_SET_TARGET = 0x903D,  // wparam: the window that receives network events
  WM_LOGIN_READY = 0x9049,
  WM_ENTER_GAME = 0x904E,
  WM_WAITBAR_TEXT = 0x9051,  // wparam: heap text or 0 (hide); lparam: seconds until hiding
  WM_NOTICE_READY = 0x9054,
  WM_BROWSER_DONE = 0x9056,
  WM_LOBBY_REGISTER = 0x9105,
  WM_LOBBY_NOTIFY = 0x9107,
  WM_LOBBY_QUERY_PLAYER = 0x9108,
};

// Size of the heap copy of a skin.ini path sent with WM_SKIN_CHANGE.
constexpr unsigned kSkinPathCopySize = 260;
