// The frame's skin menu and skin change, and the operator's notices.
#include <algorithm>

#include "framework/chat/chat_sink_win.h"
#include "framework/game_app.h"
#include "framework/game_frame.h"
#include "framework/heap_text.h"
#include "framework/messages.h"
#include "framework/wait_cursor.h"
#include "net/krn_log.h"
#include "net/win/message_pointers.h"

namespace {

// True when `size` bytes at `address` are committed, readable memory of this process.
bool IsReadableMemory(const void* address, size_t size) {
  MEMORY_BASIC_INFORMATION info{};
  if (!address || VirtualQuery(address, &info, sizeof info) != sizeof info || info.State != MEM_COMMIT) return false;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                         PAGE_EXECUTE_WRITECOPY;
  if (!(info.Protect & readable) || (info.Protect & PAGE_GUARD)) return false;
  const auto end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
  return reinterpret_cast<uintptr_t>(address) + size <= end;
}

}  // namespace

int CGameFrameWnd::SkinMenuOffset(WPARAM w, LPARAM l) {
  // InSendMessageEx tells a call on this thread from a send by another thread, but not from
  // a post: a posted number is read only where it names readable memory, so that a forged
  // one cannot end the program (at worst the menu opens elsewhere).
  const auto* rect = reinterpret_cast<const RECT*>(w);
  if (rect && InSendMessageEx(nullptr) == ISMEX_NOSEND && IsReadableMemory(rect, sizeof *rect)) return rect->bottom;
  return static_cast<int>(l);
}

void CGameFrameWnd::OnSkinMenu(int bottom) {
  CSkinManager* skins = GetApp()->GetSkinManager();
  if (!skins) return;
  RECT frame{};
  GetWindowRect(Handle(), &frame);
  const int x = std::min<int>(GetSystemMetrics(SM_CXSCREEN), frame.right);
  const int y = frame.top + bottom;
  // The dialog bar owns the menu when there is one; the frame otherwise (a menu needs an owner).
  HWND owner = GetDialogBar() ? GetDialogBar() : Handle();
  const int id = skins->ShowSkinMenu(x, y, owner);
  if (id > 0) Post(WM_SKIN_CHANGE, WPARAM(id));
}

void CGameFrameWnd::OnSkinChange(int id) {
  WaitCursor wait;
  CGameApp* app = GetApp();
  CSkinManager* skins = app->GetSkinManager();
  if (id == kSkinMenuMoreSkins) {
    app->OpenUrl(app->GetSkinsPageUrl());
    return;
  }
  if (!skins || id < kSkinMenuFirstSkin || id > kSkinMenuLastSkin) return;
  const auto skin = skins->Skins().find(id - kSkinMenuFirstSkin);
  if (skin == skins->Skins().end()) return;
  const std::string& path = skin->second;
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES || skins->IsCurrentSkin(path)) return;
  ShowWindow(Handle(), SW_MINIMIZE);
  skins->SetPendingPath(path);
  timers_[kSkinTimer] = SetTimer(Handle(), kSkinTimer, 1, nullptr);
}

void CGameFrameWnd::ApplySkinChange() {
  CSkinManager* skins = GetApp()->GetSkinManager();
  if (skins) {
    try {
      const std::string path = skins->GetPendingPath();
      skins->SetCurrentSkin(path);
      HWND waitBar = GetApp()->WaitBarWindow();
      if (waitBar && IsWindow(waitBar))  // the wait bar re-reads its colors and frees the copy
        SendWithPointer(waitBar, WM_SKIN_CHANGE, NewHeapText(path.c_str(), kSkinPathCopySize));
      if (skins->Library()) skins->Library()->ChangeSkin(path.c_str(), 1);
      ApplySkin();
    } catch (...) {
      KrnLogWrite("applying the new skin failed");
    }
  }
  ShowWindow(Handle(), SW_RESTORE);
  RECT frame{};
  GetWindowRect(Handle(), &frame);
  Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(frame.right - frame.left, frame.bottom - frame.top));
}

void CGameFrameWnd::StartNoticeDownload() {
  CGameApp* app = GetApp();
  auto download = std::make_shared<NoticeDownload>();
  download->frame = Handle();
  download->request = BuildNoticeRequest(app->Lobby().GetNoticeHost(), app->GetGameId(), app->GetTempDir(),
                                         app->Lobby().GetNoticeFileNo());
  if (NoticeAddress(download->request).empty()) {
    KrnLogWrite("no notice: the notice host is not a host name");
    return;
  }
  if (StartNoticeDownloadThread(download)) notices_.push_back(download);
}

void CGameFrameWnd::OnNoticeReady(NoticeDownload* download) {
  // Only a record of this frame's list is trusted; a finished record leaves the list.
  auto it = std::find_if(notices_.begin(), notices_.end(), [download](const auto& d) { return d.get() == download; });
  if (it == notices_.end()) return;
  const std::shared_ptr<NoticeDownload> record = *it;
  notices_.erase(it);
  std::string text;
  if (record->success && TakeNoticeFile(record->request.localFile, &text)) AppendSystemText(text);
}

// The notice goes into the chat pane; without one it is only logged.
void CGameFrameWnd::AppendSystemText(const std::string& text) {
  if (IChatSink* chat = ChatSinkOf(GetChatView()))
    chat->AppendSystemText(text);
  else
    KrnLogWrite("notice: %s", text.c_str());
}

int CGameFrameWnd::GetTableViewWidth() {
  CGameTableView* view = GetTableView();
  return view ? view->GetClientWidth() : 0;
}

int CGameFrameWnd::GetTableViewHeight() {
  CGameTableView* view = GetTableView();
  return view ? view->GetClientHeight() : 0;
}
