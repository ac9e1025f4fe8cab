/*
 * Makes the table pane the frame's client view and routes two frame messages: table-entered goes
 * on to the panes, player details go to the application.
 */
#include "mahjong/mj_game_frame.h"

#include "framework/messages.h"
#include "mahjong/mj_game_app.h"
#include "net/win/message_pointers.h"

CMJGameFrameWnd::~CMJGameFrameWnd() { Destroy(); }

bool CMJGameFrameWnd::OnCreateClient(const ui::CreateContext&) {
  if (!tableView_.CreateView(Handle(), ui::kFirstPaneId)) return false;
  SetView(tableView_.Handle());
  return true;
}

LRESULT CMJGameFrameWnd::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_TABLE_ENTERED) {
    OnTableEntered();
    return 0;
  }
  if (msg == WM_SHOW_PLAYER_DETAILS) {  // the record lives only during the frame's own send
    const auto* record = reinterpret_cast<const UserRecord*>(w);
    auto* app = dynamic_cast<CMJGameApp*>(GetApp());
    // Player details are shown only for a pointer IsOwnMessagePointer accepts and when the
    // application is a CMJGameApp.
    if (app && IsOwnMessagePointer(record)) app->ShowPlayerDetails(*record);
    return 0;
  }
  return CGameFrameWnd::WindowProc(msg, w, l);
}

void CMJGameFrameWnd::OnTableEntered() {
  // Null pane handles are skipped; each send completes before the next.
  for (HWND pane : {GetChatView(), GetPlayerView(), tableView_.Handle()})
    if (pane) SendMessageA(pane, WM_TABLE_ENTERED, 0, 0);
}
