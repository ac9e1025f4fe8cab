/*
 * Answers every PaneHost question by forwarding it to GetApp(). The main window and the chat pane
 * are null while the application has no main frame, and CallPlayer gives 0 while there is no
 * connection. CurrentPaneHost picks the host the panes use: the one given to SetPaneHost, or else
 * the application's.
 */
#include "framework/panes/pane_host.h"

#include "framework/game_app.h"
#include "framework/game_frame.h"

namespace {

// The running program's answers.
class ApplicationPaneHost : public PaneHost {
 public:
  LobbyData& Lobby() override { return GetApp()->Lobby(); }
  int OwnUserId() override { return GetApp()->GetUserId(); }
  int OwnChair() override { return GetApp()->GetChair(); }
  int IsLookOn() override { return GetApp()->IsLookOn(); }
  int LobbyNumber() override { return GetApp()->GetLobbyField2(); }
  int TableNo() override { return GetApp()->GetTableNo(); }
  HWND LobbyWindow() override { return GetApp()->GetLobbyWnd(); }
  HWND MainWindow() override {
    CGameFrameWnd* frame = GetApp()->MainFrame();
    return frame ? frame->Handle() : nullptr;
  }
  HWND ChatPane() override {
    CGameFrameWnd* frame = GetApp()->MainFrame();
    return frame ? frame->GetChatView() : nullptr;
  }
  // The application keeps no portrait lists yet: rows and menus go without pictures.
  HIMAGELIST PortraitList() override { return nullptr; }
  std::string UserDatPath() override { return GetApp()->GetUserDatPath(); }
  std::string PortraitDir() override { return GetApp()->GetPortraitDir(); }
  int CallPlayer(int userId) override {
    CGameConnection* connection = GetApp()->GetConnection();
    return connection ? connection->CallPlayer(userId) : 0;
  }
  void PlayerCalled(const uint8_t* record) override { GetApp()->PlayerCalled(record); }
  // Returns the same color as the PaneHost default.
  COLORREF TableBackground() override { return RGB(0, 96, 48); }
};

// Not owned: a host given to SetPaneHost must outlive its use, until it is reset with null.
PaneHost* g_host = nullptr;

}  // namespace

PaneHost& AppPaneHost() {
  // A function-local static, built on the first call and shared by every later caller.
  static ApplicationPaneHost host;
  return host;
}

void SetPaneHost(PaneHost* host) { g_host = host; }

// A null g_host means no replacement is set, so the application's host answers.
PaneHost& CurrentPaneHost() { return g_host ? *g_host : AppPaneHost(); }
