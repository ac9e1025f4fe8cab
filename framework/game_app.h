// The framework's application: the player and table from the lobby's command line, the
// lobby's table data, the start-up that connects to the game server, the lobby link's
// outgoing half and the paths other parts use. The mahjong and variant layers derive from
// it and supply the member objects through the virtual getters.
#pragma once
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h

#include <commctrl.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/game_connection.h"
#include "framework/game_protocol.h"
#include "framework/launcher_win.h"
#include "framework/lobby_command_line.h"
#include "framework/lobby_data.h"
#include "framework/notify_dispatcher.h"
#include "framework/skin_win.h"
#include "platform/application.h"

class CGameCommThread;
class CGameFrameWnd;

// Sees each server notification the frame hands to the dispatcher: `id` is the link's
// message number (1 for its first notification). Test programs install one; the shipped
// programs none.
class INoticeWatcher {
 public:
  virtual ~INoticeWatcher() = default;
  virtual void BeforeNotice(int id, int code, const uint8_t* payload, size_t length) = 0;
  virtual void AfterNotice(int id, int code, const uint8_t* payload, size_t length) = 0;
};

class CGameApp : public ui::Application, public IConnectionOwner, public INotifyHost {
 public:
  CGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor);
  ~CGameApp() override;

  virtual int IsGameInProgress();
  virtual CNotifyDispatcher* GetDispatcher() { return nullptr; }
  virtual CSkinManager* GetSkinManager() { return nullptr; }
  virtual CGameConnection* GetConnection() { return nullptr; }
  CKrnEventQueue* NetEventQueue() { return netEvents_.get(); }
  virtual int IsQuickCatch() { return 0; }
  uint8_t* GetTableStateBuffer() override { return nullptr; }
  virtual void PlaySoundRes(int id, int flags) override {}
  virtual int IsSilent() { return 0; }
  virtual int Relaunch();
  virtual void StartLobby();
  virtual int LeaveTable();
  virtual int RunSelf(const std::string& arguments);

  bool InitInstance() override;
  int ExitInstance() override;

  int ParseLobbyCommandLine();
  // The same for a given command line (the process's, or a test's).
  int ParseLobbyCommandLine(const char* commandLine);
  int ConnectServer();
  int StartCommThread();
  void StopCommThread();
  void ShowWaitBarText(const char* text, int show);
  int ShowWaitBarTextFor(const char* text, int seconds);
  int TimedMessageBox(const std::string& text, const char* ok, const char* cancel, int* seconds, int style);
  void Disconnect();
  // Sends WM_CHAT_APPEND with the markup line to the chat pane, when there is one.
  void AppendChat(const std::string& markupLine);
  // Opens an http or https address in the default browser on a thread of its own, the wait
  // bar naming it meanwhile; 0 (and a log line) for any other address.
  int OpenUrl(const std::string& address);
  // The frame's WM_BROWSER_DONE: frees a block this application handed out (only those)
  // and hides the wait bar.
  void OnBrowserDone(WPARAM block);
  // The seam through which programs and the browser are started (tests replace it).
  void SetLauncher(ExternalLauncher* launcher) { launcher_ = launcher; }
  HWND WaitBarWindow() const;

  // Lobby link.
  int StoreTableEntry(const void* payload, size_t size);
  int RegisterGameWindow(HWND window);
  void NotifyLobbyClosed(int32_t value);
  HWND GetLobbyWnd() const;
  const Key128& LobbyKey() const { return lobbyKey_; }

  // Getters.
  const std::string& GetAppName() const { return name_; }
  int GetVersionMajor() const override { return versionMajor_; }
  int GetVersionMinor() const override { return versionMinor_; }
  const std::string& GetServerHost() const { return line_.serverHost; }
  int GetServerPort() const { return line_.port; }
  int GetGameId() const { return line_.gameId; }
  int GetUserId() const { return line_.userId; }
  int GetLobbyField2() const { return line_.lobbyNumber; }
  int GetTableNo() const { return line_.table; }
  int GetChair() const { return line_.chair; }
  int IsLookOn() const override { return line_.lookOn; }
  int IsGameResumed() const { return resumed_; }
  void SetGameResumed(int resumed) override { resumed_ = resumed; }
  const std::string& GetTitleText() const { return line_.title; }
  int IsSmallScreen() const { return smallScreen_; }
  void SetDropped(int dropped) { dropped_ = dropped; }
  int GetRequiredMajor() const { return requiredMajor_; }
  LobbyData& Lobby() override { return lobby_; }
  // Running without a game server: never in the programs; a test program may set it.
  int IsNoServerMode() const { return noServer_; }
  void SetNoServerMode(int on) { noServer_ = on; }
  // Set when the chat pane could not be made and a stand-in took its place: the frame then
  // answers no chat view.
  int IsChatFallback() const { return chatFallback_; }
  void SetChatFallback(int on) { chatFallback_ = on; }
  const LobbyCommandLine& CommandLine() const { return line_; }
  void AddNoticeWatcher(INoticeWatcher* watcher) { noticeWatchers_.push_back(watcher); }
  const std::vector<INoticeWatcher*>& NoticeWatchers() const { return noticeWatchers_; }
  CGameFrameWnd* MainFrame() const;

  // Paths.
  std::string GetExeDir() const;
  std::string GetTempDir() const;
  std::string GetIniPath() const;
  std::string GetLobbyDir() const;
  std::string GetGameHallIniPath() const;
  std::string GetUserDatPath() const;
  std::string GetPortraitDir() const;
  std::string GetSkinPath() const;
  std::string GetRulesUrl() const;
  std::string GetSkinsPageUrl() const;
  std::string GetAdvertUrl() const;

  // Seat portraits: image i of both lists (32x32 and 16x16) belongs to chair i.
  void BuildPortraitLists();
  HIMAGELIST GetPortraitList() const { return portraits_; }
  HIMAGELIST GetSmallPortraitList() const { return smallPortraits_; }
  // The voice folders under "<exe dir>Sound\": names beginning with '0' and with '1'.
  void ListVoiceFolders(std::vector<std::string>* first, std::vector<std::string>* second) const;

  // IConnectionOwner.
  RequestContext RequestSource() override;

  // INotifyHost: the handlers reach the frame, the panes and the lobby through these.
  int OwnUserId() override { return line_.userId; }
  void Log(const std::string& line) override;
  int RefreshUsers(const uint8_t* payload, size_t length) override;
  void RemoveUser(UserRecord* record) override;
  void ChatLine(const uint8_t* body) override;
  void PlayerCalled(const uint8_t* body) override;
  void WatcherLeftChat(const UserRecord& record) override;
  void PostLobbyNotify(int32_t value) override;
  void StopGame() override;
  void AnnounceAndClose(const std::string& text) override;

 protected:
  void ReadKeys();
  // Binds the skin library beside the program and loads the current skin.
  void LoadSkin();

 private:
  std::string name_;
  int defaultPort_;
  int versionMajor_, versionMinor_;
  int smallScreen_ = 0;
  int requiredMajor_ = 0, requiredMinor_ = 0;
  int dropped_ = 0;
  int resumed_ = 0;
  int noServer_ = 0;
  int chatFallback_ = 0;
  bool socketsStarted_ = false;
  LobbyCommandLine line_;
  LobbyData lobby_;
  std::string machineId_;
  Key128 lobbyKey_{};
  std::unique_ptr<CGameCommThread> commThread_;
  // The socket's events on their way to the frame, through the communication thread's wake-up.
  std::shared_ptr<CKrnEventQueue> netEvents_ = std::make_shared<CKrnEventQueue>();
  WindowsSkinFiles skinFiles_;
  SkinLibraryDll skinLibrary_;
  IconSkinMenuPresenter skinMenu_;
  ShellLauncher shellLauncher_;
  ExternalLauncher* launcher_ = &shellLauncher_;
  std::set<BrowserRequest*> browserBlocks_;
  HIMAGELIST portraits_ = nullptr, smallPortraits_ = nullptr;
  std::vector<INoticeWatcher*> noticeWatchers_;
};

// The process's application.
CGameApp* GetApp();
