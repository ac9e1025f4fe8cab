// What the mahjong notification dispatcher reaches: the table scene's event handlers, the
// options, the seat plates, the panes and the end of the stay at the table. The application
// implements IMJNotifyHost on Windows; the scene implements IMJSceneEvents; tests record.
// Payloads reaching any of these were checked by the dispatcher against their layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CMJGameOptions;
class CSeatPlates;

class IMJSceneEvents {
 public:
  virtual ~IMJSceneEvents() = default;
  virtual int OnGameStartNotify(const uint8_t* payload) = 0;
  virtual int OnGameResult(const uint8_t* payload) = 0;
  virtual int OnWatchPermission(const uint8_t* payload) = 0;
  virtual int OnTileDiscarded(const uint8_t* payload) = 0;
  virtual int OnHandTiles(const uint8_t* payload) = 0;
  virtual int OnTileDrawn(const uint8_t* payload) = 0;
  virtual int OnClaimsCleared(const uint8_t* payload) = 0;
  virtual int OnPungClaimed(const uint8_t* payload) = 0;
  virtual int OnChowClaimed(const uint8_t* payload) = 0;
  virtual int OnKongClaimed(const uint8_t* payload) = 0;
  virtual int OnPungDone(const uint8_t* payload) = 0;
  virtual int OnChowDone(const uint8_t* payload) = 0;
  // The three kong-done codes, passed on as they came.
  virtual int OnKongDone(int code, const uint8_t* payload) = 0;
  virtual int OnFlowerDone(const uint8_t* payload) = 0;
  virtual int OnPlayerPresence(const uint8_t* payload) = 0;
};

class IMJNotifyHost {
 public:
  virtual ~IMJNotifyHost() = default;
  // Null while there is none.
  virtual IMJSceneEvents* Scene() = 0;
  virtual CMJGameOptions* Options() = 0;
  virtual CSeatPlates* SeatPlates() = 0;
  // Chat pane lines; nothing happens while the fallback pane stands in for the chat pane.
  virtual void ChatPlayerStarted(const uint8_t* identity) = 0;
  virtual void ChatGameSettings() = 0;
  virtual void ChatRoundSummary(const uint8_t* result) = 0;
  virtual void ChatWatchPermission(const uint8_t* answer) = 0;
  // Player pane.
  virtual void ApplyHandResult(const uint8_t* result, size_t length) = 0;
  virtual void ShowCardViewRequest(int askerId) = 0;
  // Table view.
  virtual void TableViewGameStopped() = 0;
  virtual void TableViewRestartClock() = 0;
  // Only while the main frame still has its window.
  virtual void TableViewResetForNextHand() = 0;
  virtual int IsRejectKanPaiAsk() = 0;
  // Dropped for idling: the lobby told, "网络连接中断，请重新登录大厅" in a plain box, the main
  // window destroyed.
  virtual void DroppedForIdling() = 0;
  // A player left: the main window to the foreground, the text in the 10-second countdown
  // box while there is a main window, then WM_CLOSE to it if it still exists.
  virtual void AnnounceQuit(const std::string& text) = 0;
};
