/*
 * Implements the tab strip as a registered window class. A window that a dialog creates from its
 * template gets a self-owning object at WM_NCCREATE through CustomTabProc, and PostNcDestroy
 * deletes that object again. Tabs are kept in a vector of text and item word. A click maps its x
 * position to a fixed-width slot, and Select stores the index, repaints and sends a
 * CustomTabNotify to the parent. InsertItem and SetCurSel change the selection without notifying.
 * Painting draws each tab in its slot, with the selected one raised and at full height.
 */
#include "framework/panes/custom_tab_ctrl.h"

const char CCustomTabCtrl::kClassName[] = "CCustomTabCtrl";

namespace {
constexpr int kTabWidth = 80;
}

// Windows of the class created by a dialog template get their object at WM_NCCREATE.
LRESULT CALLBACK CustomTabProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Only a window that has no bound object yet gets one. A window that already has an object keeps
  // it, and ownsItself_ stays false, so PostNcDestroy leaves that object alone.
  if (msg == WM_NCCREATE && !ui::Window::FromHandle(hwnd)) {
    auto* tabs = new CCustomTabCtrl;
    tabs->ownsItself_ = true;
    tabs->Subclass(hwnd);  // the class procedure stays underneath as DefWindowProc
  }
  return DefWindowProcA(hwnd, msg, w, l);
}

bool CCustomTabCtrl::RegisterWindowClass() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  // An existing registration is reused, so calling this from every view constructor registers the
  // class only once.
  if (GetClassInfoExA(instance, kClassName, &wc)) return true;
  wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CustomTabProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassExA(&wc) != 0;
}

CCustomTabCtrl* CCustomTabCtrl::FromDialogItem(HWND dialog, int id) {
  return dynamic_cast<CCustomTabCtrl*>(ui::Window::FromHandle(GetDlgItem(dialog, id)));
}

void CCustomTabCtrl::PostNcDestroy() {
  if (ownsItself_) delete this;
}

int CCustomTabCtrl::InsertItem(int index, const char* text) {
  // The index may equal the count, which appends the tab. Text longer than 29 bytes is refused,
  // not shortened.
  if (!text || std::strlen(text) > kMaxTextBytes || index < 0 || index > GetItemCount()) return -1;
  tabs_.insert(tabs_.begin() + index, Tab{text, 0});
  // This keeps the same tab selected across an insert: with tab 1 selected, inserting at 0 moves
  // the selection to 2. With no selection (-1) nothing changes, because -1 is below any valid
  // index.
  if (selected_ >= index) ++selected_;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
  return index;
}

bool CCustomTabCtrl::SetItemData(int index, DWORD_PTR data) {
  if (index < 0 || index >= GetItemCount()) return false;
  tabs_[index].data = data;
  return true;
}

DWORD_PTR CCustomTabCtrl::GetItemData(int index) const {
  return index >= 0 && index < GetItemCount() ? tabs_[index].data : 0;
}

std::string CCustomTabCtrl::GetItemText(int index) const {
  return index >= 0 && index < GetItemCount() ? tabs_[index].text : std::string();
}

int CCustomTabCtrl::SetCurSel(int index) {
  int previous = selected_;
  // An out-of-range index leaves the selection as it was. The previous index is returned either
  // way, and no WM_NOTIFY is sent.
  if (index >= 0 && index < GetItemCount()) Select(index, false);
  return previous;
}

void CCustomTabCtrl::ModifyStyle(DWORD add) {
  SetWindowLongPtrA(hwnd_, GWL_STYLE, GetWindowLongPtrA(hwnd_, GWL_STYLE) | LONG_PTR(add));
  InvalidateRect(hwnd_, nullptr, FALSE);
}

RECT CCustomTabCtrl::ItemRect(int index) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  // Slots have a fixed width whatever the text length: with kTabWidth 80, tab 2 covers x 160 to
  // 240 over the full client height.
  return {index * kTabWidth, 0, (index + 1) * kTabWidth, client.bottom};
}

void CCustomTabCtrl::Select(int index, bool notify) {
  selected_ = index;
  InvalidateRect(hwnd_, nullptr, FALSE);
  if (!notify) return;
  CustomTabNotify n = {};
  n.header.hwndFrom = hwnd_;
  n.header.idFrom = UINT_PTR(GetDlgCtrlID(hwnd_));
  n.header.code = 0;
  n.item = index;
  // The notification is sent rather than posted, so the parent handles it before Select returns.
  // The control ID is used both as idFrom and as the WPARAM.
  SendMessageA(GetParent(hwnd_), WM_NOTIFY, n.header.idFrom, reinterpret_cast<LPARAM>(&n));
}

bool CCustomTabCtrl::OnPaint() {
  ui::PaintDC paint(hwnd_);
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(paint, &client, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(paint, TRANSPARENT);
  ui::SelectObjectScope font(paint, GetStockObject(DEFAULT_GUI_FONT));
  for (int i = 0; i < GetItemCount(); ++i) {
    RECT r = ItemRect(i);
    bool on = i == selected_;
    // Unselected tabs start two pixels lower, so the selected tab stands above them.
    if (!on) r.top += 2;
    FillRect(paint, &r, GetSysColorBrush(on ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(paint, &r, on ? EDGE_RAISED : BDR_RAISEDOUTER, BF_LEFT | BF_TOP | BF_RIGHT);
    SetTextColor(paint, GetSysColor(on ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextA(paint, tabs_[i].text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  RECT line = {client.left, client.bottom - 1, client.right, client.bottom};
  FillRect(paint, &line, GetSysColorBrush(COLOR_BTNSHADOW));
  return true;
}

LRESULT CCustomTabCtrl::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_LBUTTONDOWN) {
    int x = short(LOWORD(l));
    // This is the inverse of ItemRect: x 170 gives 170 / 80 = 2. A negative x, from the
    // sign-extended low word, gives -1 and is ignored. A click past the last tab or on the
    // selected tab is also ignored.
    int index = x >= 0 ? x / kTabWidth : -1;
    if (index >= 0 && index < GetItemCount() && index != selected_) Select(index, true);
    // Every left click is answered here, even one that hits no tab, so the base procedure never
    // sees it.
    return 0;
  }
  return ui::Window::WindowProc(msg, w, l);
}
