/*
 * Sets up the mahjong main frame and application. The frame makes its table pane the client view,
 * passes the table-entered message on to its panes and hands player-detail requests to the
 * application. The application sets view mode 2 before the framework's start-up, then builds a
 * single-document template whose frame comes from NewMainFrame, opens it and shows it maximized in
 * front.
 */
#include "mahjong/mj_game_app.h"

#include "framework/messages.h"
#include "framework/sys_utils_win.h"
#include "net/win/message_pointers.h"
#include "resources/resource.h"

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
    // The record is read only when the application is a CMJGameApp and IsOwnMessagePointer accepts
    // the pointer; otherwise nothing is shown, and the message is consumed with 0 either way.
    if (app && IsOwnMessagePointer(record)) app->ShowPlayerDetails(*record);
    return 0;
  }
  return CGameFrameWnd::WindowProc(msg, w, l);
}

void CMJGameFrameWnd::OnTableEntered() {
  // A pane without a window, such as an absent chat pane, is skipped; SendMessageA delivers to
  // chat, player list and then table, each handled before the next.
  for (HWND pane : {GetChatView(), GetPlayerView(), tableView_.Handle()})
    if (pane) SendMessageA(pane, WM_TABLE_ENTERED, 0, 0);
}

CMJGameApp::CMJGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor)
    : CGameApp(name, defaultPort, versionMajor, versionMinor), connection_(this, Key128{}), dispatcher_(this) {}

CMJGameApp::~CMJGameApp() = default;

bool CMJGameApp::InitInstance() {
  SetViewMode(2);
  return CGameApp::InitInstance();
}

int CMJGameApp::CreateMainWindow() {
  template_ = std::make_unique<ui::SingleDocTemplate>(
      IDR_MAINFRAME, [] { return std::make_unique<CGameDoc>(); }, [this] { return NewMainFrame(); },
      [] { return std::make_unique<CGameView>(); });
  ui::DocFrame* frame = template_->OpenDocumentFile(GetTitleText().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
  // With no frame, nothing is registered or shown.
  if (!frame) return 0;
  SetMainWindow(frame);
  RegisterGameWindow(frame->Handle());
  SetWindowPos(frame->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(frame->Handle(), SW_SHOWMAXIMIZED);
  SetForegroundWindow(frame->Handle());
  SetWindowTextA(frame->Handle(), GetTitleText().c_str());
  return 1;
}

void CMJGameApp::PlaySoundRes(int id, int flags) {
  if (!IsSilent()) PlaySoundResourceFlags(id, flags);
}
