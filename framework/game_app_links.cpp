// The application's links outward: the skin library, the browser, relaunching itself,
// addresses, seat portraits and voice folders.
#include "framework/game_app.h"

#include <algorithm>

#include "framework/app_files.h"
#include "framework/game_comm_thread.h"
#include "framework/game_frame.h"
#include "framework/messages.h"
#include "framework/portraits_win.h"
#include "framework/sys_utils_win.h"
#include "framework/wait_cursor.h"
#include "framework/web_links.h"
#include "net/krn_log.h"
#include "net/win/message_pointers.h"
#include "resources/resource.h"

// Called from InitInstance before the keys and command line are read; without a skin manager (the
// base class has none) there is nothing to do.
void CGameApp::LoadSkin() {
  CSkinManager* skins = GetSkinManager();
  if (!skins) return;
  // Without the library the program keeps the plain Windows look; the skin's settings
  // still apply to the panes.
  if (!skinLibrary_.Load(GetExeDir() + "rwSkin.dll")) KrnLogWrite("skin library not loaded");
  skins->SetEnvironment(&skinFiles_, &skinLibrary_, &skinMenu_, GetExeDir(), GetIniPath());
  skins->LoadCurrentSkin();
}

void CGameApp::AppendChat(const std::string& markupLine) {
  CGameFrameWnd* frame = MainFrame();
  // Nothing happens when there is no frame yet or the frame has no chat pane.
  if (HWND chat = frame ? frame->GetChatView() : nullptr) SendWithPointer(chat, WM_CHAT_APPEND, markupLine.c_str());
}

// Null until the thread has made its wait bar, and after it is stopped.
HWND CGameApp::WaitBarWindow() const { return commThread_ ? commThread_->WaitBarWindow() : nullptr; }

// Refuses anything IsSafeWebAddress rejects, shows the browser text for up to 20 seconds and
// starts the browser on a thread of its own, returning 1 once that thread is started.
int CGameApp::OpenUrl(const std::string& address) {
  WaitCursor wait;
  if (!IsSafeWebAddress(address)) {
    KrnLogWrite("not a web address, not opened");
    return 0;
  }
  ShowWaitBarTextFor(BrowserWaitText(address).c_str(), 20);
  const HWND window = MainWindow() ? MainWindow()->Handle() : nullptr;
  BrowserRequest* block = StartBrowserThread(window, address, launcher_);
  if (!block) {
    // The thread never started, so the bar is hidden at once instead of after 20 seconds.
    ShowWaitBarText(nullptr, 0);
    return 0;
  }
  // Only with a main window is the block recorded, since OnBrowserDone deletes recorded blocks
  // only.
  if (window) browserBlocks_.insert(block);
  return 1;
}

void CGameApp::OnBrowserDone(WPARAM w) {
  auto* block = reinterpret_cast<BrowserRequest*>(w);
  // erase returns 1 only for a recorded block, so a stray or repeated wparam is never deleted; the
  // bar is hidden either way.
  if (browserBlocks_.erase(block)) delete block;  // never a value that did not come from here
  ShowWaitBarText(nullptr, 0);
}

// Look-on is cleared in line_ before the command line is built from it, so the new process starts
// as a player; these changes remain even when formatting is refused.
int CGameApp::Relaunch() {
  resumed_ = 1;
  line_.lookOn = 0;
  std::string commandLine;
  if (!FormatRelaunchCommandLine(line_, &commandLine)) {
    KrnLogWrite("relaunch refused: the host or the title would change the command line");
    return 0;
  }
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return launcher_->StartProgram(exe, commandLine, SW_SHOWMAXIMIZED) ? 1 : 0;
}

// The same flags as Relaunch, but the command line is built from the program path and caller-given
// arguments instead of the lobby fields.
int CGameApp::RunSelf(const std::string& arguments) {
  resumed_ = 1;
  line_.lookOn = 0;
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string commandLine;
  if (!BuildRunSelfCommandLine(exe, arguments, &commandLine)) {
    KrnLogWrite("run-self refused: the command line would be too long or malformed");
    return 0;
  }
  return launcher_->StartProgram(exe, commandLine, SW_SHOWMAXIMIZED) ? 1 : 0;
}

std::string CGameApp::GetSkinPath() const {
  char path[260] = {};
  // The SKIN/Path value of the program ini, empty when absent, at most 259 characters.
  GetPrivateProfileStringA("SKIN", "Path", "", path, sizeof path, GetIniPath().c_str());
  return path;
}

std::string CGameApp::GetRulesUrl() const { return BuildRulesUrl(name_); }
std::string CGameApp::GetSkinsPageUrl() const { return BuildSkinsPageUrl(name_); }

std::string CGameApp::GetAdvertUrl() const {
  char www3[260] = {};
  GetPrivateProfileStringA("ADVERT", "WWW3", "", www3, sizeof www3, GetIniPath().c_str());
  // The ini's WWW3 value is trimmed of blanks before being combined with the lobby's web host and
  // the game id.
  return BuildAdvertUrl(TrimBlanks(std::string(www3)), lobby_.GetWebHost(), line_.gameId);
}

void CGameApp::BuildPortraitLists() {
  std::vector<std::string> files;
  const std::string dir = GetPortraitDir();
  // One file name per seat, capped at kMaxSeats, in chair order, so image i of each list is chair
  // i; the resource icon is passed along as the fallback.
  const int seats = std::min(lobby_.GetSeatCount(), kMaxSeats);
  for (int chair = 0; chair < seats; ++chair) files.push_back(PortraitFileName(dir, lobby_.Seat(chair).portrait));
  HICON fallback = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_DEFAULT_PORTRAIT));
  FillPortraitLists(portraits_, smallPortraits_, files, fallback);
}

void CGameApp::ListVoiceFolders(std::vector<std::string>* first, std::vector<std::string>* second) const {
  // One listing of "<exe dir>Sound\" is split into the two output lists.
  SplitVoiceFolders(ListSubFolders(GetExeDir() + "Sound\\"), first, second);
}
