// What the table scene reaches of the application: each call is the plain Windows or
// program call behind it, made on the main window's panes when they exist.
#include <cstring>

#include "framework/game_protocol.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/gdi/gdi_skin_win.h"
#include "mahjong/shell/screenshot_win.h"
#include "velka/main_frame.h"
#include "velka/velka_app.h"

#include <mmsystem.h>

// A new file object is made for each read and each write, so nothing is cached between calls.
std::string CVelkaApp::SceneHost::ReadIniString(const char* section, const char* key, const char* fallback) {
  WinIniFile ini(app_.GetIniPath());
  return ini.GetString(section, key, fallback);
}

void CVelkaApp::SceneHost::WriteIniString(const char* section, const char* key, const std::string& value) {
  WinIniFile(app_.GetIniPath()).WriteString(section, key, value);
}

void* CVelkaApp::SceneHost::CreateSceneFont(int escapement, int clipByAngle) {
  return CreateSceneGdiFont(escapement, clipByAngle);
}

void CVelkaApp::SceneHost::DeleteSceneFont(void* font) { DeleteSceneGdiFont(font); }

// Nonzero sends the back notice and zero the left one; without a connection nothing is sent.
void CVelkaApp::SceneHost::SendPlayerPresence(int present) {
  if (CMJGameConnection* connection = Connection())
    connection->SendPlayerPresence(present ? PRESENCE_BACK : PRESENCE_LEFT);
}

// This and the two senders below return 0 without a connection.
int CVelkaApp::SceneHost::SendIdleDrop() {
  CMJGameConnection* connection = Connection();
  return connection ? connection->SendIdleDrop() : 0;
}

int CVelkaApp::SceneHost::SendStart(std::string* failure) {
  CMJGameConnection* connection = Connection();
  return connection ? connection->SendStart(failure) : 0;
}

int CVelkaApp::SceneHost::AskWatchCards() {
  CMJGameConnection* connection = Connection();
  return connection ? connection->AskWatchCards() : 0;
}

// Null both when there is no table view and when its handle is no longer a window; the timer and
// cursor calls below rely on this.
HWND CVelkaApp::SceneHost::TableWindow() {
  CGameTableView* view = app_.TableView();
  return view && IsWindow(view->Handle()) ? view->Handle() : nullptr;
}

uint32_t CVelkaApp::SceneHost::StartClockTimer() {
  CGameTableView* view = app_.TableView();
  return view ? static_cast<uint32_t>(view->StartClock()) : 0;
}

uint32_t CVelkaApp::SceneHost::GetClockTimer() {
  CGameTableView* view = app_.TableView();
  return view ? static_cast<uint32_t>(view->GetClockTimer()) : 0;
}

// With a null callback, SetTimer delivers WM_TIMER to the view window; 0 when there is no window.
uint32_t CVelkaApp::SceneHost::SetViewTimer(uint32_t id, uint32_t ms) {
  const HWND view = TableWindow();
  return view ? static_cast<uint32_t>(SetTimer(view, id, ms, nullptr)) : 0;
}

void CVelkaApp::SceneHost::KillViewTimer(uint32_t id) {
  if (const HWND view = TableWindow()) KillTimer(view, id);
}

void CVelkaApp::SceneHost::OnPlayerStarted(const uint8_t* payload, size_t size) {
  // The dispatcher reads a whole identity block.
  if (size < sizeof(IdentityBlock)) return;
  app_.m_Dispatcher.OnPlayerStarted(payload);
}

void CVelkaApp::SceneHost::WriteOwnIdentity(IdentityBlock* block) {
  // A zeroed buffer is filled from the command line, then copied, so any byte the writer leaves
  // alone arrives as zero.
  uint8_t bytes[sizeof(IdentityBlock)] = {};
  WriteIdentityBlock(app_.CommandLine(), bytes);
  std::memcpy(block, bytes, sizeof bytes);
}

void CVelkaApp::SceneHost::SetWaitCursor(int on) {
  // A repeated on-call keeps the existing cursor; an off-call releases it.
  if (on && !wait_) wait_ = std::make_unique<WaitCursor>();
  if (!on) wait_.reset();
}

int CVelkaApp::SceneHost::HasTableWindow() { return TableWindow() != nullptr; }

void CVelkaApp::SceneHost::ShowFailureAndClose(const std::string& text) {
  MessageBoxA(app_.MainWindowHandle(), text.c_str(), app_.GetAppName().c_str(), MB_ICONINFORMATION);
  // MessageBoxA blocks until dismissed, so the close is posted only afterwards.
  app_.PostCloseToMainWindow();
}

int CVelkaApp::SceneHost::TakeTableScreenshot(std::string* path) { return ::TakeTableScreenshot(app_, path); }

bool CVelkaApp::SceneHost::GetCursorInView(int* x, int* y) {
  const HWND view = TableWindow();
  POINT point{};
  // Fails when there is no window or either Win32 call fails; x and y are then left untouched.
  if (!view || !GetCursorPos(&point) || !ScreenToClient(view, &point)) return false;
  *x = point.x, *y = point.y;
  return true;
}

void CVelkaApp::SceneHost::UpdateRanking(const int64_t* changes4) {
  // Only the main frame's side pane shows the ranking; a frame of another type, or no pane, makes
  // this a no-op.
  auto* frame = dynamic_cast<CMainFrame*>(app_.MainFrame());
  if (!frame || !frame->m_pSidePane) return;
  int32_t amounts[4];
  for (int c = 0; c < 4; ++c) amounts[c] = static_cast<int32_t>(changes4[c]);  // the pane's rows are 32-bit
  frame->m_pSidePane->UpdateRanking(amounts);
}

void CVelkaApp::SceneHost::PlaySoundFile(const std::string& path) {
  // With SND_ASYNC the call returns at once while the file plays.
  PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}
