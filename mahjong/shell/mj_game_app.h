// The mahjong layer of the application: the view mode, the sound switch, the main window,
// the resume sequence after a mahjong request failed on the link, and the seams that the
// dispatcher, the options and the connection reach the program through. The member
// objects (scene, seat plates, options, connection, dispatcher, skin manager) belong to the
// variant's application, which answers the accessors; here they answer 0 and every caller
// tests them.
#pragma once
#include "framework/game_app.h"
#include "framework/game_doc.h"
#include "mahjong/protocol/mj_game_connection.h"
#include "mahjong/shell/mj_game_frame.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_notify_host.h"
#include "mahjong/protocol/mj_table_scene.h"
#include "mahjong/protocol/resume_sequence.h"

#include <memory>

class CMJGameApp : public CGameApp,
                   public IMJNotifyHost,
                   public IMJOptionsHost,
                   public IMJConnectionHost,
                   public IResumeHost {
 public:
  CMJGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor);
  ~CMJGameApp() override;

  // The variant's members; 0 here.
  virtual IMJTableScene* GetScene() { return nullptr; }
  virtual CSeatPlates* GetSeatModel() { return nullptr; }
  virtual CMJGameOptions* GetOptions() { return nullptr; }
  void ResumeAfterReconnect() override;
  // Creates, registers and shows the main window; 0 when it cannot be created.
  virtual int CreateMainWindow();
  virtual void ShowPlayerDetails(const UserRecord&) {}
  int IsRejectKanPaiAsk() override { return 0; }
  virtual void ShowOptionsDialog() {}
  // Each writes into the seat plates, the scene and the options, those that exist.
  virtual void SetChairCount(int count);
  virtual void SetLayoutWord2(int value);
  virtual void SetLayoutWord3(int value);
  // Into the seat plates, the options and the application.
  virtual void SetViewMode(int mode);
  int GetViewMode() const { return viewMode_; }

  // The view mode of the scene (2 while there is none), then the framework's start-up.
  bool InitInstance() override;
  int ExitInstance() override;
  void PlaySoundRes(int id, int flags) override;
  void Log(const std::string& line) override { CGameApp::Log(line); }

  // IMJNotifyHost
  IMJSceneEvents* Scene() override { return GetScene(); }
  CMJGameOptions* Options() override { return GetOptions(); }
  CSeatPlates* SeatPlates() override { return GetSeatModel(); }
  void ChatPlayerStarted(const uint8_t* identity) override;
  void ChatGameSettings() override;
  void ChatRoundSummary(const uint8_t* result) override;
  void ChatWatchPermission(const uint8_t* answer) override;
  void ApplyHandResult(const uint8_t* result, size_t length) override;
  void ShowCardViewRequest(int askerId) override;
  void TableViewGameStopped() override;
  void TableViewRestartClock() override;
  void TableViewResetForNextHand() override;
  void DroppedForIdling() override;
  void AnnounceQuit(const std::string& text) override;

  // IMJOptionsHost
  int ScreenWidth() override;
  int ScreenHeight() override;
  int IsSmallScreen() override { return CGameApp::IsSmallScreen(); }
  std::string SeatDisplayName(int chair) override { return Lobby().GetSeatDisplayName(chair); }
  std::string SeatUserName(int chair) override { return Lobby().GetSeatUserName(chair); }

  // IMJConnectionHost
  IGameJournal* GetJournal() override { return GetScene(); }

  // IResumeHost
  int IsStandalone() override { return IsNoServerMode(); }
  int IsLinkLost() override;
  int RequestTableState() override;
  void Sleep(int milliseconds) override;
  void RebuildTable() override;
  int HasMainWindow() override;
  void TimedBox(const std::string& text) override;
  void Disconnect() override { CGameApp::Disconnect(); }
  void PostCloseToMainWindow() override;

 protected:
  virtual std::unique_ptr<CMJGameFrameWnd> NewMainFrame() { return std::make_unique<CMJGameFrameWnd>(); }
  CGameTableView* TableView();
  HWND MainWindowHandle();

 private:
  int viewMode_ = 1;
  CResumeSequence resume_;
  std::unique_ptr<ui::SingleDocTemplate> template_;
};
