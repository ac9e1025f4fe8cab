// The chat pane's window side: messages, layout, the face picker and link clicks.
#include <algorithm>
#include <vector>

#include "framework/chat/chat_messages.h"
#include "framework/chat/game_chat_view.h"
#include "framework/messages.h"
#include "net/win/message_pointers.h"

// Handles the pane's own messages and passes everything else to the base view. Pointers carried in
// wParam are used only when IsOwnMessagePointer accepts them.
LRESULT CGameChatView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_TABLE_ENTERED:
      OnTableEntered();
      return 0;
    case WM_CHAT_CLEAR:
      Clear();
      return 0;
    case WM_CHAT_APPEND:
      if (IsOwnMessagePointer(reinterpret_cast<const void*>(w))) text_.AppendMarkup(reinterpret_cast<const char*>(w));
      return 0;
    case WM_CHAT_SET_INPUT:
      if (IsOwnMessagePointer(reinterpret_cast<const void*>(w)))
        SetWindowTextA(input_, reinterpret_cast<const char*>(w));
      return 0;
    case WM_FACE_CHOSEN:
      SendFace(static_cast<int>(w));
      // The chosen face number is also the message's result.
      return static_cast<LRESULT>(w);
    case WM_CHAT_LINK:
      OnLinkClicked(reinterpret_cast<const char*>(w));
      return 0;
  }
  return CGameFormView::WindowProc(msg, w, l);
}

bool CGameChatView::OnCommand(int id, int code, HWND control) {
  if (id == kInputId && code == BN_CLICKED) {  // Enter in the pane or the input box
    SendText();
    return true;
  }
  if (id == kFaceButtonId && code == BN_CLICKED) {
    OpenFacePicker();
    return true;
  }
  return CGameFormView::OnCommand(id, code, control);
}

// The picker is created on its first opening, under a wait cursor; later openings only place it
// again. AdjustWindowRectEx turns the grid's client size into a window size. The window's right
// edge lines up with the button's right edge and its bottom with the button's top, clamped to the
// work area. For example, a button with right 500 and top 100 and a window of 260 x 300 gives left
// 240 and top -200, which is raised to rcWork.top.
void CGameChatView::OpenFacePicker() {
  if (!picker_.Handle()) {
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    picker_.CreatePicker(hwnd_);
    SetCursor(previous);
  }
  int width = 0, height = 0;
  picker_.GetSize(&width, &height);
  RECT frame = {0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(picker_, GWL_STYLE)), FALSE, 0);
  RECT button;
  GetWindowRect(faceButton_, &button);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  // A large grid over a button near the top of the screen stays on the screen.
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(faceButton_, MONITOR_DEFAULTTONEAREST), &monitor);
  const int left = std::max<int>(button.right - w, monitor.rcWork.left);
  const int top = std::max<int>(button.top - h, monitor.rcWork.top);
  SetWindowPos(picker_, HWND_TOP, left, top, w, h, SWP_SHOWWINDOW);
}

bool CGameChatView::OnNotify(NMHDR* header, LRESULT* result) {
  // Only EN_LINK from the chat text is handled; everything else goes to the default handling.
  if (static_cast<int>(header->idFrom) != textId_ || header->code != EN_LINK) return false;
  *result = 0;
  const ENLINK* link = reinterpret_cast<const ENLINK*>(header);
  // The text of a link can only be read as a selection: its range is selected and read, the
  // player's selection is restored, and the text goes to OnLinkClicked through WM_CHAT_LINK. The
  // buffer has two bytes per position plus two, so 10 positions give 22 bytes.
  if (link->msg == WM_LBUTTONDOWN) {
    CHARRANGE saved = {};
    text_.Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    CHARRANGE range = link->chrg;
    text_.Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    const LONG length = range.cpMax > range.cpMin ? range.cpMax - range.cpMin : 0;
    std::vector<char> text(static_cast<size_t>(length) * 2 + 2);  // double-byte characters
    text_.Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
    text_.Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
    Send(WM_CHAT_LINK, reinterpret_cast<WPARAM>(text.data()));
    *result = 1;
    return true;
  }
  if (link->msg == WM_LBUTTONUP) *result = 1;
  return false;
}

// Fills the whole client area white.
bool CGameChatView::OnEraseBackground(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &client, white);
  return true;
}

void CGameChatView::OnSize(UINT, int width, int height) {
  OnPaneSize(width, height);
  Layout(width, height);
}

// The text takes everything above a 20-pixel strip at the bottom. The input box fills that strip,
// except for a 20 x 20 face button at the right while the button is shown; otherwise the button
// shrinks to zero size in the bottom-right corner. For example, 300 x 200 gives text 300 x 180,
// input at (0,180) 280 wide, and the button at (280,180). The controls are hidden while they move
// and shown again afterwards.
void CGameChatView::Layout(int width, int height) {
  if (text_.Handle()) MoveWindow(text_, 0, 0, width, height - kInputHeight, TRUE);
  if (!input_) return;
  ShowWindow(input_, SW_HIDE);
  ShowWindow(faceButton_, SW_HIDE);
  const int top = height - kInputHeight;
  if (faceButtonShown_) {
    MoveWindow(input_, 0, top, width - kInputHeight, kInputHeight, TRUE);
    MoveWindow(faceButton_, width - kInputHeight, top, kInputHeight, kInputHeight, TRUE);
  } else {
    MoveWindow(input_, 0, top, width, kInputHeight, TRUE);
    MoveWindow(faceButton_, width, height, 0, 0, TRUE);
  }
  ShowWindow(input_, SW_SHOW);
  ShowWindow(faceButton_, SW_SHOW);
}
