/*
 * Runs the main frame's message handling. WindowProc routes the framework's private messages.
 * Lobby WM_COPYDATA is kept only when the sender belongs to the lobby's process, then decrypted
 * and handled by kind. Network events wait in the pump and reach OnNetEvent in batches, where each
 * one goes to the application's dispatcher between the notice watchers' calls. Once the table data
 * arrives, WM_LOGIN_READY and then WM_ENTER_GAME enter the table. OnClose runs the leaving
 * sequence: confirm while a game runs, leave the table, tell the lobby and stop the communication
 * thread.
 */
#include "framework/game_frame.h"

#include <cstdio>
#include <cstring>

#include "framework/chat/chat_sink_win.h"
#include "framework/game_app.h"
#include "framework/lobby_cipher.h"
#include "framework/messages.h"
#include "framework/player_list_sink.h"
#include "framework/timed_msg_dlg.h"
#include "net/krn_log.h"
#include "net/krn_message.h"
#include "net/win/message_pointers.h"

// Compares the processes that own the two windows, not the windows themselves, so any window of
// the lobby's process passes.
int IsFromLobbyProcess(HWND sender, HWND lobbyWindow) {
  if (!sender) return 1;  // the lobby may name no sender
  if (!lobbyWindow || !IsWindow(sender) || !IsWindow(lobbyWindow)) return 0;
  DWORD senderProcess = 0, lobbyProcess = 0;
  GetWindowThreadProcessId(sender, &senderProcess);
  GetWindowThreadProcessId(lobbyWindow, &lobbyProcess);
  // Both ids start at 0, and a zero id never matches, so a lookup that yields no process counts as
  // outside the lobby.
  return senderProcess != 0 && senderProcess == lobbyProcess ? 1 : 0;
}

CGameFrameWnd::~CGameFrameWnd() { Destroy(); }

// Without an application object the fallback flag counts as unset, and the subclass's pane is
// returned.
HWND CGameFrameWnd::GetChatView() {
  const CGameApp* app = GetApp();
  return app && app->IsChatFallback() ? nullptr : ChatPane();
}

bool CGameFrameWnd::OnCreate(CREATESTRUCTA*) {
  if (CSkinManager* skins = GetApp()->GetSkinManager())
    if (skins->Library()) skins->Library()->PrepareMainWindow(Handle(), 128);
  // Each second the lobby timer checks that the lobby window still exists (see OnTimer).
  timers_[kLobbyTimer] = SetTimer(Handle(), kLobbyTimer, 1000, nullptr);
  netEvents_.SetWindow(Handle());
  return false;
}

void CGameFrameWnd::OnDestroy() {
  // Only timers whose id was recorded are killed, and each slot is cleared afterwards, so a second
  // pass does nothing.
  netEvents_.Stop();
  for (UINT_PTR id : {kLobbyTimer, kNoticeTimer, kUserLeftTimer, kSkinTimer})
    if (timers_[id]) KillTimer(Handle(), id), timers_[id] = 0;
}

bool CGameFrameWnd::OnTimer(UINT_PTR id) {
  CGameApp* app = GetApp();
  if (id == kLobbyTimer) {
    if (!IsWindow(app->GetLobbyWnd())) PostQuitMessage(0);  // the lobby is gone: so are we
    return true;
  }
  // The user-left timer is one-shot. It closes the window only if lobby events are still on;
  // StopLobbyEvents in the meantime keeps the window open.
  if (id == kUserLeftTimer) {
    KillTimer(Handle(), id);
    timers_[id] = 0;
    if (lobbyEvents_) Post(WM_CLOSE);
    return true;
  }
  if (id == kNoticeTimer) {
    StartNoticeDownload();
    return true;
  }
  if (id == kNetBatchTimer) {
    netEvents_.OnBatch();
    return true;
  }
  // The skin timer is one-shot and is set for 1 ms by OnSkinChange. The skin is therefore applied
  // from the message loop after the minimize requested there.
  if (id == kSkinTimer) {
    KillTimer(Handle(), id);
    timers_[id] = 0;
    ApplySkinChange();
    return true;
  }
  // Not one of the frame's timers: false leaves it to the caller.
  return false;
}

LRESULT CGameFrameWnd::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    // The lobby data is handled first, and the message then still goes to the default processing.
    case WM_COPYDATA:
      OnCopyData(reinterpret_cast<HWND>(w), reinterpret_cast<const COPYDATASTRUCT*>(l));
      return Default(msg, w, l);
    case WM_NET_EVENT:
      // wparam carries the transport header and lparam the message; both wait in the pump until
      // OnNetEvent reads and frees them.
      netEvents_.Queue(reinterpret_cast<KrnTransportHeader*>(w), reinterpret_cast<KrnMessage*>(l));
      return 0;
    case WM_NET_EVENTS_READY:
      if (CKrnEventQueue* queue = GetApp()->NetEventQueue()) netEvents_.TakeFrom(*queue);
      return 0;
    case WM_NET_BATCH:
      netEvents_.OnBatch();
      return 0;
    case WM_LOGIN_READY:
      OnLoginReady();
      return 0;
    case WM_ENTER_GAME:
      // OnEnterGame's 1 (entered) or 0 (closing) becomes the message result.
      return OnEnterGame();
    case WM_SKIN_MENU:
      OnSkinMenu(SkinMenuOffset(w, l));
      return 0;
    case WM_SKIN_CHANGE:
      OnSkinChange(static_cast<int>(w));
      return 0;
    case WM_NOTICE_READY:
      OnNoticeReady(reinterpret_cast<NoticeDownload*>(w));
      return 0;
    case WM_BROWSER_DONE:
      GetApp()->OnBrowserDone(w);
      return 0;
  }
  return ui::DocFrame::WindowProc(msg, w, l);
}

void CGameFrameWnd::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
  CGameApp* app = GetApp();
  // Kinds other than the four lobby records are dropped before any sender check or decryption.
  const int kind = static_cast<int>(data->dwData);
  if (kind != CD_TABLE_ENTRY && kind != CD_WATCHER_JOINED && kind != CD_USER_LEFT && kind != CD_PLAYER_DETAILS) return;
  if (!IsFromLobbyProcess(sender, app->GetLobbyWnd())) {
    KrnLogWrite("lobby data of kind %d from a window outside the lobby ignored", kind);
    return;
  }
  if (!data->lpData || data->cbData == 0) return;
  // The bytes are decrypted with the application's lobby key, and only the plain copy is handled.
  std::vector<uint8_t> plain = DecryptLobbyPayload(app->LobbyKey(), data->lpData, data->cbData);
  OnLobbyPayload(kind, plain.data(), plain.size());
}

void CGameFrameWnd::OnLobbyPayload(int kind, const uint8_t* payload, size_t size) {
  CGameApp* app = GetApp();
  switch (kind) {
    case CD_TABLE_ENTRY:
      if (app->StoreTableEntry(payload, size))
        Post(WM_LOGIN_READY);
      else
        KrnLogWrite("table data refused");
      return;
    case CD_WATCHER_JOINED: {
      // Shorter payloads are ignored. The bytes are copied into a local record so that
      // TerminateTexts can end its texts before anything reads them.
      if (size < sizeof(UserRecord)) return;
      UserRecord record;
      std::memcpy(&record, payload, sizeof record);
      TerminateTexts(&record);
      if (!app->Lobby().AddWatcher(record)) return;  // all watcher places taken
      if (IPlayerListSink* list = PlayerListOf(GetPlayerView())) list->OnUserJoined(record);
      if (IChatSink* chat = ChatSinkOf(GetChatView())) chat->OnWatcherJoined(record);
      return;
    }
    case CD_USER_LEFT: {
      if (size < sizeof(UserLeftNotice)) return;
      UserLeftNotice notice;
      std::memcpy(&notice, payload, sizeof notice);
      OnUserLeftData(notice);
      return;
    }
    case CD_PLAYER_DETAILS:
      if (size < sizeof(UserRecord)) return;
      UserRecord record;
      std::memcpy(&record, payload, sizeof record);
      TerminateTexts(&record);
      // The record is a local, so it exists only while this call runs.
      SendWithPointer(Handle(), WM_SHOW_PLAYER_DETAILS, &record);
      return;
  }
}

void CGameFrameWnd::OnUserLeftData(const UserLeftNotice& notice) {
  CGameApp* app = GetApp();
  // The notice counts only while lobby events are on, for this table, and when it names the same
  // lobby window as the command line; anything else is ignored.
  if (!lobbyEvents_ || notice.table != app->GetTableNo() || notice.lobbyWindow != app->CommandLine().lobbyWindow)
    return;
  // Only a player, not a watcher, tells the server that the user left.
  if (!app->IsLookOn() && app->GetConnection()) app->GetConnection()->LeaveTable(notice.userId, notice.chair);
  if (CGameTableView* view = GetTableView()) view->OnGameStopped();
  OnUserLeft(notice);
}

void CGameFrameWnd::OnUserLeft(const UserLeftNotice& notice) {
  const std::string text = GetApp()->Lobby().GetSeatDisplayName(notice.chair) + "已经退出,游戏结束。";
  GetApp()->ShowWaitBarTextFor(text.c_str(), 3);
  // The bar shows the text for 3 seconds, and the 3000 ms user-left timer then closes the window.
  timers_[kUserLeftTimer] = SetTimer(Handle(), kUserLeftTimer, 3000, nullptr);
}

void CGameFrameWnd::OnNetEvent(KrnTransportHeader* header, KrnMessage* message) {
  if (!IsTrackedNetEvent(header, message)) return;  // not posted by our socket: not ours to read or free
  CGameApp* app = GetApp();
  CGameConnection* connection = app->GetConnection();
  // Events of any other connection are freed unread.
  if (header && message && connection && header->nConnectionId == connection->GetConnectionId()) {
    // The notice code is the second word of the message header; codes 1 and 2 mean the connection
    // ended.
    const int code = KrnLoad32(message->header + 4);
    if (code == 1 || code == 2) {
      OnDisconnected();
    } else if (CNotifyDispatcher* dispatcher = app->GetDispatcher()) {
      // A negative length is passed on as 0.
      const size_t length = message->nLength > 0 ? size_t(message->nLength) : 0;
      // Each watcher sees the message id and code before the dispatcher handles the notice and
      // again after it.
      for (INoticeWatcher* watcher : app->NoticeWatchers())
        watcher->BeforeNotice(header->nMessageId, code, message->pPayload, length);
      dispatcher->Dispatch(code, message->pPayload, length);
      for (INoticeWatcher* watcher : app->NoticeWatchers())
        watcher->AfterNotice(header->nMessageId, code, message->pPayload, length);
    }
  }
  // Every tracked event is freed here, whichever branch ran.
  FreeNetEvent(header, message);
}

void CGameFrameWnd::OnLoginReady() {
  // The interval is in seconds: 300 gives a 300000 ms timer, while 0 or a negative value starts
  // none.
  const int interval = GetApp()->Lobby().GetNoticeInterval();
  // An interval beyond a day is no poll interval the operator means: no timer.
  if (interval > 0 && interval <= 86400)
    timers_[kNoticeTimer] = SetTimer(Handle(), kNoticeTimer, UINT(interval) * 1000u, nullptr);
  GetApp()->BuildPortraitLists();
  // Posted, so the table is entered only after this handler has returned.
  Post(WM_ENTER_GAME);
}

int CGameFrameWnd::OnEnterGame() {
  CGameApp* app = GetApp();
  std::string text;
  // On failure EnterGame leaves its reason in text. The reason stays on the wait bar for two
  // seconds while Sleep holds this thread, then the window closes.
  if (app->GetConnection() && app->GetConnection()->EnterGame(&text)) {
    Send(WM_TABLE_ENTERED);
    return 1;
  }
  app->ShowWaitBarText(text.c_str(), 1);
  Sleep(2000);
  Post(WM_CLOSE);
  return 0;
}

void CGameFrameWnd::OnDisconnected() {
  CGameApp* app = GetApp();
  // Read before Disconnect, and recorded by SetDropped, so that the message below knows whether a
  // game was cut off.
  const int inProgress = app->IsGameInProgress();
  app->SetDropped(inProgress);
  app->Disconnect();
  std::string text = "与服务器连接断开。";
  // A player dropped mid-game gets the rejoin text with the venue and room names; a watcher, or
  // anyone with no game running, gets the plain text.
  if (inProgress && !app->IsLookOn())
    text = "断线了！请尽快重入房间续玩。\r\n您的位置【" + app->Lobby().GetVenueName() + "_" +
           app->Lobby().GetRoomName() + "】。";
  if (CGameTableView* view = GetTableView()) view->OnGameStopped();
  int seconds = 15;
  // The box closes itself after 15 seconds. Its answer is not used, and the window then closes
  // whenever a main window exists.
  app->TimedMessageBox(text, "确定", "取消", &seconds, kTimedMsgStop);
  if (app->MainWindow()) Post(WM_CLOSE);
}

int CGameFrameWnd::ConfirmExit() {
  CGameApp* app = GetApp();
  int seconds = 5;
  // When leaving is forbidden, the player only sees a notice and stays, since 0 keeps the window.
  if (app->Lobby().IsLeaveForbidden()) {
    app->TimedMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)",
                         "确定", "取消", &seconds, kTimedMsgInfo);
    return 0;
  }
  // Only the player's OK leaves: a box that could not be shown, or whose loop a quit message
  // ended (-1), is no answer, and leaving costs points and silver.
  return app->TimedMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", "确定", "取消", &seconds,
                              kTimedMsgQuestion) == IDOK
             ? 1
             : 0;
}

bool CGameFrameWnd::OnClose() {
  CGameApp* app = GetApp();
  CGameConnection* connection = app->GetConnection();
  // A player is asked to confirm only while the server says a game is running; a watcher leaves
  // without being asked.
  if (!app->IsLookOn() && connection && connection->AskGameRunning() && !ConfirmExit())
    return true;  // the player stays
  // Both players and watchers leave the table, before the lobby is told with the frame's handle
  // cut to 32 bits.
  if (connection) connection->LeaveTable(app->GetUserId(), app->GetChair());
  app->NotifyLobbyClosed(static_cast<int32_t>(reinterpret_cast<uintptr_t>(Handle())));
  app->StopCommThread();
  return false;  // the default processing destroys the window
}
