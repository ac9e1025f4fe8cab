// The mahjong layer's application and main frame, as far as the framework needs them to
// start a program: the member objects (connection, dispatcher, table state), the main
// window, and the frame that passes the table-entered message on to its panes. The table
// scene, the splitter with its panes and the mahjong protocol come with the full layer.
#pragma once
#include "framework/game_app.h"
#include "framework/game_doc.h"
#include "framework/game_frame.h"

#include <array>
#include <memory>

class CMJGameFrameWnd : public CGameFrameWnd {
 public:
  ~CMJGameFrameWnd() override;
  CGameTableView* GetTableView() override { return &tableView_; }
  // The frame lays out its own panes; the template's view is not made.
  bool OnCreateClient(const ui::CreateContext& context) override;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  // WM_TABLE_ENTERED: to the chat pane (when there is one), the player list and the table pane.
  virtual void OnTableEntered();

 private:
  CGameTableView tableView_;
};

class CMJGameApp : public CGameApp {
 public:
  CMJGameApp(const char* name, int defaultPort, int versionMajor, int versionMinor);
  ~CMJGameApp() override;

  bool InitInstance() override;
  // Creates, registers and shows the main window; 0 when it cannot be created.
  virtual int CreateMainWindow();
  virtual void ShowPlayerDetails(const UserRecord&) {}
  void SetViewMode(int mode) { viewMode_ = mode; }
  int GetViewMode() const { return viewMode_; }

  CGameConnection* GetConnection() override { return &connection_; }
  CNotifyDispatcher* GetDispatcher() override { return &dispatcher_; }
  CSkinManager* GetSkinManager() override { return &skinManager_; }
  uint8_t* GetTableStateBuffer() override { return tableState_.data(); }
  void PlaySoundRes(int id, int flags) override;

 protected:
  virtual std::unique_ptr<CMJGameFrameWnd> NewMainFrame() { return std::make_unique<CMJGameFrameWnd>(); }

 private:
  int viewMode_ = 2;
  CGameConnection connection_;
  CNotifyDispatcher dispatcher_;
  CSkinManager skinManager_;
  std::array<uint8_t, kTableStateSize> tableState_{};
  std::unique_ptr<ui::SingleDocTemplate> template_;
};
