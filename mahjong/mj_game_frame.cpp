#include "mahjong/mj_game_frame.h"

#include "framework/messages.h"
#include "mahjong/mj_game_app.h"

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
  if (msg == WM_SHOW_PLAYER_DETAILS) {  // the record lives only during this call
    if (auto* app = dynamic_cast<CMJGameApp*>(GetApp())) app->ShowPlayerDetails(*reinterpret_cast<UserRecord*>(w));
    return 0;
  }
  return CGameFrameWnd::WindowProc(msg, w, l);
}

void CMJGameFrameWnd::OnTableEntered() {
  for (HWND pane : {GetChatView(), GetPlayerView(), tableView_.Handle()})
    if (pane) SendMessageA(pane, WM_TABLE_ENTERED, 0, 0);
}
