/*
 * The mahjong room's panes extend the framework's chat and player-list panes. The chat pane builds
 * table lines from the game options or the lobby and pushes each one to its own window as
 * WM_CHAT_APPEND. The player list's item 1906 toggles a watcher's permission to see my tiles. The
 * menu command sends WM_WATCH_PERMIT, which this pane's WindowProc handles. That handler sends the
 * answer over the mahjong connection, records the permission and then writes the answer line into
 * the program's chat pane.
 */
#include "mahjong/shell/mj_room_panes.h"

#include <cstring>

#include "framework/messages.h"
#include "mahjong/protocol/mj_chat_lines.h"
#include "mahjong/shell/mj_game_app.h"
#include "mahjong/protocol/mj_game_connection.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/shell/mj_pane_rules.h"
#include "net/win/message_pointers.h"
#include "resources/mj_frame_ids.h"
#include "resources/panes_chat_ids.h"
#include "resources/panes_lists_ids.h"

namespace {

// Returns null when the running application is not the mahjong one, so every caller checks it
// before reaching the options or the connection.
CMJGameApp* MahjongApp() { return dynamic_cast<CMJGameApp*>(GetApp()); }

}  // namespace

// ---- Chat pane ----------------------------------------------------------------------------
CMJGameChatView::CMJGameChatView(IChatHost* host)
    : CGameChatView(host ? host : &appHost_, IDD_CHAT_VIEW, IDC_CHAT_TEXT) {}

void CMJGameChatView::OnInitialUpdate() {
  CGameChatView::OnInitialUpdate();
  SetFaceButtonIcon(IDI_FACE_BUTTON);
}

void CMJGameChatView::Append(const std::string& line) {
  if (!line.empty() && hwnd_) SendWithPointer(hwnd_, WM_CHAT_APPEND, line.c_str());
}

void CMJGameChatView::AddGameSettingsLine() {
  CMJGameApp* app = MahjongApp();
  if (CMJGameOptions* options = app ? app->GetOptions() : nullptr) Append(options->FormatStakeLine());
}

void CMJGameChatView::AddRoundSummaryLine(const uint8_t*) {
  CMJGameApp* app = MahjongApp();
  if (CMJGameOptions* options = app ? app->GetOptions() : nullptr) Append(options->FormatRoundSummary());
}

void CMJGameChatView::AddPlayerStartedLine(const uint8_t* identity) {
  Append(PlayerStartedLine(GetApp().Lobby(), identity));
}

void CMJGameChatView::AddWatchPermissionLine(const uint8_t* answer) {
  Append(WatchPermissionLine(GetApp().Lobby(), answer));
}

LRESULT CMJGameChatView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_TABLE_ENTERED) return CGameChatView::WindowProc(msg, w, l);
  CGameChatView::WindowProc(msg, w, l);  // the framework's welcome line
  CMJGameApp* app = MahjongApp();
  // Entering a table mid-hand also shows the current stake line, which otherwise appears at each
  // game start.
  if (CMJGameOptions* options = app ? app->GetOptions() : nullptr) {
    Append(options->FormatWelcomeBanner());
    if (options->IsGameRunning()) AddGameSettingsLine();
  }
  return 0;
}

// ---- Fallback chat pane -----------------------------------------------------------------------
CMJChatView2::CMJChatView2(PaneHost* host) : CGameFormView(IDD_MJ_CHAT_FALLBACK, host) {}

bool CMJChatView2::OnEraseBackground(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // The pane draws itself as a plain white fill, and true reports the background as erased.
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return true;
}

// ---- Player list ---------------------------------------------------------------------------------
CMJGamePlayerView::CMJGamePlayerView(PaneHost* host) : CGamePlayerView(IDD_PLAYER_LIST, host) {}

void CMJGamePlayerView::PrepareContextMenu(CIconMenu* menu, int) {
  PaneHost& app = GetApp();
  const int user = MenuUser();
  const int selected = List().FindItemByData(user);
  // The name comes from the list's first column; a user who is no longer in the list gets an empty
  // name.
  const std::string name = selected >= 0 ? List().ItemText(selected, 0) : std::string();
  const WatchMenuItem item =
      DecideWatchMenuItem(app.Lobby().IsWatcher(user) != 0, app.IsLookOn() != 0, app.Lobby().GetUserChair(user),
                          app.OwnChair(), IsWatchPermitted(user) != 0, name);
  if (!item.text.empty()) menu->SetItemText(kLetWatchItem, item.text.c_str(), MF_BYCOMMAND);
  EnableMenuItem(menu->Handle(), kLetWatchItem, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

bool CMJGamePlayerView::OnCommand(int id, int code, HWND control) {
  if (id != kLetWatchItem) return CGamePlayerView::OnCommand(id, code, control);
  const int user = MenuUser();
  if (List().FindItemByData(user) >= 0)
    Send(panes::WM_WATCH_PERMIT, static_cast<WPARAM>(user), IsWatchPermitted(user) ? 0 : 1);
  return true;
}

LRESULT CMJGamePlayerView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == panes::WM_WATCH_PERMIT) {
    // lParam is normalised to 0 or 1 before the answer goes out.
    OnWatchPermit(static_cast<int>(w), l ? 1 : 0);
    return 0;
  }
  return CGamePlayerView::WindowProc(msg, w, l);
}

int CMJGamePlayerView::SendWatchAnswer(int askerId, int allow) {
  CMJGameApp* app = MahjongApp();
  // Returns 0 without the mahjong app, or when the connection is of another type.
  auto* connection = app ? dynamic_cast<CMJGameConnection*>(app->GetConnection()) : nullptr;
  return connection ? connection->AnswerWatchCards(askerId, allow) : 0;
}

void CMJGamePlayerView::OnWatchPermit(int askerId, int allow) {
  // The local permission and the chat line follow only a sent answer, so a failed send leaves the
  // list's state unchanged.
  if (!SendWatchAnswer(askerId, allow)) return;
  PermitWatcher(askerId, allow != 0);
  PaneHost& app = GetApp();
  // The same body that AddWatchPermissionLine formats, with me as the one who answered and with
  // the asker and the decision as sent.
  WatchAnswerBody answer{};
  answer.id.nUserId = app.OwnUserId();
  answer.id.nLobby = app.LobbyNumber();
  answer.id.nTable = app.TableNo();
  answer.id.nChair = app.OwnChair();
  answer.nAsker = askerId;
  answer.nAllow = allow;
  // The chat pane's AddWatchPermissionLine, for whichever chat pane the program has.
  if (HWND chat = app.ChatPane())
    SendWithPointer(chat, WM_CHAT_APPEND,
                    WatchPermissionLine(app.Lobby(), reinterpret_cast<const uint8_t*>(&answer)).c_str());
}
