// The base of the main window: receives the lobby's WM_COPYDATA, the network events the
// communication thread relays and the framework's private messages; runs the frame timers,
// enters the table once the lobby's data is in, and carries out the closing sequence.
// It holds no panes: the subclasses create them and answer the getters.
#pragma once
#include "net/win/krn_win_support.h"  // winsock2.h before windows.h

#include <memory>
#include <string>
#include <vector>

#include "framework/game_view.h"
#include "framework/messages.h"
#include "framework/net_event_pump.h"
#include "framework/notice_win.h"
#include "net/krn_record.h"
#include "framework/lobby_records.h"
#include "platform/document.h"

class CGameFrameWnd : public ui::DocFrame {
 public:
  static constexpr UINT_PTR kLobbyTimer = 1, kNoticeTimer = 2, kUserLeftTimer = 3, kSkinTimer = 4, kNetBatchTimer = 5;

  CGameFrameWnd() = default;
  ~CGameFrameWnd() override;

  virtual HWND GetDialogBar() { return nullptr; }
  virtual CGameTableView* GetTableView() { return nullptr; }
  // The chat pane; none while the application's fallback-chat flag is set.
  HWND GetChatView();
  virtual HWND GetPlayerView() { return nullptr; }
  virtual void ApplySkin() {}
  virtual void OnDisconnected();
  virtual void OnUserLeft(const UserLeftNotice& notice);
  virtual int ConfirmExit();

  bool ReactsToLobbyEvents() const { return lobbyEvents_; }
  void StopLobbyEvents() { lobbyEvents_ = false; }

  // Fetches the operator's notice for this game on a thread of its own; the text reaches
  // AppendSystemText when it arrives. Also called once by the chat pane at the table's entry.
  void StartNoticeDownload();
  // Where system lines go: the chat pane, once the layers above give one; here the log.
  virtual void AppendSystemText(const std::string& text);
  int GetTableViewWidth();
  int GetTableViewHeight();

 protected:
  // The chat pane the subclass made, if any (GetChatView applies the fallback flag).
  virtual HWND ChatPane() { return nullptr; }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnCreate(CREATESTRUCTA* create) override;
  bool OnTimer(UINT_PTR id) override;
  bool OnClose() override;
  void OnDestroy() override;

  void OnCopyData(HWND sender, const COPYDATASTRUCT* data);
  void OnNetEvent(KrnTransportHeader* header, KrnMessage* message);
  void OnLoginReady();
  int OnEnterGame();
  // WM_SKIN_MENU: the menu opens `bottom` pixels below the frame's top edge.
  void OnSkinMenu(int bottom);
  // WM_SKIN_MENU's `bottom`: the skin library, which runs inside this process on the frame's
  // thread, calls with a rectangle in wparam; a message from another thread or process, or
  // a posted one, gives the value in lparam.
  static int SkinMenuOffset(WPARAM w, LPARAM l);
  void OnSkinChange(int id);
  void ApplySkinChange();
  void OnNoticeReady(NoticeDownload* download);

 private:
  void OnLobbyPayload(int kind, const uint8_t* payload, size_t size);
  void OnUserLeftData(const UserLeftNotice& notice);
  bool lobbyEvents_ = true;
  UINT_PTR timers_[5] = {};
  // Network events wait here and are handled in batches between paints, timers and input.
  CNetEventPump netEvents_{WM_NET_BATCH, kNetBatchTimer,
                           [this](KrnTransportHeader* h, KrnMessage* m) { OnNetEvent(h, m); }};
  std::vector<std::shared_ptr<NoticeDownload>> notices_;
};

// 1 when `sender` is 0 (the lobby need not name itself) or a window of the lobby window's
// process (and both exist); 0 for a window of any other process.
int IsFromLobbyProcess(HWND sender, HWND lobbyWindow);
