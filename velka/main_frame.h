// The programs' main frame: the mahjong frame with the advert-and-ranking pane in the
// right column's second row (160 pixels high), a table column 43 pixels narrower than the
// options give, and the table entry passed on to that pane as well. The scene updates the
// ranking through m_pSidePane after every hand.
#pragma once
#include "framework/panes/ad_history_view.h"
#include "mahjong/shell/mj_game_frame.h"

class CMainFrame : public CMJGameFrameWnd {
 public:
  static constexpr int kSidePaneHeight = 160;
  static constexpr int kTableColumnCut = 43;

  CGameFormView* GetAdvertView() override { return &sidePane_; }
  // The skin of the mahjong frame, then the side pane's background.
  void ApplySkin() override;

  // Null until the pane is made.
  CAdHistoryView* m_pSidePane = nullptr;

 protected:
  bool CreateAdvertPane(HWND parent, int id) override;
  int TableColumnWidth() override { return CMJGameFrameWnd::TableColumnWidth() - kTableColumnCut; }
  int AdvertRowHeight() override { return kSidePaneHeight; }
  // The chat, player and table panes, then the side pane, are sent the entry; the advert
  // address is posted to the side pane (which is also the advert pane) last.
  void OnTableEntered() override;

 private:
  CAdHistoryView sidePane_;
};
