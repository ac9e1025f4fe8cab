/*
 * Implements the application's start-up, shutdown and server connection, the wait-bar and
 * timed-message helpers, and the path getters. InitInstance runs a fixed order: log, skin, keys,
 * lobby command line, socket window class, WinSock, the rich edit library, the communication
 * thread, machine id, then ConnectServer, and any failing step ends start-up. Wait-bar texts never
 * touch the bar directly: they are posted to the communication thread, so they do nothing until
 * StartCommThread has succeeded. Paths hang off two roots, the program's own folder and the lobby
 * program's folder, each ending in a backslash. A file-level pointer set by the constructor serves
 * GetApp.
 */
#include "framework/game_app.h"

#include <cstdio>

#include "framework/game_comm_thread.h"
#include "framework/game_frame.h"
#include "framework/lobby_start.h"
#include "framework/messages.h"
#include "framework/sys_utils_win.h"
#include "framework/timed_msg_dlg.h"
#include "net/krn_log.h"
#include "net/krn_support.h"
#include "resources/resource.h"

namespace {

// Set by the constructor and cleared by the destructor only while it still points at the object
// being destroyed, so the most recently constructed application is the one GetApp returns.
CGameApp* g_app = nullptr;

// The communication thread's release callback: it turns the wparam and lparam back into the
// transport header and message pointers the socket posted, for events no window takes.
void ReleaseNetEvent(WPARAM header, LPARAM message) {
  FreeNetEvent(reinterpret_cast<KrnTransportHeader*>(header), reinterpret_cast<KrnMessage*>(message));
}

// Keeps only drive and folder, so "C:\Game\Mahjong.exe" gives "C:\Game\", ready for a file name to
// be appended.
std::string DirectoryOf(const std::string& path) {
  char out[MAX_PATH] = {};
  ExtractPathParts(path.c_str(), kPathDrive | kPathDirectory, out);  // ends in a backslash
  return out;
}

}  // namespace

// Null before the first application is constructed and after it is destroyed.
CGameApp* GetApp() { return g_app; }

CGameApp::CGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor)
    : name_(name), defaultPort_(defaultPort), versionMajor_(versionMajor), versionMinor_(versionMinor) {
  g_app = this;
  // 1 when the primary screen is at most 800 pixels wide: 800x600 gives 1, 1024x768 gives 0.
  smallScreen_ = GetSystemMetrics(SM_CXSCREEN) <= 800 ? 1 : 0;
  // Masked lists starting with room for 4 images and growing by 1; BuildPortraitLists fills them
  // later, and a failed creation leaves null, which the destructor checks.
  portraits_ = ImageList_Create(32, 32, ILC_MASK | ILC_COLORDDB, 4, 1);
  smallPortraits_ = ImageList_Create(16, 16, ILC_MASK | ILC_COLORDDB, 4, 1);
}

CGameApp::~CGameApp() {
  if (portraits_) ImageList_Destroy(portraits_);
  if (smallPortraits_) ImageList_Destroy(smallPortraits_);
  if (g_app == this) g_app = nullptr;
}

// Null when there is no main window or it is not a game frame.
CGameFrameWnd* CGameApp::MainFrame() const { return dynamic_cast<CGameFrameWnd*>(MainWindow()); }

// The command line carries the lobby window as an integer; it may name no live window, so senders
// check IsWindow before sending.
HWND CGameApp::GetLobbyWnd() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(line_.lobbyWindow)); }

// Both keys come from the program's ini; the server key reaches the connection only when a derived
// layer supplies one, and the buffer is wiped so key text does not stay on the stack.
void CGameApp::ReadKeys() {
  char text[80] = {};
  const std::string ini = GetIniPath();
  GetPrivateProfileStringA(kIniKeySection, kIniLobbyKeyName, "", text, sizeof text, ini.c_str());
  lobbyKey_ = KeyFromSetting(text, kDefaultLobbyKey);
  GetPrivateProfileStringA(kIniKeySection, kIniServerKeyName, "", text, sizeof text, ini.c_str());
  if (CGameConnection* connection = GetConnection()) connection->SetKey(KeyFromSetting(text, kDefaultServerKey));
  SecureZeroMemory(text, sizeof text);
}

bool CGameApp::InitInstance() {
  KrnLogInitForProgram("Game", 0xA001D);
  LoadSkin();
  ReadKeys();
  // False both when there is no lobby command line (the user is offered to start the lobby
  // instead) and when it does not parse.
  if (!ParseLobbyCommandLine()) return false;
  RegisterSocketWindowClass();
  WSADATA data;
  // socketsStarted_ is set only after success, so ExitInstance calls WSACleanup only for a
  // matching WSAStartup.
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
    MessageBoxA(nullptr, "Windows通信端口初始化失败。", name_.c_str(), MB_ICONSTOP);
    return false;
  }
  socketsStarted_ = true;
  // The rich edit library is loaded for the rest of the process; its result is not checked.
  LoadLibraryA("RICHED20.DLL");
  // Must precede ConnectServer, which hands the thread's id to the connection and shows texts
  // through the thread's wait bar.
  if (!StartCommThread()) {
    MessageBoxA(nullptr, "通讯线程创建失败。", name_.c_str(), MB_ICONSTOP);
    return false;
  }
  char id[kMachineIdSize] = {};
  GetMachineUniqueId(id);
  machineId_ = id;
  return ConnectServer() != 0;
}

int CGameApp::ExitInstance() {
  // The socket worker is joined here, not by a static destructor after WinMain: threads
  // cannot be waited for while the process is exiting.
  if (CSkinManager* skins = GetSkinManager()) skins->UnloadSkin();
  // The connection is closed before the communication thread that relays its events is stopped,
  // and WinSock is cleaned up after both.
  Disconnect();
  KrnLogShutdown();
  UnregisterSocketWindowClass();
  StopCommThread();
  if (socketsStarted_) WSACleanup();
  return ui::Application::ExitInstance();
}

int CGameApp::ParseLobbyCommandLine() { return ParseLobbyCommandLine(GetCommandLineA()); }

// A successful parse also resets the resumed flag, so a fresh start is not taken for a resumed
// game.
int CGameApp::ParseLobbyCommandLine(const char* commandLine) {
  if (!HasLobbyCommandLine(commandLine)) {
    OfferLobbyStart(name_.c_str());
    return 0;
  }
  if (!::ParseLobbyCommandLine(commandLine, defaultPort_, &line_)) return 0;
  resumed_ = 0;
  return 1;
}

// Shows the wait bar, reads proxy settings from the lobby's GameHall.ini and points the connection
// at the communication thread and the shared event queue before connecting. Success needs both the
// connection and the version check; each failure shows its text (3 s for a rejected version, 2 s
// for no connection), logs and tells the lobby the game closed with value 0.
int CGameApp::ConnectServer() {
  CGameConnection* connection = GetConnection();
  ShowWaitBarText("正在连接游戏服务器......", 1);
  connection->ReadProxySettings(GetGameHallIniPath().c_str());
  connection->EnableEncryption();
  // The socket posts its events to this thread, so StartCommThread must have succeeded first.
  connection->SetOwnerThread(commThread_->Id());
  connection->SetEventQueue(netEvents_);
  int proxyFailed = 0;
  if (connection->Connect("", GetServerHost().c_str(), GetServerPort(), &proxyFailed)) {
    std::string text;
    if (connection->CheckVersion(&text, &requiredMajor_, &requiredMinor_)) {
      ShowWaitBarText(nullptr, 0);
      return 1;
    }
    ShowWaitBarText(text.c_str(), 1);
    Sleep(3000);
  } else {
    char text[256];
    if (proxyFailed)
      std::snprintf(text, sizeof text, "无法连接代理服务器【%s】，请检查设置是否正确。",
                    connection->GetProxyHost().c_str());
    else
      std::snprintf(text, sizeof text, "无法连接游戏服务器，请稍后再试。");
    ShowWaitBarText(text, 1);
    Sleep(2000);
  }
  KrnLogWrite("connecting to the game server failed");
  NotifyLobbyClosed(0);
  return 0;
}

// The thread shares netEvents_ with the connection; on failure the object is dropped, leaving
// commThread_ null so the wait-bar helpers do nothing.
int CGameApp::StartCommThread() {
  commThread_ = std::make_unique<CGameCommThread>(GetIniPath(), ReleaseNetEvent);
  commThread_->SetEventQueue(netEvents_);
  if (commThread_->Start()) return 1;
  commThread_.reset();
  return 0;
}

void CGameApp::StopCommThread() {
  if (commThread_) ::StopCommThread(commThread_, 1000);
  commThread_.reset();
}

// show 0 posts a null text, which hides the bar; show with a null text posts "" so the bar stays
// up, empty. No timeout is passed, so the bar stays until hidden.
void CGameApp::ShowWaitBarText(const char* text, int show) {
  if (commThread_) PostWaitBarText(commThread_->Id(), show ? (text ? text : "") : nullptr, 0);
}

// The bar hides itself after `seconds`, e.g. OpenUrl's 20; 0 when there is no thread or the post
// failed.
int CGameApp::ShowWaitBarTextFor(const char* text, int seconds) {
  return commThread_ && PostWaitBarText(commThread_->Id(), text, seconds) ? 1 : 0;
}

// The caption falls back to the program name when the lobby gave no title; *seconds goes in as the
// countdown and comes back as the dialog's remaining count.
int CGameApp::TimedMessageBox(const std::string& text, const char* ok, const char* cancel, int* seconds, int style) {
  CTimedMsgDlg box(IDD_TIMED_MSG);
  box.caption = GetTitleText().empty() ? name_ : GetTitleText();
  box.text = text;
  box.okCaption = ok;
  box.cancelCaption = cancel;
  box.seconds = *seconds;
  box.style = style;
  const INT_PTR result = box.DoModal(MainWindow() ? MainWindow()->Handle() : nullptr);
  *seconds = box.GetSeconds();
  return static_cast<int>(result);
}

void CGameApp::Disconnect() {
  if (CGameConnection* connection = GetConnection()) connection->Disconnect();
}

// A game counts as in progress only while the table view's clock timer is set.
int CGameApp::IsGameInProgress() {
  CGameFrameWnd* frame = MainFrame();
  CGameTableView* view = frame ? frame->GetTableView() : nullptr;
  return view && view->GetClockTimer() ? 1 : 0;
}

void CGameApp::StartLobby() {
  const std::string lobby = GetLobbyExePath();
  // Goes through launcher_ so tests can intercept it; nothing happens when the lobby path is
  // unknown.
  if (!lobby.empty()) launcher_->StartProgram(lobby, "", SW_SHOWNORMAL);  // the lobby takes no arguments
}

// Sends the leave for this player's own user and chair, stops the table view, then disconnects;
// the result is only whether the leave was sent, 0 without a connection.
int CGameApp::LeaveTable() {
  int sent = GetConnection() ? GetConnection()->LeaveTable(line_.userId, line_.chair) : 0;
  if (CGameFrameWnd* frame = MainFrame())
    if (CGameTableView* view = frame->GetTableView()) view->OnGameStopped();
  Disconnect();
  return sent;
}

std::string CGameApp::GetExeDir() const {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return DirectoryOf(path);
}

std::string CGameApp::GetTempDir() const {
  const std::string temp = GetExeDir() + "temp\\";
  // Called on each request; an existing folder makes CreateDirectoryA fail harmlessly, and its
  // result is ignored.
  CreateDirectoryA(temp.c_str(), nullptr);
  return temp;
}

// For name "Mahjong" in "C:\Game\" this gives "C:\Game\Mahjong.ini".
std::string CGameApp::GetIniPath() const { return GetExeDir() + name_ + ".ini"; }

std::string CGameApp::GetLobbyDir() const {
  const std::string lobby = GetLobbyExePath();
  // Empty when the lobby program is unknown, so the lobby paths below become bare relative names
  // such as "GameHall.ini".
  return lobby.empty() ? std::string() : DirectoryOf(lobby);
}

std::string CGameApp::GetGameHallIniPath() const { return GetLobbyDir() + "GameHall.ini"; }

std::string CGameApp::GetUserDatPath() const {
  // For user 12345 this gives "<lobby dir>temp\12345.dat".
  return GetLobbyDir() + "temp\\" + std::to_string(line_.userId) + ".dat";
}

std::string CGameApp::GetPortraitDir() const { return GetLobbyDir() + "Share\\Image\\portrait\\"; }

// The context points at line_ and lobby_, so it is only good while this application lives.
RequestContext CGameApp::RequestSource() {
  RequestContext context;
  context.line = &line_;
  context.lobby = &lobby_;
  context.machineId = machineId_;
  context.quickCatch = IsQuickCatch();
  return context;
}
