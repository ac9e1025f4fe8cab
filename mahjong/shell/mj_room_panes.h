// The mahjong room panes: the chat pane with the table's own lines, the white stand-in when
// the chat pane cannot be made, and the player list with the item that lets a watcher
// behind my chair see my tiles (or forbids it again).
#pragma once
#include <windows.h>

#include <cstdint>

#include "framework/chat/app_chat_host.h"
#include "framework/chat/game_chat_view.h"
#include "framework/panes/player_view.h"

class CMJGameChatView : public CGameChatView {
 public:
  explicit CMJGameChatView(IChatHost* host = nullptr);
  void OnInitialUpdate() override;
  // The stake line of the current hand (at each game start).
  virtual void AddGameSettingsLine();
  virtual void AddRoundSummaryLine(const uint8_t* result);
  virtual void AddPlayerStartedLine(const uint8_t* identity);
  // A 40-byte watch answer: who answered, allowed or forbade, whom.
  virtual void AddWatchPermissionLine(const uint8_t* answer);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;

 private:
  void Append(const std::string& line);
  AppChatHost appHost_;
};

// Takes the chat pane's place when it cannot be made: white, without chat operations.
class CMJChatView2 : public CGameFormView {
 public:
  explicit CMJChatView2(PaneHost* host = nullptr);

 protected:
  bool OnEraseBackground(HDC dc) override;
};

class CMJGamePlayerView : public CGamePlayerView {
 public:
  static constexpr int kLetWatchItem = 1906;

  explicit CMJGamePlayerView(PaneHost* host = nullptr);
  void PrepareContextMenu(CIconMenu* menu, int row) override;
  int IsSilverFirst() override { return 1; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnCommand(int id, int code, HWND control) override;
  // GM_ANSWER_WATCH_CARDS through the program's connection; 1 when sent.
  virtual int SendWatchAnswer(int askerId, int allow);

 private:
  void OnWatchPermit(int askerId, int allow);
};
