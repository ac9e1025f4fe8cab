// The framework's application: the player and table from the lobby's command line, the
// lobby's table data, the start-up that connects to the game server, the lobby link's
// outgoing half and the paths other parts use. The mahjong and variant layers derive from
// it and supply the member objects through the virtual getters.
#pragma once
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h

#include <memory>
#include <string>

#include "framework/game_connection.h"
#include "framework/game_protocol.h"
#include "framework/lobby_command_line.h"
#include "framework/lobby_data.h"
#include "framework/notify_dispatcher.h"
#include "platform/application.h"

class CGameCommThread;
class CGameFrameWnd;

class CGameApp : public ui::Application, public IConnectionOwner, public INotifyHost {
 public:
  CGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor);
  ~CGameApp() override;

  virtual int IsGameInProgress();
  virtual CNotifyDispatcher* GetDispatcher() { return nullptr; }
  virtual CGameConnection* GetConnection() { return nullptr; }
  virtual int IsQuickCatch() { return 0; }
  uint8_t* GetTableStateBuffer() override { return nullptr; }
  virtual void PlaySoundRes(int id, int flags) override {}
  virtual int IsSilent() { return 0; }
  virtual void StartLobby();
  virtual int LeaveTable();

  bool InitInstance() override;
  int ExitInstance() override;

  int ParseLobbyCommandLine();
  int ConnectServer();
  int StartCommThread();
  void StopCommThread();
  void ShowWaitBarText(const char* text, int show);
  int ShowWaitBarTextFor(const char* text, int seconds);
  int TimedMessageBox(const std::string& text, const char* ok, const char* cancel, int* seconds, int style);
  void Disconnect();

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
  const LobbyCommandLine& CommandLine() const { return line_; }
  CGameFrameWnd* MainFrame() const;

  // Paths.
  std::string GetExeDir() const;
  std::string GetTempDir() const;
  std::string GetIniPath() const;
  std::string GetLobbyDir() const;
  std::string GetGameHallIniPath() const;
  std::string GetUserDatPath() const;
  std::string GetPortraitDir() const;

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

 private:
  std::string name_;
  int defaultPort_;
  int versionMajor_, versionMinor_;
  int smallScreen_ = 0;
  int requiredMajor_ = 0, requiredMinor_ = 0;
  int dropped_ = 0;
  int resumed_ = 0;
  bool socketsStarted_ = false;
  LobbyCommandLine line_;
  LobbyData lobby_;
  std::string machineId_;
  Key128 lobbyKey_{};
  std::unique_ptr<CGameCommThread> commThread_;
};

// The process's application.
CGameApp* GetApp();
