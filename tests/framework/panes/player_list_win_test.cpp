/*
 * Checks CGamePlayerView, the player list pane, against a fake host whose table seats "me" (id
 * 11), "bob" (12) and "dave" (14) and has the watchers "wendy" (21, watching bob) and "walt" (22,
 * watching dave). Open builds a new host with the given table flags, creates and sizes the view
 * and normally sends WM_TABLE_ENTERED, which fills the rows. The helpers read a column by its
 * title, build the context menu for a row into the fixture's menu, test whether a menu item is
 * greyed and send list notifications as the list control would. The tests follow what happens to
 * rows, menu state, drawing, chat text, lobby queries and host records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "framework/messages.h"
#include "framework/panes/player_view.h"
#include "resources/panes_lists_ids.h"
#include "tests/framework/panes/pane_fixture.h"
#include "tests/support/screenshot.h"

namespace {

struct PlayerList : ::testing::Test {
  void Open(uint32_t tableFlags = 0, bool enter = true) {
    // A new host is made on each call, so the table flags given here take effect.
    host = std::make_unique<FakePaneHost>(tableFlags);
    view = std::make_unique<CGamePlayerView>(IDD_PLAYER_LIST, host.get());
    ASSERT_TRUE(view->CreateChild(host->main.Handle(), 7));
    MoveWindow(view->Handle(), 0, 0, 560, 300, TRUE);
    ShowWindow(view->Handle(), SW_SHOW);
    if (enter) view->Send(WM_TABLE_ENTERED);
  }
  std::vector<std::string> Column(const char* title) {
    std::vector<std::string> out;
    CColumnListCtrl& list = view->List();
    // The column is looked up by title for every row, so the helper still works when a table flag
    // changes the column order.
    for (int row = 0; row < list.ItemCount(); ++row) out.push_back(list.ItemText(row, list.FindColumn(title)));
    return out;
  }
  // Building the menu for a row also makes that row's user the one that the menu commands act on.
  CIconMenu* MenuFor(int row) { return view->BuildContextMenu(menu, row); }
  bool Grey(CIconMenu* popup, UINT id) { return (GetMenuState(popup->Handle(), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
  void Notify(UINT code, int row) {
    // The row is selected and focused first, as a real click would leave it, then a notification
    // carrying the list's id is sent to the view.
    ListView_SetItemState(view->List().Handle(), row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    NMITEMACTIVATE n = {};
    n.hdr.hwndFrom = view->List().Handle();
    n.hdr.idFrom = CGamePlayerView::kListId;
    n.hdr.code = code;
    n.iItem = row;
    view->Send(WM_NOTIFY, CGamePlayerView::kListId, reinterpret_cast<LPARAM>(&n));
  }
  std::unique_ptr<FakePaneHost> host;
  std::unique_ptr<CGamePlayerView> view;
  CIconMenu menu;
};

TEST_F(PlayerList, SeatsThenWatchersWithTheWatchedPlayer) {
  Open();
  EXPECT_EQ(Column("用户名"), (std::vector<std::string>{"me", "bob", "dave", "wendy", "walt"}));
  // A watcher's row names the player being watched; seated players leave that cell empty.
  EXPECT_EQ(Column("旁观对象"), (std::vector<std::string>{"", "", "", "bob", "dave"}));
  EXPECT_EQ(Column("昵称")[0], "m");
  EXPECT_EQ(Column("级别")[1], "新手");
  EXPECT_EQ(Column("银子")[1], "5000");
  EXPECT_EQ(view->List().ItemData(4), 22);
  // Without table flag 0x4, the level column comes before the silver column.
  EXPECT_EQ(view->List().Columns()[2].title, "级别") << "level before silver without the table flag";
  EXPECT_EQ(view->FriendColor(), CGamePlayerView::kFriendColor) << "missing user file: the defaults";
  Screenshot(host->main.Handle(), "player_list.png");

  // Entering again rebuilds the rows instead of adding to them.
  view->Send(WM_TABLE_ENTERED);
  // A second WM_TABLE_ENTERED clears the five rows and rebuilds them, so the count stays at 5.
  EXPECT_EQ(view->List().ItemCount(), 5);
}

TEST_F(PlayerList, EmptyTableGivesAnEmptyList) {
  host = std::make_unique<FakePaneHost>();
  // An empty lobby gives no rows, but the six layout columns are still created.
  host->lobby = LobbyData();
  view = std::make_unique<CGamePlayerView>(IDD_PLAYER_LIST, host.get());
  ASSERT_TRUE(view->CreateChild(host->main.Handle(), 7));
  view->Send(WM_TABLE_ENTERED);
  EXPECT_EQ(view->List().ItemCount(), 0);
  EXPECT_EQ(view->List().Columns().size(), 6u);
}

TEST_F(PlayerList, SilverFirstOrdersColumnsAndMenu) {
  // Table flag 0x4 moves silver ahead of level, both in the columns and in the menu items.
  Open(0x4);
  const auto& columns = view->List().Columns();
  std::vector<std::string> titles;
  for (const ColumnLayout& c : columns) titles.push_back(c.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"用户名", "昵称", "银子", "级别", "积分", "旁观对象"}));
  CIconMenu* popup = MenuFor(1);
  ASSERT_NE(popup, nullptr);
  std::vector<UINT> ids;
  for (int i = 0; i < popup->ItemCount(); ++i) ids.push_back(UINT(popup->ItemAt(i)->id));
  // Gives an item's index in the menu, or the item count when the id is missing.
  auto at = [&ids](UINT id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_LT(at(ID_PLAYER_SILVER), at(ID_PLAYER_LEVEL));
  EXPECT_LT(at(ID_PLAYER_LEVEL), at(ID_PLAYER_SCORE));
  std::wstring silver = popup->ItemAt(int(at(ID_PLAYER_SILVER)))->text;
  // The silver item shows bob's 5000 inside its text.
  EXPECT_EQ(silver, L"银子：5000两");
  EXPECT_EQ(popup->ItemAt(int(at(ID_PLAYER_NAME)))->text, L"bob");
}

TEST_F(PlayerList, CallingIsGreyForHimselfWatchersAndWhileWatching) {
  Open();
  EXPECT_TRUE(Grey(MenuFor(0), ID_PLAYER_CALL)) << "himself";
  EXPECT_FALSE(Grey(MenuFor(1), ID_PLAYER_CALL));
  EXPECT_EQ(MenuFor(1)->ItemAt(0)->text, L"bob");
  EXPECT_TRUE(Grey(MenuFor(3), ID_PLAYER_CALL)) << "a watcher";
  // Once the local player is watching, calling is greyed even for another seated player.
  host->lookOn = 1;
  EXPECT_TRUE(Grey(MenuFor(1), ID_PLAYER_CALL)) << "the player only watches";
  // The local player's own menu title adds the nickname in brackets.
  EXPECT_EQ(MenuFor(0)->ItemAt(0)->text, L"me[m]");
}

// Until the table is entered the header has no columns; it still shows the button face.
TEST_F(PlayerList, HeaderWithoutColumnsIsPaintedInTheButtonFace) {
  Open(0, false);
  HWND header = ListView_GetHeader(view->List().Handle());
  ASSERT_EQ(Header_GetItemCount(header), 0);
  ShowWindow(host->main.Handle(), SW_SHOWNOACTIVATE);
  // Black first, then a paint of the header alone: what stays is what the header paints.
  HDC dc = GetWindowDC(header);
  RECT r{};
  GetWindowRect(header, &r);
  // The header is blacked out through its window DC first. Any pixel still black afterwards is one
  // the header did not paint.
  PatBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, BLACKNESS);
  ReleaseDC(header, dc);
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  WindowPixels shot;
  ASSERT_TRUE(CaptureWindow(header, &shot));
  // With no columns, the middle pixel must still be the button face colour.
  EXPECT_EQ(shot.At(shot.width / 2, shot.height / 2), GetSysColor(COLOR_BTNFACE));
  // Entering the table adds the header's columns.
  view->Send(WM_TABLE_ENTERED);
  EXPECT_GT(Header_GetItemCount(header), 0);
}

TEST_F(PlayerList, OwnRowIsDrawnBold) {
  Open();
  ui::MemoryDC dc;
  // Sends NM_CUSTOMDRAW for one drawing stage; lItemlParam carries the row's user id as its item
  // data.
  auto draw = [&](int userId, DWORD stage) {
    NMLVCUSTOMDRAW d = {};
    d.nmcd.hdr.hwndFrom = view->List().Handle();
    d.nmcd.hdr.idFrom = CGamePlayerView::kListId;
    d.nmcd.hdr.code = NM_CUSTOMDRAW;
    d.nmcd.dwDrawStage = stage;
    d.nmcd.hdc = dc;
    d.nmcd.lItemlParam = userId;
    return view->Send(WM_NOTIFY, CGamePlayerView::kListId, reinterpret_cast<LPARAM>(&d));
  };
  // Each stage asks for the next, finer one: prepaint asks for item drawing, and item drawing asks
  // for subitem drawing.
  EXPECT_EQ(draw(0, CDDS_PREPAINT), CDRF_NOTIFYITEMDRAW);
  EXPECT_EQ(draw(11, CDDS_ITEMPREPAINT), CDRF_NOTIFYSUBITEMDRAW);
  EXPECT_EQ(draw(11, CDDS_ITEMPREPAINT | CDDS_SUBITEM), CDRF_NEWFONT);
  // Only the local player's row (user 11) gets the bold font; bob's row (12) does not.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), view->BoldFont());
  EXPECT_EQ(draw(12, CDDS_ITEMPREPAINT | CDDS_SUBITEM), CDRF_NEWFONT);
  EXPECT_NE(GetCurrentObject(dc, OBJ_FONT), view->BoldFont());
}

TEST_F(PlayerList, RightClicksOpenTheMenuOnlyOnRows) {
  Open();
  HWND list = view->List().Handle();
  RECT row1, window;
  ListView_GetItemRect(list, 1, &row1, LVIR_BOUNDS);
  GetWindowRect(list, &window);
  auto screen = [list](int x, int y) {
    POINT p = {x, y};
    ClientToScreen(list, &p);
    return p;
  };
  // ContextMenuRow takes screen coordinates, so the client points are converted first.
  POINT p = screen(row1.left + 5, (row1.top + row1.bottom) / 2);
  EXPECT_EQ(view->ContextMenuRow(&p), 1);
  p = screen(5, 2);  // on the header
  EXPECT_EQ(view->ContextMenuRow(&p), -1);
  p = screen(5, 280);  // below the rows
  EXPECT_EQ(view->ContextMenuRow(&p), -1);

  ListView_SetItemState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
  // (-1, -1) is the point a keyboard-opened context menu reports; the selected row is used for it.
  p = {-1, -1};
  EXPECT_EQ(view->ContextMenuRow(&p), 2) << "keyboard: the selected row";
  p = {window.right + 50, window.bottom + 50};
  EXPECT_EQ(view->ContextMenuRow(&p), -1);
  // The click outside clears the selection, which is why the keyboard case that follows finds no
  // row.
  EXPECT_EQ(ListView_GetSelectedCount(list), 0u) << "a click outside clears the selection";
  p = {-1, -1};
  EXPECT_EQ(view->ContextMenuRow(&p), -1) << "keyboard without a selection";
}

TEST_F(PlayerList, ClicksGoToTheChatAndTheLobby) {
  Open();
  Notify(NM_CLICK, 2);
  ASSERT_NE(host->chat.Find(WM_CHAT_SET_INPUT), nullptr);
  // A single click on dave's row puts "dave," into the chat input.
  EXPECT_EQ(host->chat.Find(WM_CHAT_SET_INPUT)->text, "dave,");
  Notify(NM_DBLCLK, 1);
  // The lobby query is posted, so it only arrives after pumping.
  Pump();
  const auto* query = host->lobbyWindow.Find(WM_LOBBY_QUERY_PLAYER);
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(query->w), host->main.Handle());
  // wParam holds the main window and lParam bob's user id.
  EXPECT_EQ(query->l, 12);
  // The double-clicked row is remembered as the clicked row.
  EXPECT_EQ(view->ClickedRow(), 1);

  // The menu's commands act on the menu user and on the clicked row.
  MenuFor(3);
  view->Send(WM_COMMAND, ID_PLAYER_NAME);
  EXPECT_EQ(host->chat.messages.back().text, "wendy,");
  // The call command uses the clicked row from the double-click (bob), not wendy, for whom the
  // menu was built.
  view->Send(WM_COMMAND, ID_PLAYER_CALL);  // clicked row 1: bob
  ASSERT_EQ(host->called, std::vector<int>{12});
  EXPECT_EQ(host->calledRecords[0], (std::vector<int32_t>{11, 77, 5, 0, 12, 1, 0, 0, 0, 0}));
}

TEST_F(PlayerList, UsersLeaveAndResultsChangeTheRows) {
  Open();
  // Wendy is permitted to watch first, so the check after her removal shows that the permit is
  // dropped with her.
  view->PermitWatcher(21, true);
  UserRecord* wendy = host->lobby.FindUserRecord(21);
  view->RemoveUser(wendy);
  EXPECT_EQ(Column("用户名"), (std::vector<std::string>{"me", "bob", "dave", "walt"}));
  EXPECT_EQ(view->IsWatchPermitted(21), 0);
  UserRecord stranger = User(99, 0, "x");
  view->RemoveUser(&stranger);
  // RemoveUser clears the record's user id even when no row shows that user.
  EXPECT_EQ(stranger.userId, 0) << "cleared although it had no row";
  EXPECT_EQ(view->List().ItemCount(), 4);

  std::vector<uint8_t> result(2132, 0);
  auto put = [&result](size_t at, int32_t v) { std::memcpy(&result[at], &v, 4); };
  // The record lists two players, so index 1 (bob) is filled in: score parts 30 and 5, silver
  // parts 700 and -50, enter value 9, and a level text.
  put(8, 2);
  put(160 + 4, 30);
  put(288 + 4, 5);
  put(192 + 4, 700);
  put(320 + 4, -50);
  put(384 + 4, 9);
  std::memcpy(&result[416 + 16], "高手", sizeof "高手");
  view->ApplyHandResult(result.data(), result.size());
  // The sums replace bob's values rather than add to them: his silver of 5000 becomes 700 - 50 =
  // 650.
  EXPECT_EQ(Column("积分")[1], "35");
  EXPECT_EQ(Column("银子")[1], "650");
  EXPECT_EQ(Column("级别")[1], "高手");
  const UserRecord& bob = host->lobby.Seat(1);
  EXPECT_EQ(bob.score * 1000 + bob.silver, 35650);
  EXPECT_EQ(bob.enterValue, 9);

  // A user update's entry i goes to row i.
  std::vector<uint8_t> update(4 + 52 * 2, 0);
  int32_t count = 2, dave = 14, me = 11;
  std::memcpy(update.data(), &count, 4);
  std::memcpy(&update[4 + 16], &dave, 4);
  std::memcpy(&update[4 + 52 + 16], &me, 4);
  host->lobby.FindUserRecord(14)->silver = 4321;
  view->RefreshUsers(update.data(), update.size());
  EXPECT_EQ(Column("银子")[0], "4321");
  // Rows are updated by entry index, not by matching users: row 0 now shows dave's silver and row
  // 1 the local player's.
  EXPECT_EQ(Column("银子")[1], "0");
}

}  // namespace
