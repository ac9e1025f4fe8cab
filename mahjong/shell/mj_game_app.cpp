/*
 * Forms the application's mahjong layer. Settings are forwarded to the seat plates, scene and
 * options that the variant supplies, and each is skipped when its accessor returns null. The
 * notify, options, connection and resume host calls are answered by reaching the main frame, the
 * table view, the player pane or the connection. Windows are looked up again on every call through
 * MainFrame and MainWindowHandle, and the handle lookup yields null once the main window's handle
 * is no longer a window. The resume member drives reconnection back through the IResumeHost
 * methods implemented here.
 */
#include "mahjong/shell/mj_game_app.h"

#include "framework/panes/player_view.h"
#include "framework/panes/slide_popup.h"
#include "framework/sys_utils_win.h"
#include "framework/timed_msg_dlg.h"
#include "mahjong/protocol/mj_chat_lines.h"
#include "resources/resource.h"

namespace {

// The countdown, in seconds, given to TimedBox's message box.
constexpr int kCountdownSeconds = 10;

}  // namespace

CMJGameApp::CMJGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor)
    : CGameApp(name, defaultPort, versionMajor, versionMinor) {}

CMJGameApp::~CMJGameApp() = default;

bool CMJGameApp::InitInstance() {
  IMJTableScene* scene = GetScene();
  // Without a scene, view mode 2 is used; the mode is stored before the framework's start-up runs.
  SetViewMode(scene ? scene->GetViewMode() : 2);
  return CGameApp::InitInstance();
}

int CMJGameApp::ExitInstance() { return CGameApp::ExitInstance(); }

void CMJGameApp::PlaySoundRes(int id, int flags) {
  // Silent mode drops the sound.
  if (!IsSilent()) PlaySoundResourceFlags(id, flags);
}

void CMJGameApp::SetChairCount(int count) {
  // Goes in order to plates, scene and options, and each target is skipped when its accessor
  // returns null.
  if (CSeatPlates* plates = GetSeatModel()) plates->SetChairCount(count);
  if (IMJTableScene* scene = GetScene()) scene->SetChairCount(count);
  if (CMJGameOptions* options = GetOptions()) options->SetChairCount(count);
}

void CMJGameApp::SetLayoutWord2(int value) {
  // Word 2 is stored in the plates' layoutWords[0], and word 3 (below) in layoutWords[1].
  if (CSeatPlates* plates = GetSeatModel()) plates->layoutWords[0] = value;
  if (IMJTableScene* scene = GetScene()) scene->SetLayoutWord2(value);
  if (CMJGameOptions* options = GetOptions()) options->SetLayoutWord2(value);
}

void CMJGameApp::SetLayoutWord3(int value) {
  if (CSeatPlates* plates = GetSeatModel()) plates->layoutWords[1] = value;
  if (IMJTableScene* scene = GetScene()) scene->SetLayoutWord3(value);
  if (CMJGameOptions* options = GetOptions()) options->SetLayoutWord3(value);
}

void CMJGameApp::SetViewMode(int mode) {
  if (CSeatPlates* plates = GetSeatModel()) plates->SetViewMode(mode);
  if (CMJGameOptions* options = GetOptions()) options->SetViewMode(mode);
  viewMode_ = mode;
}

int CMJGameApp::CreateMainWindow() {
  // The frame comes from NewMainFrame, so a variant's override supplies it.
  template_ = std::make_unique<ui::SingleDocTemplate>(
      IDR_MAINFRAME, [] { return std::make_unique<CGameDoc>(); }, [this] { return NewMainFrame(); },
      [] { return std::make_unique<CGameView>(); });
  ui::DocFrame* frame = template_->OpenDocumentFile(GetTitleText().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
  if (!frame) return 0;
  SetMainWindow(frame);
  RegisterGameWindow(frame->Handle());
  // Clears the topmost state the frame set in its OnCreate, keeping its position and size.
  SetWindowPos(frame->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(frame->Handle(), SW_SHOWMAXIMIZED);
  UpdateWindow(frame->Handle());
  SetForegroundWindow(frame->Handle());
  SetWindowTextA(frame->Handle(), GetTitleText().c_str());
  return 1;
}

CGameTableView* CMJGameApp::TableView() {
  CGameFrameWnd* frame = MainFrame();
  return frame ? frame->GetTableView() : nullptr;
}

HWND CMJGameApp::MainWindowHandle() {
  // Null when no main window exists or its handle has been destroyed.
  return MainWindow() && IsWindow(MainWindow()->Handle()) ? MainWindow()->Handle() : nullptr;
}

// ---- Resume ----------------------------------------------------------------------------------
void CMJGameApp::ResumeAfterReconnect() { resume_.Run(*this); }

int CMJGameApp::IsLinkLost() {
  CGameConnection* connection = GetConnection();
  // Without a connection the link counts as up (0).
  return connection ? connection->IsLinkDown() : 0;
}

int CMJGameApp::RequestTableState() {
  CGameConnection* connection = GetConnection();
  return connection ? connection->RequestTableState() : 0;
}

void CMJGameApp::Sleep(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

void CMJGameApp::RebuildTable() {
  CGameTableView* view = TableView();
  IMJTableScene* scene = GetScene();
  if (view) view->OnGameStopped();
  // Mode 1 refreshes the plates, restores the scene and repaints the whole view. Other modes
  // reset, restore and refresh the scene.
  if (viewMode_ == 1) {
    if (CSeatPlates* plates = GetSeatModel()) plates->Refresh();
    if (scene) scene->RestoreTable();
    if (view) InvalidateRect(view->Handle(), nullptr, FALSE);
  } else if (scene) {
    scene->ResetTable();
    scene->RestoreTable();
    scene->RefreshScene(100);
  }
}

int CMJGameApp::HasMainWindow() { return MainWindowHandle() != nullptr; }

void CMJGameApp::TimedBox(const std::string& text) {
  int seconds = kCountdownSeconds;
  TimedMessageBox(text, "确定", "取消", &seconds, kTimedMsgInfoCancel);
}

void CMJGameApp::PostCloseToMainWindow() {
  if (HWND main = MainWindowHandle()) PostMessageA(main, WM_CLOSE, 0, 0);
}

// ---- Dispatcher host ---------------------------------------------------------------------------
void CMJGameApp::ChatPlayerStarted(const uint8_t* identity) { AppendChat(PlayerStartedLine(Lobby(), identity)); }

void CMJGameApp::ChatGameSettings() {
  if (CMJGameOptions* options = GetOptions()) AppendChat(options->FormatStakeLine());
}

void CMJGameApp::ChatRoundSummary(const uint8_t*) {
  CMJGameOptions* options = GetOptions();
  // Nothing is appended when there are no options or the summary is empty.
  const std::string line = options ? options->FormatRoundSummary() : std::string();
  if (!line.empty()) AppendChat(line);
}

void CMJGameApp::ChatWatchPermission(const uint8_t* answer) { AppendChat(WatchPermissionLine(Lobby(), answer)); }

void CMJGameApp::ApplyHandResult(const uint8_t* result, size_t length) {
  CGameFrameWnd* frame = MainFrame();
  HWND pane = frame ? frame->GetPlayerView() : nullptr;
  // The player pane's handle is resolved to its window object; the cast yields null when it is not
  // a CGamePlayerView.
  if (auto* view = pane ? dynamic_cast<CGamePlayerView*>(ui::Window::FromHandle(pane)) : nullptr)
    view->ApplyHandResult(result, length);
}

void CMJGameApp::ShowCardViewRequest(int askerId) {
  CGameFrameWnd* frame = MainFrame();
  if (HWND owner = frame ? frame->GetPlayerView() : nullptr) ::ShowCardViewRequest(owner, askerId, MainWindowHandle());
}

void CMJGameApp::TableViewGameStopped() {
  if (CGameTableView* view = TableView()) view->OnGameStopped();
}

void CMJGameApp::TableViewRestartClock() {
  // Both casts are tried, and only the view of the matching type restarts.
  if (auto* view = dynamic_cast<CMJGameTableView2*>(TableView())) view->RestartClock();
  if (auto* view = dynamic_cast<CMJGameTableView*>(TableView())) view->RestartClock();
}

void CMJGameApp::TableViewResetForNextHand() {
  if (auto* view = dynamic_cast<CMJGameTableView2*>(TableView())) view->ResetForNextHand();
  if (auto* view = dynamic_cast<CMJGameTableView*>(TableView())) view->ResetForNextHand();
}

void CMJGameApp::DroppedForIdling() {
  HWND main = MainWindowHandle();
  // A missing main window is passed as 0.
  NotifyLobbyClosed(static_cast<int32_t>(reinterpret_cast<intptr_t>(main)));
  MessageBoxA(main, "网络连接中断，请重新登录大厅", GetTitleText().c_str(), MB_OK);
  // The window is checked again after the modal box, and destroyed only if it still exists.
  if (MainWindow() && MainWindowHandle()) MainWindow()->Destroy();
}

void CMJGameApp::AnnounceQuit(const std::string& text) {
  if (HWND main = MainWindowHandle()) SetForegroundWindow(main);
  // With no main window, neither the box nor the close is shown or posted; otherwise the close is
  // posted after the box returns.
  if (!MainWindowHandle()) return;
  TimedBox(text);
  PostCloseToMainWindow();
}

// ---- Options host ----------------------------------------------------------------------------
int CMJGameApp::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
// GetSystemMetrics reports the primary display's size in pixels.
int CMJGameApp::ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
