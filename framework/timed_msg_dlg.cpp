// Timed message box: countdown, styles, layout options.
#include "framework/timed_msg_dlg.h"

#include <cstdio>

#include "framework/sys_utils_win.h"
#include "resources/resource.h"

// The only timer id OnTimer answers to; OnDestroy kills it by this id if the countdown is still
// running.
static const UINT_PTR kCountdownTimer = 1;

CTimedMsgDlg::CTimedMsgDlg(int templateId) : Dialog(templateId) {}

// The icon of a style and whether it leaves Cancel enabled.
static LPCSTR StyleIcon(int style, bool* cancelEnabled) {
  *cancelEnabled = style == kTimedMsgQuestion || style == kTimedMsgInfoCancel ||
                   (style != kTimedMsgInfo && style != kTimedMsgStop && style != kTimedMsgWarning);
  // Cancel stays enabled for Question (33), InfoCancel (65) and any value outside the five styles;
  // Info, Stop and Warning disable it.
  switch (style) {
    case kTimedMsgInfo:
    case kTimedMsgInfoCancel:
      return IDI_INFORMATION;
    case kTimedMsgStop:
      return IDI_HAND;
    case kTimedMsgQuestion:
      return IDI_QUESTION;
    case kTimedMsgWarning:
      return IDI_EXCLAMATION;
  }
  // A value outside the five styles gets no icon, so ApplyStyle leaves the template's icon in
  // place.
  return nullptr;
}

void CTimedMsgDlg::ApplyStyle() {
  bool cancelEnabled = true;
  if (LPCSTR icon = StyleIcon(style, &cancelEnabled))
    SendDlgItemMessageA(hwnd_, IDC_TIMED_MSG_ICON, STM_SETICON, WPARAM(LoadIconA(nullptr, icon)), 0);
  // A disabled Cancel is what later makes OnTimer answer OK and OnCancel ignore Escape; the close
  // box is greyed to match.
  if (!cancelEnabled) {
    EnableWindow(Item(IDCANCEL), FALSE);
    EnableMenuItem(GetSystemMenu(hwnd_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  }
}

// Moves a control by (dx, dy) and grows it by (dw, dh), in the dialog's client coordinates.
static void Shift(HWND dialog, int id, int dx, int dy, int dw, int dh) {
  HWND item = GetDlgItem(dialog, id);
  RECT r;
  // A missing control or a failed GetWindowRect moves nothing.
  if (!item || !GetWindowRect(item, &r)) return;
  // GetWindowRect gives screen coordinates; both corners are mapped into the dialog's client
  // coordinates, which MoveWindow expects for a child.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(item, r.left + dx, r.top + dy, r.right - r.left + dw, r.bottom - r.top + dh, TRUE);
}

void CTimedMsgDlg::Grow() {
  // Negative extras count as 0. Example: extraHeight 40 and extraWidth -5 give dh 40 and dw 0, so
  // the box grows 40 taller, the buttons and counter move down 40 and the text grows 40.
  if (extraHeight <= 0 && extraWidth <= 0) return;
  int dh = extraHeight > 0 ? extraHeight : 0, dw = extraWidth > 0 ? extraWidth : 0;
  RECT r;
  GetWindowRect(hwnd_, &r);
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left + dw, r.bottom - r.top + dh, SWP_NOMOVE | SWP_NOZORDER);
  for (int id : {IDOK, IDCANCEL, IDC_TIMED_MSG_COUNT}) Shift(hwnd_, id, dw, dh, 0, 0);
  Shift(hwnd_, IDC_TIMED_MSG_TEXT, 0, 0, dw, dh);
}

void CTimedMsgDlg::ShowSeconds() {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", seconds);
  SetItemText(IDC_TIMED_MSG_COUNT, digits);
}

bool CTimedMsgDlg::OnInitDialog() {
  if (!caption.empty()) SetWindowTextA(hwnd_, caption.c_str());
  ApplyStyle();
  SetItemText(IDC_TIMED_MSG_TEXT, text.c_str());
  if (!okCaption.empty()) SetItemText(IDOK, okCaption.c_str());
  if (!cancelCaption.empty()) SetItemText(IDCANCEL, cancelCaption.c_str());
  // timer_ records that the countdown runs, so OnDestroy knows whether to kill it.
  timer_ = SetTimer(hwnd_, kCountdownTimer, 1000, nullptr);
  ShowSeconds();
  // Grow runs before OK is centred, so centring uses the grown client width and OK's shifted top.
  Grow();
  if (hideCancel) {
    ShowWindow(Item(IDCANCEL), SW_HIDE);
    RECT client, ok;
    GetClientRect(hwnd_, &client);
    GetWindowRect(Item(IDOK), &ok);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&ok), 2);
    int width = ok.right - ok.left;
    // Example: a client width of 300 and an OK width of 80 put OK's left edge at 110.
    MoveWindow(Item(IDOK), (client.right - width) / 2, ok.top, width, ok.bottom - ok.top, TRUE);
  }
  if (soundId) PlaySoundResource(soundId);
  if (focusOk) {
    SetFocus(Item(IDOK));
    return false;
  }
  return true;
}

bool CTimedMsgDlg::OnTimer(UINT_PTR id) {
  if (id != kCountdownTimer) return false;
  // Each tick lowers the count before testing it: with seconds 10 the box answers on the tenth
  // tick; with 0 or less it answers on the first.
  --seconds;
  if (seconds > 0) {
    ShowSeconds();
    return true;
  }
  // The timer is killed before answering so no tick arrives while the box closes; zeroing timer_
  // keeps OnDestroy from killing it again.
  KillTimer(hwnd_, kCountdownTimer);
  timer_ = 0;
  // seconds stays at 0 here, which RunTimedMessageBox then reports as the seconds left.
  if (IsWindowEnabled(Item(IDCANCEL)))
    OnCancel();
  else
    OnOK();
  return true;
}

bool CTimedMsgDlg::PreTranslateMessage(MSG* msg) {
  // Enter or Space clicks OK even while Cancel has the focus; returning true consumes the key.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE)) {
    Send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(Item(IDOK)));
    return true;
  }
  return Dialog::PreTranslateMessage(msg);
}

void CTimedMsgDlg::OnCancel() {
  // Escape and the close box send Cancel too: a box whose Cancel is disabled ignores them.
  if (IsWindowEnabled(Item(IDCANCEL))) Dialog::OnCancel();
}

void CTimedMsgDlg::OnDestroy() {
  if (timer_) KillTimer(hwnd_, kCountdownTimer);
  timer_ = 0;
}

HBRUSH CTimedMsgDlg::OnCtlColor(HDC dc, HWND control, UINT msg) {
  // Other controls keep the default colours.
  if (control != Item(IDC_TIMED_MSG_TEXT)) return nullptr;
  SetTextColor(dc, textColor);
  SetBkMode(dc, TRANSPARENT);
  // The static text is drawn transparently over the button-face brush; GetSysColorBrush brushes
  // belong to the system and are not deleted.
  return GetSysColorBrush(COLOR_BTNFACE);
}

int RunTimedMessageBox(HWND owner, const TimedMessageBoxArgs& args, int* secondsLeft) {
  CTimedMsgDlg box(IDD_TIMED_MSG);
  box.caption = args.caption;
  box.text = args.text;
  box.okCaption = args.okCaption;
  box.cancelCaption = args.cancelCaption;
  box.seconds = args.seconds;
  box.style = args.style;
  box.extraHeight = args.extraHeight;
  box.extraWidth = args.extraWidth;
  box.hideCancel = args.hideCancel;
  box.focusOk = args.focusOk;
  box.soundId = args.soundId;
  INT_PTR result = box.DoModal(owner);
  // The count when the box was answered: 0 after a timeout, more when the player answered first.
  if (secondsLeft) *secondsLeft = box.GetSeconds();
  return int(result);  // -1 when the box could not be shown
}
