/*
 * Implements the player list pane and its two controls. CSortHeaderCtrl draws header items with a
 * sort arrow and paints an empty header. CColumnListCtrl rebuilds a report list's columns from
 * layout text and finds rows by item data. CGamePlayerView fills the list from the lobby's seats
 * and watchers on WM_TABLE_ENTERED, and rewrites level, score and silver cells from hand result
 * and user-update records. It routes clicks, double clicks and menu commands through the host to
 * the chat pane, the lobby window and the connection. Each row's lParam is the user id: it is the
 * key for row look-up, custom draw and the context menu.
 */
#include "framework/panes/player_view.h"

#include <cstring>

#include "framework/messages.h"
#include "net/win/message_pointers.h"
#include "resources/panes_lists_ids.h"

namespace {

std::string DisplayNameOf(LobbyData& lobby, int userId) { return lobby.GetUserDisplayName(userId); }

}  // namespace

// ---- CSortHeaderCtrl ------------------------------------------------------------------

bool CSortHeaderCtrl::OnReflect(UINT msg, WPARAM, LPARAM l, LRESULT* result) {
  // Only a reflected WM_DRAWITEM is handled; returning true with TRUE in `result` tells the list
  // it was drawn.
  if (msg != WM_DRAWITEM) return false;
  DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(l));
  *result = TRUE;
  return true;
}

bool CSortHeaderCtrl::OnPaint() {
  // Once the header has items, normal painting takes over.
  if (Header_GetItemCount(hwnd_) != 0) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
  EndPaint(hwnd_, &paint);
  return true;
}

void CSortHeaderCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  // Saving the DC restores the clip rectangle, background mode and selected pen on exit.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  SIZE blank = {};
  GetTextExtentPoint32A(dc, " ", 1, &blank);
  // The width of one blank is the unit for every margin and arrow coordinate. With s = 4, text is
  // inset 8 px on the left and 8 px on the right, or 32 px on the right in the sorted column.
  const int s = blank.cx;
  char text[256] = {};
  HDITEMA info = {};
  info.mask = HDI_TEXT | HDI_FORMAT;
  info.pszText = text;
  // 255 leaves room for the terminator in the 256-byte buffer.
  info.cchTextMax = 255;
  SendMessageA(hwnd_, HDM_GETITEMA, item->itemID, reinterpret_cast<LPARAM>(&info));
  UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
  if (info.fmt & HDF_CENTER)
    format |= DT_CENTER;
  else if (info.fmt & HDF_RIGHT)
    format |= DT_RIGHT;
  RECT textRect = r;
  // A pressed item's text shifts by 1 and 2 pixels.
  if (item->itemState & ODS_SELECTED) OffsetRect(&textRect, 1, 2);
  const bool sorted = int(item->itemID) == sortColumn;
  textRect.left += 2 * s;
  // The sorted column keeps 8 blanks on the right: 6 for the arrow and 2 for the margin.
  textRect.right -= sorted ? 6 * s + 2 * s : 2 * s;
  // A column too narrow for its margins gets no text.
  if (textRect.left < textRect.right) {
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &textRect, format);
  }
  if (sorted) {
    const int right = r.right, bottom = r.bottom;
    ui::Pen light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    ui::Pen shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    HGDIOBJ old = SelectObject(dc, light);
    // Ascending draws a triangle with its apex at the top; descending draws one with its apex at
    // the bottom. The highlight pen draws one part, the shadow pen the other.
    if (ascending) {
      MoveToEx(dc, right - 4 * s, 2 * s - 1, nullptr);
      LineTo(dc, right - 3 * s, bottom - 2 * s);
      LineTo(dc, right - 5 * s - 2, bottom - 2 * s);
      SelectObject(dc, shadow);
      MoveToEx(dc, right - 5 * s - 1, bottom - 2 * s - 1, nullptr);
      LineTo(dc, right - 4 * s, 2 * s - 2);
    } else {
      MoveToEx(dc, right - 3 * s, 2 * s - 1, nullptr);
      LineTo(dc, right - 4 * s - 1, bottom - 2 * s + 1);
      SelectObject(dc, shadow);
      MoveToEx(dc, right - 4 * s - 1, bottom - 2 * s, nullptr);
      LineTo(dc, right - 5 * s - 1, 2 * s - 1);
      LineTo(dc, right - 3 * s, 2 * s - 1);
    }
    // Reselects the original pen, so neither local pen is still selected when the block ends.
    SelectObject(dc, old);
  }
  RestoreDC(dc, saved);
}

// ---- CColumnListCtrl ------------------------------------------------------------------

CColumnListCtrl::~CColumnListCtrl() {
  // The header is released before the list window it belongs to is destroyed.
  if (header_.Handle()) header_.Unbind();
  Destroy();
}

bool CColumnListCtrl::CreateList(DWORD style, HWND parent, int id) {
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  // A list that cannot be created or bound makes the call fail; the header is bound only when the
  // list has one.
  if (!list || !Subclass(list)) return false;
  if (HWND header = ListView_GetHeader(list)) header_.Subclass(header);
  return true;
}

void CColumnListCtrl::ApplyColumnSpec() {
  int existing = Header_GetItemCount(ListView_GetHeader(hwnd_));
  // Columns are deleted from last to first, so the remaining indexes stay valid.
  for (int i = existing - 1; i >= 0; --i) ListView_DeleteColumn(hwnd_, i);
  // Rebuilt from the stored layout text, so SetColumnSpec must come first. FindColumn and the row
  // cells rely on this new columns_.
  columns_ = ParseColumnLayout(layout_);
  for (size_t i = 0; i < columns_.size(); ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    // The title pointer stays valid for the send, since columns_ is not changed during the loop.
    column.pszText = const_cast<char*>(columns_[i].title.c_str());
    column.cx = columns_[i].width;
    column.fmt = columns_[i].format;
    column.iSubItem = int(i);
    SendMessageA(hwnd_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

// Scans every row in order and returns the first match.
int CColumnListCtrl::FindItemByData(LPARAM value) const {
  for (int row = 0; row < ItemCount(); ++row)
    if (ItemData(row) == value) return row;
  return -1;
}

void CColumnListCtrl::AddExtendedStyle(DWORD bits) {
  ListView_SetExtendedListViewStyle(hwnd_, ListView_GetExtendedListViewStyle(hwnd_) | bits);
}

int CColumnListCtrl::ClearSelection() {
  int count = ItemCount();
  for (int row = 0; row < count; ++row) ListView_SetItemState(hwnd_, row, 0, LVIS_SELECTED);
  return count;
}

// Without a window the count is 0, so row searches work before the list exists.
int CColumnListCtrl::ItemCount() const { return hwnd_ ? ListView_GetItemCount(hwnd_) : 0; }

std::string CColumnListCtrl::ItemText(int row, int column) const {
  // The -1 that FindColumn returns for a missing title gives empty text.
  if (column < 0) return std::string();
  char text[256] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(hwnd_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

LPARAM CColumnListCtrl::ItemData(int row) const {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  // A failed query gives 0, the same as a row with no user.
  return SendMessageA(hwnd_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

// ---- CGamePlayerView ------------------------------------------------------------------

CGamePlayerView::CGamePlayerView(int templateId, PaneHost* host) : CGameFormView(templateId, host) {}

CGamePlayerView::~CGamePlayerView() {
  menu_.DestroyIconMenu();
  Destroy();
}

bool CGamePlayerView::OnInitDialog() {
  // A failed list creation still finishes the dialog; list_ then has no handle, which OnSize
  // checks.
  if (!list_.CreateList(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, hwnd_, kListId)) return true;
  list_.AddExtendedStyle(LVS_EX_FULLROWSELECT);
  LOGFONTA lf = {};
  // Both fonts are built from the default GUI font; the bold one is used for the player's own row.
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  normal_.Reset(CreateFontIndirectA(&lf));
  lf.lfWeight = FW_BOLD;
  bold_.Reset(CreateFontIndirectA(&lf));
  return true;
}

void CGamePlayerView::OnInitialUpdate() {
  const std::string path = GetApp().UserDatPath();
  // Colors come from the PLAYER section of the user's .dat file; missing keys keep the defaults.
  friendColor_ = GetPrivateProfileIntA("PLAYER", "FriendColor", kFriendColor, path.c_str());
  knownColor_ = GetPrivateProfileIntA("PLAYER", "KnowColor", kKnownColor, path.c_str());
  unwelcomeColor_ = GetPrivateProfileIntA("PLAYER", "UnwelcomeColor", kUnwelcomeColor, path.c_str());
}

void CGamePlayerView::OnSize(UINT type, int width, int height) {
  CGameFormView::OnSize(type, width, height);
  if (list_.Handle()) MoveWindow(list_.Handle(), 0, 0, width, height, TRUE);
}

int CGamePlayerView::IsSilverFirst() {
  uint32_t flags;
  // Copied with memcpy because the table block is bytes with no alignment guarantee; bit 0x4
  // selects the silver-first layout.
  std::memcpy(&flags, GetApp().Lobby().TableBlock() + kTableFlags, 4);
  return flags & 0x4 ? 1 : 0;
}

void CGamePlayerView::SetupColumns() {
  list_.SetColumnSpec(PlayerColumnLayout(IsSilverFirst() != 0));
  list_.ApplyColumnSpec();
  // Each column setup turns relation coloring off again.
  relationColoring_ = 0;
}

void CGamePlayerView::OnTableEntered() {
  SetupColumns();
  // Old rows are cleared and the portrait list is attached before the seats and watchers are
  // added.
  ListView_DeleteAllItems(list_.Handle());
  ListView_SetImageList(list_.Handle(), GetApp().PortraitList(), LVSIL_SMALL);
  LobbyData& lobby = GetApp().Lobby();
  // Seats come first, then watchers; records without a name or id are skipped by AddUser.
  for (int i = 0; i < kMaxSeats; ++i) AddUser(lobby.Seat(i));
  for (int i = 0; i < kMaxWatchers; ++i) AddUser(lobby.Watcher(i));
}

void CGamePlayerView::AddUser(const UserRecord& record) {
  if (!IsListedUser(record)) return;
  // A watcher's cell shows the name of the user on the chair he watches.
  const std::string watched = record.lookOn ? GetApp().Lobby().GetSeatUserName(record.chair) : std::string();
  std::vector<std::string> cells = PlayerRowCells(list_.Columns(), record, watched);
  const int row = list_.ItemCount();
  const int nameColumn = list_.FindColumn(kColumnUserName);
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  // Without a name column, the row's label is the record's name, read to at most 32 bytes.
  std::string name = nameColumn >= 0 ? cells[nameColumn] : std::string(record.name, strnlen(record.name, 32));
  item.pszText = const_cast<char*>(name.c_str());
  // The image index is the row's index in the list.
  item.iImage = row;
  // The user id stored here is what FindItemByData, custom draw and the menu read back.
  item.lParam = record.userId;
  int at = int(SendMessageA(list_.Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  // A failed insert leaves no row, so no sub-items are set.
  if (at < 0) return;
  for (size_t column = 0; column < cells.size(); ++column)
    if (int(column) != nameColumn && !cells[column].empty()) {
      LVITEMA sub = {};
      sub.iSubItem = int(column);
      sub.pszText = const_cast<char*>(cells[column].c_str());
      SendMessageA(list_.Handle(), LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
    }
}

void CGamePlayerView::SetCell(int row, const char* title, const std::string& text) {
  int column = list_.FindColumn(title);
  // An unknown column or a row outside the list is ignored.
  if (column < 0 || row < 0 || row >= list_.ItemCount()) return;
  LVITEMA sub = {};
  sub.iSubItem = column;
  sub.pszText = const_cast<char*>(text.c_str());
  SendMessageA(list_.Handle(), LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
}

void CGamePlayerView::RemoveUser(UserRecord* record) {
  int row = list_.FindItemByData(record->userId);
  if (row >= 0) ListView_DeleteItem(list_.Handle(), row);
  // Drops the watch permission and zeroes the caller's whole record.
  permitted_.erase(record->userId);
  std::memset(record, 0, sizeof *record);
}

void CGamePlayerView::PermitWatcher(int userId, bool permit) {
  if (permit)
    permitted_[userId] = userId;
  else
    permitted_.erase(userId);
}

void CGamePlayerView::ApplyHandResult(const uint8_t* record, size_t size) {
  std::vector<HandResultEntry> entries = ParseHandResult(record, size);
  LobbyData& lobby = GetApp().Lobby();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entry i goes to the user on chair i, and only when that record's own chair agrees.
    if (UserRecord* seat = lobby.FindUserRecord(lobby.GetSeatUserId(int(i))))
      if (seat->chair == int(i)) ApplyHandResultEntry(entries[i], seat);
    // List row i is updated from entry i even when no seat record matched.
    SetCell(int(i), kColumnLevel, entries[i].level);
    SetCell(int(i), kColumnScore, std::to_string(entries[i].score));
    SetCell(int(i), kColumnSilver, std::to_string(entries[i].silver));
  }
}

void CGamePlayerView::RefreshUsers(const uint8_t* record, size_t size) {
  std::vector<int32_t> ids = ParseUserUpdateIds(record, size);
  for (size_t i = 0; i < ids.size(); ++i) {
    const UserRecord* user = GetApp().Lobby().FindUserRecord(ids[i]);
    // An id with no record is skipped, but the row index still advances: update entry i always
    // maps to row i.
    if (!user) continue;
    SetCell(int(i), kColumnLevel, LevelText(*user));
    SetCell(int(i), kColumnScore, std::to_string(user->score));
    SetCell(int(i), kColumnSilver, std::to_string(user->silver));
  }
}

void CGamePlayerView::SendChatInput(const std::string& text) {
  if (HWND chat = GetApp().ChatPane()) SendWithPointer(chat, WM_CHAT_SET_INPUT, text.c_str());
}

void CGamePlayerView::OnItemClick(int row) {
  // For example, a row named "abc" puts "abc," into the chat input.
  SendChatInput(list_.ItemText(row, list_.FindColumn(kColumnUserName)) + ",");
}

void CGamePlayerView::QueryPlayer(int userId) {
  // The main window's handle goes in wparam and the user id in lparam; with no lobby window
  // nothing is sent.
  if (HWND lobby = GetApp().LobbyWindow())
    PostMessageA(lobby, WM_LOBBY_QUERY_PLAYER, reinterpret_cast<WPARAM>(GetApp().MainWindow()), userId);
}

void CGamePlayerView::OnItemDblClick(int row) { QueryPlayer(int(list_.ItemData(row))); }

void CGamePlayerView::CallPlayer() {
  // clickedRow_ is set by a double click or by opening the context menu; a row without a user
  // calls no one.
  const int callee = int(list_.ItemData(clickedRow_));
  if (callee == 0) return;
  PaneHost& app = GetApp();
  app.CallPlayer(callee);
  // Ten words (40 bytes): caller id, lobby number, table, own chair, callee id and callee chair,
  // with the last four words zero.
  int32_t words[10] = {
      app.OwnUserId(), app.LobbyNumber(), app.TableNo(), app.OwnChair(), callee, app.Lobby().GetUserChair(callee)};
  uint8_t record[40];
  std::memcpy(record, words, sizeof record);
  app.PlayerCalled(record);
}

LRESULT CGamePlayerView::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Asks for a notification per item, then per sub-item, so every cell can set its font and
      // color.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      break;
    default:
      return CDRF_DODEFAULT;
  }
  const int userId = int(draw->nmcd.lItemlParam);
  // The player's own row is bold and never takes a relation color.
  if (userId == GetApp().OwnUserId()) {
    SelectObject(draw->nmcd.hdc, bold_);
    return CDRF_NEWFONT;
  }
  SelectObject(draw->nmcd.hdc, normal_);
  // Off until SetRelationColoring turns it on. A friend is checked first, so it wins over the
  // other two relations.
  if (relationColoring_) {
    LobbyData& lobby = GetApp().Lobby();
    if (lobby.IsFriend(userId))
      draw->clrText = friendColor_;
    else if (lobby.IsAcquaintance(userId))
      draw->clrText = knownColor_;
    else if (lobby.IsUnwelcome(userId))
      draw->clrText = unwelcomeColor_;
  }
  return CDRF_NEWFONT;
}

bool CGamePlayerView::OnNotify(NMHDR* header, LRESULT* result) {
  // Notifications from other controls go to the form view.
  if (header->idFrom != UINT_PTR(kListId)) return CGameFormView::OnNotify(header, result);
  *result = 0;
  switch (header->code) {
    case NM_CLICK:
    case NM_DBLCLK: {
      const int focused = ListView_GetNextItem(list_.Handle(), -1, LVNI_FOCUSED);
      // Clicks on empty space are ignored; the focused row is acted on, not the hit item.
      if (reinterpret_cast<NMITEMACTIVATE*>(header)->iItem < 0 || focused < 0) return true;
      if (header->code == NM_CLICK) {
        OnItemClick(focused);
      } else {
        // Only a double click records the row that CallPlayer later uses.
        clickedRow_ = focused;
        OnItemDblClick(focused);
      }
      return true;
    }
    case NM_CUSTOMDRAW:
      *result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
      return true;
  }
  return false;
}

int CGamePlayerView::ContextMenuRow(POINT* at) {
  HWND list = list_.Handle();
  RECT window;
  GetWindowRect(list, &window);
  // (-1, -1) comes from the keyboard: the menu opens at the icon center of the first selected row.
  if (at->x == -1 && at->y == -1) {
    int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row < 0) return -1;
    RECT icon;
    ListView_GetItemRect(list, row, &icon, LVIR_ICON);
    *at = {(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    ClientToScreen(list, at);
    return row;
  }
  // A point outside the list clears the selection and opens nothing.
  if (!PtInRect(&window, *at)) {
    list_.ClearSelection();
    return -1;
  }
  POINT client = *at;
  ScreenToClient(list, &client);
  if ((GetWindowLongPtrA(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT) {
    RECT first = {};
    // In report view, clicks on the header row give no row.
    if (Header_GetItemRect(ListView_GetHeader(list), 0, &first) && client.y < first.bottom) return -1;
  }
  LVHITTESTINFO hit = {};
  hit.pt = client;
  int row = ListView_HitTest(list, &hit);
  if (row < 0) return -1;
  // Outside report view, the hit row must already be selected.
  if ((GetWindowLongPtrA(list, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT &&
      !(ListView_GetItemState(list, row, LVIS_SELECTED) & LVIS_SELECTED))
    return -1;
  return row;
}

CIconMenu* CGamePlayerView::BuildContextMenu(CIconMenu& menu, int row) {
  // Any earlier menu is destroyed before the resource is loaded again.
  menu.DestroyIconMenu();
  if (!menu.LoadMenu(IDR_PLAYER_MENU)) return nullptr;
  CIconMenu* popup = menu.GetSubMenu(0);
  if (!popup) return nullptr;
  PaneHost& app = GetApp();
  LobbyData& lobby = app.Lobby();
  // OnCommand reads this user after the menu closes.
  menuUser_ = int(list_.ItemData(row));
  const std::string name = DisplayNameOf(lobby, menuUser_);
  HIMAGELIST portraits = app.PortraitList();
  // The portrait is taken by row index, or none without a portrait list.
  popup->ModifyItem(name.c_str(), ID_PLAYER_NAME, portraits, portraits ? row : -1);
  // In the silver-first layout, the silver item is removed and added again, with empty text, by
  // the level item's id; its text is set below.
  if (IsSilverFirst()) {
    popup->RemoveItem(ID_PLAYER_SILVER, MF_BYCOMMAND);
    popup->InsertItem(ID_PLAYER_LEVEL, MF_BYCOMMAND | MF_STRING, ID_PLAYER_SILVER, "");
  }
  // Labels are read from the row's cells, so they show what the list shows; a missing column
  // leaves only the label.
  const std::string level = "级别：" + list_.ItemText(row, list_.FindColumn(kColumnLevel));
  const std::string score = "积分：" + list_.ItemText(row, list_.FindColumn(kColumnScore)) + "分";
  const std::string silver = "银子：" + list_.ItemText(row, list_.FindColumn(kColumnSilver)) + "两";
  popup->SetItemText(ID_PLAYER_LEVEL, level.c_str(), MF_BYCOMMAND);
  popup->SetItemText(ID_PLAYER_SCORE, score.c_str(), MF_BYCOMMAND);
  popup->SetItemText(ID_PLAYER_SILVER, silver.c_str(), MF_BYCOMMAND);
  if (!CanCallPlayer(menuUser_, app.OwnUserId(), app.IsLookOn() != 0, lobby.IsWatcher(menuUser_) != 0))
    EnableMenuItem(popup->Handle(), ID_PLAYER_CALL, MF_BYCOMMAND | MF_GRAYED);
  popup->SetDefaultItemId(ID_PLAYER_DETAILS);
  // The default item is set both on the icon menu and on the Win32 menu.
  SetMenuDefaultItem(popup->Handle(), ID_PLAYER_DETAILS, FALSE);
  return popup;
}

void CGamePlayerView::TrackMenu(CIconMenu* popup, POINT at) {
  TrackPopupMenu(popup->Handle(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
}

void CGamePlayerView::OnContextMenu(POINT at) {
  int row = ContextMenuRow(&at);
  if (row < 0) return;
  // Set before the menu opens, so a call command targets this row.
  clickedRow_ = row;
  CIconMenu* popup = BuildContextMenu(menu_, row);
  if (popup) {
    PrepareContextMenu(popup, row);
    // Commands reach OnCommand, which uses menuUser_ and clickedRow_ rather than the menu. This is
    // why the menu can be destroyed as soon as tracking returns.
    TrackMenu(popup, at);
  }
  menu_.DestroyIconMenu();
}

bool CGamePlayerView::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case ID_PLAYER_NAME:
      // Acts only while the menu's user still has a row.
      if (list_.FindItemByData(menuUser_) >= 0) SendChatInput(DisplayNameOf(GetApp().Lobby(), menuUser_) + ",");
      return true;
    case ID_PLAYER_DETAILS:
      if (list_.FindItemByData(menuUser_) >= 0) QueryPlayer(menuUser_);
      return true;
    case ID_PLAYER_CALL:
      CallPlayer();
      return true;
  }
  return CGameFormView::OnCommand(id, code, control);
}

LRESULT CGamePlayerView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_TABLE_ENTERED:
      OnTableEntered();
      return 0;
    case WM_CONTEXTMENU:
      // The coordinates are read as signed shorts, so negative screen positions and the keyboard's
      // (-1, -1) come through intact.
      OnContextMenu({short(LOWORD(l)), short(HIWORD(l))});
      return 0;
  }
  return CGameFormView::WindowProc(msg, w, l);
}
