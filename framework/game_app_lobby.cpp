// The application's side of the lobby link, and what the notification handlers reach.
#include "framework/game_app.h"

#include <cstring>

#include "framework/chat/chat_sink_win.h"

#include "framework/game_comm_thread.h"
#include "framework/game_frame.h"
#include "framework/messages.h"
#include "framework/timed_msg_dlg.h"
#include "net/krn_log.h"

int CGameApp::StoreTableEntry(const void* payload, size_t size) {
  // The lobby data receives this player's own user, chair and look-on flag alongside the entry.
  return lobby_.StoreTableEntry(payload, size, {line_.userId, line_.chair, line_.lookOn});
}

int CGameApp::RegisterGameWindow(HWND window) {
  // The communication thread learns where to forward network events first, so the relay works even
  // when no lobby window exists.
  if (commThread_) commThread_->Post(WM_COMM_SET_TARGET, reinterpret_cast<WPARAM>(window), 0);
  const HWND lobby = GetLobbyWnd();
  if (!IsWindow(lobby)) return 0;
  DWORD_PTR answer = 0;
  // Waits up to 5 seconds; the result is SendMessageTimeout's own, 0 on timeout or failure.
  return static_cast<int>(SendMessageTimeoutA(lobby, WM_LOBBY_REGISTER, reinterpret_cast<WPARAM>(window), line_.table,
                                              SMTO_NORMAL, 5000, &answer));
}

// The notice is built before the window check; dwData tells the lobby whether the game was dropped
// or closed, the value also travels in wparam, and the lobby's answer is ignored.
void CGameApp::NotifyLobbyClosed(int32_t value) {
  LeaveNoticeFields fields;
  fields.value = value;
  fields.userId = line_.userId;
  fields.table = line_.table;
  fields.chair = line_.chair;
  fields.requiredMajor = requiredMajor_;
  fields.lookOn = line_.lookOn;
  fields.dropped = dropped_;
  fields.gameId = line_.gameId;
  fields.requiredMinor = requiredMinor_;
  LobbyLeaveNotice notice = BuildLeaveNotice(fields);
  const HWND lobby = GetLobbyWnd();
  if (!IsWindow(lobby)) return;
  COPYDATASTRUCT data{};
  data.dwData = dropped_ ? CD_GAME_DROPPED : CD_GAME_CLOSED;
  data.cbData = sizeof notice;
  data.lpData = notice.data();
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(lobby, WM_COPYDATA, static_cast<WPARAM>(static_cast<uint32_t>(value)),
                      reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000, &answer);
}

// Passed as an argument to "%s" so percent signs in the line are not read as format directives.
void CGameApp::Log(const std::string& line) { KrnLogWrite("%s", line.c_str()); }

// The player list comes with a later layer; until then its updates only change the records.
int CGameApp::RefreshUsers(const uint8_t*, size_t) { return 1; }

// Zeroes the record in place; the pointer must not be null.
void CGameApp::RemoveUser(UserRecord* record) { std::memset(record, 0, sizeof *record); }

namespace {

// The frame's chat pane, or null (no frame yet, or no chat pane).
IChatSink* ChatPane() {
  CGameFrameWnd* frame = GetApp() ? GetApp()->MainFrame() : nullptr;
  return frame ? ChatSinkOf(frame->GetChatView()) : nullptr;
}

}  // namespace

// Without a chat pane the line is only logged, by the 32-bit sender id at the start of the body.
void CGameApp::ChatLine(const uint8_t* body) {
  if (IChatSink* chat = ChatPane())
    chat->OnChatLine(body);
  else
    KrnLogWrite("chat from %d", KrnLoad32(body));
}

// Without a chat pane only the 32-bit value at byte 16 of the body is logged.
void CGameApp::PlayerCalled(const uint8_t* body) {
  if (IChatSink* chat = ChatPane())
    chat->OnPlayerCalled(body);
  else
    KrnLogWrite("player %d called", KrnLoad32(body + 16));
}

void CGameApp::WatcherLeftChat(const UserRecord& record) {
  if (IChatSink* chat = ChatPane())
    chat->OnWatcherLeft(record.userId);
  else
    KrnLogWrite("watcher %d left", record.userId);
}

void CGameApp::PostLobbyNotify(int32_t value) {
  const HWND frame = MainWindow() ? MainWindow()->Handle() : nullptr;
  // Posted without waiting: the frame handle travels in wparam and the value in lparam.
  PostMessageA(GetLobbyWnd(), WM_LOBBY_NOTIFY, reinterpret_cast<WPARAM>(frame), value);
}

// Lobby events are stopped and the table view told before the wait bar is hidden and the
// connection closed.
void CGameApp::StopGame() {
  if (CGameFrameWnd* frame = MainFrame()) {
    frame->StopLobbyEvents();
    if (CGameTableView* view = frame->GetTableView()) view->OnGameStopped();
  }
  ShowWaitBarText(nullptr, 0);
  Disconnect();
}

// The box counts down from 5 seconds; the main window is asked to close whatever the answer.
void CGameApp::AnnounceAndClose(const std::string& text) {
  int seconds = 5;
  TimedMessageBox(text, "确定", "取消", &seconds, kTimedMsgInfo);
  if (MainWindow()) MainWindow()->Post(WM_CLOSE);
}
