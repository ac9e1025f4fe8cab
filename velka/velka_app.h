// velka's application: the program's name, default port and version 1.0, the member
// objects (skin manager, connection, dispatcher, options, scene, seat plates), the three
// table options of the settings file, the main frame and the two dialogs. dorna's
// application is this class with dorna's options and scene.
#pragma once
#include <memory>

#include "engine/resources/resource_image_source.h"
#include "framework/wait_cursor.h"
#include "mahjong/shell/mj_game_app.h"
#include "mahjong/scene/scene_base.h"
#include "velka/game_set_options.h"
#include "velka/velka_members.h"
#include "velka/velka_options.h"
#include "velka/velka_seat_plates.h"

class CPlayerDetailsDlg;

class CVelkaApp : public CMJGameApp {
 public:
  CVelkaApp();
  ~CVelkaApp() override;

  // The options, the chair count, the scene, the mahjong start-up, the main window.
  bool InitInstance() override;
  // The options written back, then the mahjong clean-up.
  int ExitInstance() override;

  CNotifyDispatcher* GetDispatcher() override { return &m_Dispatcher; }
  CSkinManager* GetSkinManager() override { return &m_SkinManager; }
  CGameConnection* GetConnection() override { return &m_Connection; }
  CMJGameConnection* GetMJConnection() { return &m_Connection; }
  int IsQuickCatch() override { return m_Set.IsQuickCatch(); }
  uint8_t* GetTableStateBuffer() override;
  int IsSilent() override { return m_Set.m_nSilence; }
  IMJTableScene* GetScene() override { return m_Scene.get(); }
  CSeatPlates* GetSeatModel() override { return &m_SeatPlates; }
  CMJGameOptions* GetOptions() override { return m_Options.get(); }
  void ShowPlayerDetails(const UserRecord& record) override;
  int IsRejectKanPaiAsk() override { return m_Set.m_nRejectKanPaiAsk; }
  void ShowOptionsDialog() override;

  // What the scene asks of the application.
  MJSceneHost& GetSceneHost() { return m_SceneHost; }
  // The engine scene, null until the start-up made it.
  CMJSceneBase* GetVariantScene() { return m_Scene.get(); }
  CVelkaSeatPlates& VelkaSeatPlates() { return m_SeatPlates; }
  GameSetOptions& GameSet() { return m_Set; }
  WinIniFile& Ini() { return m_Ini; }
  CPlayerDetailsDlg* DetailsDialog() { return m_pDetailsDlg.get(); }
  // Reads the three options from the settings file.
  void ReadGameSet();

 protected:
  // dorna's application: its name, port and options.
  CVelkaApp(const char* name, int port, std::unique_ptr<CMJGameOptions> options);
  // The variant's scene on the engine's GDI buffers and the resource manager's images.
  virtual std::unique_ptr<CMJSceneBase> NewScene();
  using SceneFactory = CMJSceneBase* (*)(MJSceneHost&, std::unique_ptr<engine::Canvas>,
                                         std::unique_ptr<engine::FrameBuffers>);
  std::unique_ptr<CMJSceneBase> MakeScene(SceneFactory factory);
  std::unique_ptr<CMJGameFrameWnd> NewMainFrame() override;

 private:
  // What the table scene reaches of the application.
  class SceneHost : public MJSceneHost {
   public:
    explicit SceneHost(CVelkaApp& app) : app_(app) {}
    int GetChair() override { return app_.CGameApp::GetChair(); }
    int IsLookOn() override { return app_.CGameApp::IsLookOn(); }
    int IsSmallScreen() override { return app_.IsSmallScreen(); }
    CMJGameOptions* GetOptions() override { return app_.GetOptions(); }
    CSeatPlates* GetSeatPlates() override { return app_.GetSeatModel(); }
    void Log(const std::string& line) override { app_.Log(line); }
    void PlaySoundRes(int resource, int flags) override { app_.PlaySoundRes(resource, flags); }
    void PlaySoundFile(const std::string& path) override;
    std::string ReadIniString(const char* section, const char* key, const char* fallback) override;
    void WriteIniString(const char* section, const char* key, const std::string& value) override;
    void* CreateSceneFont(int escapement, int clipByAngle) override;
    void DeleteSceneFont(void* font) override;
    void SendPlayerPresence(int present) override;
    // The table view's timers: the turn clock and the scene's one-shot timers.
    uint32_t StartClockTimer() override;
    uint32_t GetClockTimer() override;
    int IsGameInProgress() override { return app_.IsGameInProgress(); }
    int IsNoServerMode() override { return app_.IsNoServerMode(); }
    uint32_t SetViewTimer(uint32_t id, uint32_t ms) override;
    void KillViewTimer(uint32_t id) override;
    int IsSilent() override { return app_.IsSilent(); }
    // Requests through the connection.
    int SendIdleDrop() override;
    CMJRequestSenders* GetSenders() override { return Connection(); }
    int SendStart(std::string* failure) override;
    int AskWatchCards() override;
    void OnPlayerStarted(const uint8_t* payload, size_t size) override;
    // The own identity and the seats of the lobby's table data.
    void WriteOwnIdentity(IdentityBlock* block) override;
    std::string GetMachineId() override { return app_.RequestSource().machineId; }
    int GetOwnUserId() override { return app_.GetUserId(); }
    int GetSeatUserId(int chair) override { return app_.Lobby().GetSeatUserId(chair); }
    std::string GetSeatUserName(int chair) override { return app_.Lobby().GetSeatUserName(chair); }
    std::string GetSeatDisplayName(int chair) override { return app_.Lobby().GetSeatDisplayName(chair); }
    int GetUserChair(int userId) override { return app_.Lobby().GetUserChair(userId); }
    // The windows.
    void SetWaitCursor(int on) override;
    int HasTableWindow() override;
    int IsGameResumed() override { return app_.IsGameResumed(); }
    int HasMainWindow() override { return app_.HasMainWindow(); }
    void ShowFailureAndClose(const std::string& text) override;
    void AppendChat(const std::string& text) override { app_.AppendChat(text); }
    int TakeTableScreenshot(std::string* path) override;
    bool GetCursorInView(int* x, int* y) override;
    void ReleaseMouseCapture() override { ReleaseCapture(); }
    void UpdateRanking(const int64_t* changes4) override;
    int GetDialect() override { return app_.m_SeatPlates.GetDialect(); }
    void SetDialect(int dialect) override { app_.m_SeatPlates.SetDialect(dialect); }

   private:
    // The application's connection, null when it has none of the mahjong kind.
    CMJGameConnection* Connection() { return dynamic_cast<CMJGameConnection*>(app_.GetConnection()); }
    HWND TableWindow();

    CVelkaApp& app_;
    std::unique_ptr<WaitCursor> wait_;  // while a move waits for its reply
  };

  GameSetOptions m_Set;
  WinIniFile m_Ini;
  CVelkaSkinManager m_SkinManager;
  CVelkaGameConnection m_Connection{this, this};
  CVelkaNotifyDispatcher m_Dispatcher{this, this};
  std::unique_ptr<CMJGameOptions> m_Options;
  SceneHost m_SceneHost{*this};
  engine::ResourceImageSource m_Images;
  std::unique_ptr<CMJSceneBase> m_Scene;
  CVelkaSeatPlatesHost m_PlatesHost{*this};
  CVelkaSeatPlates m_SeatPlates{&m_PlatesHost, &m_Ini};
  // Made at its first use; its window is owned by the main window and goes with it.
  std::unique_ptr<CPlayerDetailsDlg> m_pDetailsDlg;
};

// The variant scenes, each made by one function of its own.
namespace velka {
// The caller owns the scene.
CMJSceneBase* NewVariantScene(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                              std::unique_ptr<engine::FrameBuffers> buffers);
}  // namespace velka
