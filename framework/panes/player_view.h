// The player list pane: one report-style list of the seated players and the watchers with
// name, nickname, level, score, silver and whom a watcher watches; a click puts the name in
// the chat input, a double click asks the lobby for details, a right click opens the icon
// menu (details, level, score, silver, let him watch, call the player). The pane also keeps
// the users the player lets watch his tiles.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "framework/icon_menu.h"
#include "framework/player_list_sink.h"
#include "framework/panes/game_form_view.h"
#include "framework/panes/player_rows.h"

class CSortHeaderCtrl : public ui::Window {
 public:
  ~CSortHeaderCtrl() override {
    if (hwnd_) Unbind();
  }
  int sortColumn = -1;
  bool ascending = true;

 protected:
  // Owner-drawn items (the programs make none) come back here from the list.
  bool OnReflect(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // Before the table's columns are set the header has no items, and Wine's header then
  // paints nothing at all (a black bar): it is painted in the button face, as Windows does.
  bool OnPaint() override;

 private:
  void DrawItem(DRAWITEMSTRUCT* item);
};

class CColumnListCtrl : public ui::Window {
 public:
  ~CColumnListCtrl() override;
  // Creates the list control as a child and binds it and its header.
  bool CreateList(DWORD style, HWND parent, int id);

  void SetColumnSpec(const std::string& layout) { layout_ = layout; }
  const std::string& ColumnLayoutText() const { return layout_; }
  void ApplyColumnSpec();
  int FindColumn(const std::string& title) const { return ::FindColumn(columns_, title); }
  int FindItemByData(LPARAM value) const;
  void AddExtendedStyle(DWORD bits);
  int ClearSelection();

  int ItemCount() const;
  std::string ItemText(int row, int column) const;
  LPARAM ItemData(int row) const;
  const std::vector<ColumnLayout>& Columns() const { return columns_; }
  CSortHeaderCtrl& Header() { return header_; }

 private:
  std::string layout_;
  std::vector<ColumnLayout> columns_;
  CSortHeaderCtrl header_;
};

class CGamePlayerView : public CGameFormView, public IPlayerListSink {
 public:
  static constexpr COLORREF kFriendColor = 8421440, kKnownColor = 10715996, kUnwelcomeColor = 3158064;
  static constexpr int kListId = 1;

  explicit CGamePlayerView(int templateId, PaneHost* host = nullptr);
  ~CGamePlayerView() override;
  void OnInitialUpdate() override;

  void OnUserJoined(const UserRecord& record) override { AddUser(record); }
  virtual void RemoveUser(UserRecord* record);
  virtual void ApplyHandResult(const uint8_t* record, size_t size);
  virtual void AddUser(const UserRecord& record);
  virtual void RefreshUsers(const uint8_t* record, size_t size);
  virtual void SetupColumns();
  virtual void OnItemClick(int row);
  virtual void OnItemDblClick(int row);
  virtual void PrepareContextMenu(CIconMenu* menu, int row) {}
  virtual int IsSilverFirst();
  virtual void OnTableEntered();

  int IsWatchPermitted(int userId) const { return permitted_.count(userId) ? 1 : 0; }
  void PermitWatcher(int userId, bool permit);

  // The context menu for a row, built in `menu` (the popup belongs to it); null when the
  // menu resource is missing.
  CIconMenu* BuildContextMenu(CIconMenu& menu, int row);
  // Where a WM_CONTEXTMENU point opens the menu: the row (-1 for none) and the point.
  int ContextMenuRow(POINT* screen);

  CColumnListCtrl& List() { return list_; }
  int ClickedRow() const { return clickedRow_; }
  int MenuUser() const { return menuUser_; }
  COLORREF FriendColor() const { return friendColor_; }
  COLORREF KnownColor() const { return knownColor_; }
  COLORREF UnwelcomeColor() const { return unwelcomeColor_; }
  void SetRelationColoring(int on) { relationColoring_ = on; }
  HFONT BoldFont() const { return bold_; }

 protected:
  bool OnInitDialog() override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  bool OnNotify(NMHDR* header, LRESULT* result) override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnSize(UINT type, int width, int height) override;
  // Shows the popup at the point; commands come to this pane (tests replace it).
  virtual void TrackMenu(CIconMenu* popup, POINT at);

 private:
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
  void OnContextMenu(POINT screen);
  void SetCell(int row, const char* title, const std::string& text);
  void SendChatInput(const std::string& text);
  void QueryPlayer(int userId);
  void CallPlayer();

  ui::Font normal_, bold_;
  COLORREF friendColor_ = kFriendColor, knownColor_ = kKnownColor, unwelcomeColor_ = kUnwelcomeColor;
  int relationColoring_ = 0;
  int clickedRow_ = 0;
  int menuUser_ = 0;
  CIconMenu menu_;
  CColumnListCtrl list_;
  std::map<int, int> permitted_;
};
