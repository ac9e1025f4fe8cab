// The mahjong main frame, as far as the programs need it to start: the table pane, and the
// table-entered message passed on to the panes. Its splitter and room panes come with the
// full frame.
#pragma once
#include "framework/game_frame.h"
#include "framework/game_view.h"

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
