#include "mahjong/mj_game_app.h"

#include "framework/messages.h"
#include "framework/sys_utils_win.h"
#include "resources/resource.h"

CMJGameFrameWnd::~CMJGameFrameWnd() { Destroy(); }

bool CMJGameFrameWnd::OnCreate(CREATESTRUCTA* create) {
  CGameFrameWnd::OnCreate(create);
  if (!tableView_.CreateView(Handle(), 0xE900)) return false;
  SetView(tableView_.Handle());
  return false;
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

CMJGameApp::CMJGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor)
    : CGameApp(name, defaultPort, versionMajor, versionMinor), connection_(this, Key128{}), dispatcher_(this) {}

CMJGameApp::~CMJGameApp() = default;

bool CMJGameApp::InitInstance() {
  SetViewMode(2);
  return CGameApp::InitInstance();
}

int CMJGameApp::CreateMainWindow() {
  frame_ = NewMainFrame();
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
  if (!frame_->CreateFrame(GetTitleText().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, icon, nullptr)) return 0;
  SetMainWindow(frame_.get());
  RegisterGameWindow(frame_->Handle());
  SetWindowPos(frame_->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(frame_->Handle(), SW_SHOWMAXIMIZED);
  SetForegroundWindow(frame_->Handle());
  SetWindowTextA(frame_->Handle(), GetTitleText().c_str());
  return 1;
}

void CMJGameApp::PlaySoundRes(int id, int flags) {
  if (!IsSilent()) PlaySoundResourceFlags(id, flags);
}
