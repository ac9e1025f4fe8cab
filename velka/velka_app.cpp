/*
 * Runs the velka application. Start-up reads the three table options from the settings file, makes
 * the scene once, sets four chairs, then runs the mahjong start-up and creates the main window;
 * exit writes the options back before the mahjong clean-up. The scene is built from a factory on
 * GDI buffers and the resource images. Two dialogs show a player's details beside the panes and
 * edit the three options.
 */
#include "velka/velka_app.h"

#include <algorithm>
#include <cstring>

#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "engine/resources/resource_manager.h"
#include "mahjong/protocol/mj_messages.h"
#include "velka/game_options_dlg.h"
#include "velka/main_frame.h"
#include "velka/player_details_dlg.h"

namespace {
constexpr int kDetailsGap = 5;  // between the card's right edge and the player list
}  // namespace

// velka's name, port 22386 and its own options object.
CVelkaApp::CVelkaApp() : CVelkaApp("velka", 22386, std::make_unique<CVelkaGameOptions>()) {}

CVelkaApp::CVelkaApp(const char* name, int port, std::unique_ptr<CMJGameOptions> options)
    : CMJGameApp(name, port, 1, 0), m_Options(std::move(options)), m_Images(engine::GetResourceManager()) {
  // The options reach the application through this host pointer.
  m_Options->SetHost(this);
}

CVelkaApp::~CVelkaApp() = default;

uint8_t* CVelkaApp::GetTableStateBuffer() { return reinterpret_cast<uint8_t*>(m_Options->GetTableState()); }

void CVelkaApp::ReadGameSet() {
  m_Ini.SetPath(GetIniPath());
  m_Set.Read(m_Ini);
}

bool CVelkaApp::InitInstance() {
  ReadGameSet();
  // An existing scene is kept, so a repeated start-up makes no second one.
  if (!m_Scene) m_Scene = NewScene();
  // The chair count is set before the mahjong start-up runs.
  SetChairCount(4);
  if (!CMJGameApp::InitInstance()) return false;
  return CreateMainWindow() != 0;
}

int CVelkaApp::ExitInstance() {
  // The path is set again so the write goes to the same file the read used.
  m_Ini.SetPath(GetIniPath());
  m_Set.Write(m_Ini);
  return CMJGameApp::ExitInstance();
}

std::unique_ptr<CMJSceneBase> CVelkaApp::NewScene() { return MakeScene(&velka::NewVariantScene); }

// The factory returns a raw pointer; wrapping it here makes the application its owner.
std::unique_ptr<CMJSceneBase> CVelkaApp::MakeScene(SceneFactory factory) {
  auto canvas = engine::CZovuVozi::MakeCanvas(&m_Images, std::make_unique<engine::GdiBackBuffer>());
  return std::unique_ptr<CMJSceneBase>(
      factory(m_SceneHost, std::move(canvas), std::make_unique<engine::GdiFrameBuffers>()));
}

std::unique_ptr<CMJGameFrameWnd> CVelkaApp::NewMainFrame() { return std::make_unique<CMainFrame>(); }

void CVelkaApp::ShowPlayerDetails(const UserRecord& given) {
  // Copied so the watched name can be filled in without changing the caller's record.
  UserRecord record = given;
  if (record.lookOn) {
    const std::string watched = Lobby().GetSeatUserName(record.chair);
    // The name is cut to the buffer less one byte and always terminated. For a 32-byte buffer and
    // a 40-character name, 31 bytes are copied.
    const size_t n = std::min(watched.size(), sizeof record.watchedName - 1);
    std::memcpy(record.watchedName, watched.data(), n);
    record.watchedName[n] = '\0';
  }
  CGameFrameWnd* frame = MainFrame();
  // A new dialog is made when none exists yet or when its window has been destroyed. If creation
  // fails, the next call tries again.
  if (!m_pDetailsDlg || !IsWindow(m_pDetailsDlg->Handle())) {
    m_pDetailsDlg = std::make_unique<CPlayerDetailsDlg>();
    if (!m_pDetailsDlg->CreateModeless(frame ? frame->Handle() : nullptr)) return;
  }
  const HWND card = m_pDetailsDlg->Handle();
  // Left of the player list, level with the table pane; at (0, 0) without the panes.
  RECT cardRect{}, list{}, table{};
  GetWindowRect(card, &cardRect);
  const HWND playerPane = frame ? frame->GetPlayerView() : nullptr;
  const HWND tablePane = frame && frame->GetTableView() ? frame->GetTableView()->Handle() : nullptr;
  int x = 0, y = 0;
  if (playerPane && tablePane && GetWindowRect(playerPane, &list) && GetWindowRect(tablePane, &table)) {
    // The card's right edge sits kDetailsGap left of the list. With list.left 800 and a card 300
    // wide, x is 495.
    x = list.left - (cardRect.right - cardRect.left) - kDetailsGap;
    y = table.top;
  }
  // SWP_NOSIZE keeps the card's own size; only the position and z-order change.
  SetWindowPos(card, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  m_pDetailsDlg->Fill(record);
  // Redrawn after filling and before showing, so the new record appears at once.
  RedrawWindow(card, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ShowWindow(card, SW_SHOW);
}

void CVelkaApp::ShowOptionsDialog() {
  CGameOptionsDlg dialog;
  dialog.m_nSilence = m_Set.m_nSilence;
  dialog.m_nRejectKanPaiAsk = m_Set.m_nRejectKanPaiAsk;
  dialog.m_nQuickCatch = m_Set.m_nQuickCatch;
  CGameFrameWnd* frame = MainFrame();
  // Only OK copies the values back; the settings file is written at exit.
  if (dialog.DoModal(frame ? frame->Handle() : nullptr) != IDOK) return;
  m_Set.m_nSilence = dialog.m_nSilence;
  m_Set.m_nRejectKanPaiAsk = dialog.m_nRejectKanPaiAsk;
  m_Set.m_nQuickCatch = dialog.m_nQuickCatch;
}
