// The mahjong main frame: a dialog bar over two static splitters: the table pane on the
// left, and on the right the operate pane, the advert, the player list and the chat pane
// (or its white stand-in when the chat pane cannot be made). Other objects find the panes
// through the accessors; the frame passes the table's entry on to the panes and skins the
// splitter bars.
#pragma once
#include <memory>

#include "framework/game_frame.h"
#include "framework/panes/html_ctrl.h"
#include "framework/widgets/skin_splitter.h"
#include "mahjong/shell/mj_game_table_view.h"
#include "mahjong/shell/mj_game_table_view2.h"
#include "mahjong/shell/mj_operate_view.h"
#include "mahjong/shell/mj_room_panes.h"
#include "platform/dialog.h"

class CMJGameOptions;

class CMJGameFrameWnd : public CGameFrameWnd {
 public:
  // The inner splitter's rows.
  enum Row { kOperateRow = 0, kAdvertRow = 1, kPlayerRow = 2, kChatRow = 3 };

  CMJGameFrameWnd();
  ~CMJGameFrameWnd() override;

  HWND GetDialogBar() override { return dialogBar_.Handle(); }
  // The engine table view, or in view mode 1 the GDI one.
  CGameTableView* GetTableView() override {
    return gdiTable_ ? static_cast<CGameTableView*>(gdiTable_.get()) : table_.get();
  }
  HWND GetPlayerView() override { return player_.Handle(); }
  virtual CMJGameOptions* GetOptions();
  // The pane of the advert row (the variant frame puts another pane there).
  virtual CGameFormView* GetAdvertView() { return &advert_; }
  virtual CMJOperateView* GetOperateView() { return &operate_; }
  // Typed panes: the chat pane is none while its stand-in is in place.
  CMJGameChatView* GetMJChatView() { return GetChatView() ? &chat_ : nullptr; }
  CMJGamePlayerView* GetMJPlayerView() { return &player_; }
  CMJGameTableView2* GetEngineTableView() { return table_.get(); }
  CMJGameTableView* GetGdiTableView() { return gdiTable_.get(); }
  CSkinSplitter& OuterSplitter() { return outer_; }
  CSkinSplitter& InnerSplitter() { return inner_; }

  bool OnCreateClient(const ui::CreateContext& context) override;
  // The splitter bars, the operate pane and the table pane from the current skin.
  void ApplySkin() override;

 protected:
  HWND ChatPane() override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnCreate(CREATESTRUCTA* create) override;
  void OnSize(UINT type, int width, int height) override;
  // WM_TABLE_ENTERED: to the chat pane (when there is one), the player list and the table
  // pane, then the advert address to the advert pane.
  virtual void OnTableEntered();
  // The advert address in a heap block posted to the advert pane, which frees it.
  void PostAdvertAddress();
  // The chat pane in its cell; false when it cannot be made.
  virtual bool CreateChatPane(HWND parent, int id);
  // The advert row's pane in its cell; false when it cannot be made.
  virtual bool CreateAdvertPane(HWND parent, int id) { return advert_.CreateChild(parent, id); }
  // The splitters' first sizes: the table column and the advert row.
  virtual int TableColumnWidth();
  virtual int AdvertRowHeight();

 private:
  bool CreateRightColumn();
  // The table pane of the application's view mode in the outer splitter's left cell.
  bool CreateTablePane();
  ui::FormView dialogBar_;
  CSkinSplitter outer_{1, 2};
  CSkinSplitter inner_{4, 1};
  std::unique_ptr<CMJGameTableView2> table_;
  std::unique_ptr<CMJGameTableView> gdiTable_;
  CMJOperateView operate_;
  CAdvertView advert_;
  CMJGamePlayerView player_;
  CMJGameChatView chat_;
  CMJChatView2 fallbackChat_;
};
