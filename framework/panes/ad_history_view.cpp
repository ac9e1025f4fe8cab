/*
 * A side pane with a tab control above two children placed in the same spot, a web control and a
 * ranking list, only one of them shown. CHistoryList draws its bitmap background, then for each
 * row a shortened name and two centred amounts. Entering a table loads the posted web address,
 * fills the list with seat names and shows it, and tab clicks switch between the two children.
 */
#include "framework/panes/ad_history_view.h"

#include "framework/messages.h"
#include "framework/skin_library.h"
#include "framework/sys_utils_win.h"
#include "resources/panes_lists_ids.h"

const char CHistoryList::kClassName[] = "CHistoryList";
const char CAdHistoryView::kWebTab[] = "Tavrin游";
const char CAdHistoryView::kRankingTab[] = "银子榜";

namespace {
constexpr DWORD kTabStyleA = 0x400, kTabStyleB = 0x4;
}

// A failed class registration is only traced. The font is the default GUI font made bold and 14
// pixels high, where a negative height sets the character height.
CHistoryList::CHistoryList() {
  if (!ui::Window::RegisterClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
    ui::TraceLine("ranking: the window class could not be registered");
  LOGFONTA lf = {};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  lf.lfHeight = -14;
  font_.Reset(CreateFontIndirectA(&lf));
  background_.Reset(static_cast<HBITMAP>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_RANKING_BACK), IMAGE_BITMAP, 0, 0, 0)));
}

bool CHistoryList::Create(DWORD style, const RECT& r, HWND parent, int id) {
  return ui::Window::Create(0, kClassName, "", style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void CHistoryList::SetRow(int index, int32_t amount, int32_t total, bool repaint) {
  // Repaints only when asked to, when the row changed and when the window exists.
  if (rows_.SetRow(index, amount, total) && repaint && hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

bool CHistoryList::OnPaint() {
  ui::PaintDC paint(hwnd_);
  if (!background_) return true;  // without its bitmap the list paints nothing
  RECT client;
  GetClientRect(hwnd_, &client);
  BITMAP info = {};
  GetObjectA(background_, sizeof info, &info);
  {
    ui::MemoryDC source(paint);
    ui::SelectObjectScope bitmap(source, background_);
    // The bitmap is drawn from its top-left corner, no larger than the client area, with black
    // passed as the key colour.
    int w = info.bmWidth < client.right ? info.bmWidth : int(client.right);
    int h = info.bmHeight < client.bottom ? info.bmHeight : int(client.bottom);
    BlitColorKeyed(paint, 0, 0, w, h, source, 0, 0, RGB(0, 0, 0));
  }
  SetBkMode(paint, TRANSPARENT);
  SetTextColor(paint, RGB(0, 0, 0));
  ui::SelectObjectScope font(paint, font_);
  auto width = [&paint](const std::string& s) {
    SIZE size = {};
    GetTextExtentPoint32A(paint, s.c_str(), int(s.size()), &size);
    return int(size.cx);
  };
  for (int i = 0; i < rows_.Count(); ++i) {
    RankingRow& row = rows_.GetRow(i);
    row.name = ShortenName(row.name, kNameLimit, width);  // the row keeps the cut name
    // Rows sit 24 pixels apart starting 40 below the top, so row 0 is at 40 and row 2 at 88; names
    // start at x 15, and the amounts are centred on 171 and 280.
    int y = client.top + 40 + 24 * i;
    TextOutA(paint, client.left + 15, y, row.name.c_str(), int(row.name.size()));
    UINT align = SetTextAlign(paint, TA_CENTER);
    std::string amount = SilverText(row.amount), total = SilverText(row.total);
    TextOutA(paint, client.left + 171, y, amount.c_str(), int(amount.size()));
    TextOutA(paint, client.left + 280, y, total.c_str(), int(total.size()));
    SetTextAlign(paint, align);
  }
  return true;
}

CAdHistoryView::CAdHistoryView(PaneHost* host) : CGameFormView(IDD_ADVERT_PANE, host) {
  CCustomTabCtrl::RegisterWindowClass();
}

// The web control takes the place of its dialog item and starts hidden, while the ranking tab is
// selected.
void CAdHistoryView::OnInitialUpdate() {
  if (web_.CreateInPlaceOf(IDC_ADVERT_HTML_SPOT, hwnd_)) ShowWindow(web_.Handle(), SW_HIDE);
  tabs_ = CCustomTabCtrl::FromDialogItem(hwnd_, IDC_PANE_TABS);
  if (tabs_) {
    tabs_->InsertItem(0, kWebTab);
    tabs_->SetItemData(0, 4);
    tabs_->InsertItem(1, kRankingTab);
    tabs_->SetItemData(1, 5);
    tabs_->SetCurSel(1);
    tabs_->ModifyStyle(kTabStyleA);
    tabs_->ModifyStyle(kTabStyleB);
  }
  rankingShown_ = 1;
  RECT r = {0, 0, 0, 0};
  if (tabs_) {
    GetWindowRect(tabs_->Handle(), &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    // The list goes right under the tabs, 140 pixels high, in the pane's coordinates; without tabs
    // its rectangle is empty.
    r = {r.left, r.bottom, r.right, r.bottom + 140};
  }
  ranking_.Create(0, r, hwnd_, 0);
  ShowWindow(ranking_.Handle(), SW_SHOW);
}

void CAdHistoryView::OnSize(UINT type, int w, int h) {
  CGameFormView::OnSize(type, w, h);
  int t = 0;
  // The tabs keep their height and take the full width, and both children fill what lies below: a
  // 300 by 400 pane with 24-pixel tabs gives children of 300 by 376 at y 24.
  if (tabs_ && tabs_->Handle()) {
    RECT r;
    GetWindowRect(tabs_->Handle(), &r);
    t = r.bottom - r.top;
    MoveWindow(tabs_->Handle(), 0, 0, w, t, TRUE);
  }
  if (web_.Handle()) MoveWindow(web_.Handle(), 0, t, w, h - t, TRUE);
  if (ranking_.Handle()) MoveWindow(ranking_.Handle(), 0, t, w, h - t, TRUE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool CAdHistoryView::OnEraseBackground(HDC dc) {
  if (GetApp().HasMainFrame()) {
    RECT client;
    GetClientRect(hwnd_, &client);
    // The background is tiled only once the main frame exists; the erase is reported as done in
    // either case.
    TileBitmap(dc, client, background_, GetApp().TableBackground());
  }
  return true;
}

void CAdHistoryView::OnTableEntered(WPARAM heapAddress) {
  std::string address = TakeWebAddress(heapAddress);
  if (!address.empty()) web_.NavigateWithPost(address.c_str());
  // Seat rows with zero amounts are added only when the row count differs from kMaxRows.
  if (ranking_.Rows().Count() != RankingRows::kMaxRows)
    for (int chair = 0; chair < RankingRows::kMaxRows; ++chair)
      ranking_.AddRow(GetApp().Lobby().GetSeatUserName(chair).c_str(), 0, 0);
  ShowRanking(1);
}

bool CAdHistoryView::OnNotify(NMHDR* header, LRESULT* result) {
  if (header->idFrom != IDC_PANE_TABS || header->code != 0) return false;
  // Notification code 0 carries the clicked tab's index, which becomes the flag: tab 0 shows the
  // web control and tab 1 the list.
  ShowRanking(reinterpret_cast<CustomTabNotify*>(header)->item);
  *result = 0;
  return true;
}

void CAdHistoryView::ShowRanking(int flag) {
  // Any non-zero flag shows the list and hides the web control, and the tab selection is set to
  // the flag itself.
  rankingShown_ = flag;
  if (web_.Handle()) ShowWindow(web_.Handle(), flag ? SW_HIDE : SW_SHOW);
  if (ranking_.Handle()) ShowWindow(ranking_.Handle(), flag ? SW_SHOW : SW_HIDE);
  if (tabs_) tabs_->SetCurSel(flag);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void CAdHistoryView::UpdateRanking(const int32_t amounts[4]) {
  ranking_.Rows().Update(amounts);
  if (ranking_.Handle()) {
    InvalidateRect(ranking_.Handle(), nullptr, TRUE);
    // UpdateWindow paints the new amounts at once instead of waiting for the next paint.
    UpdateWindow(ranking_.Handle());
  }
}

void CAdHistoryView::LoadBackground() {
  SkinLibrary* skin = GetApp().Skin();
  background_ = skin ? static_cast<HBITMAP>(skin->GetBitmapRes("OperateBK")) : nullptr;
}

LRESULT CAdHistoryView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_TABLE_ENTERED) {
    OnTableEntered(w);
    return 0;
  }
  return CGameFormView::WindowProc(msg, w, l);
}
