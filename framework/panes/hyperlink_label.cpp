/*
 * Subclasses a dialog's static control so it looks and acts as a link. Attach adds the notify
 * style, a font, the cursor and a tooltip. The WM_CTLCOLORSTATIC that is reflected back to the
 * label picks the hover or link color and leaves the background transparent. Mouse moves track
 * hovering by capturing the mouse until it leaves the client area, and each change redraws both
 * the label and the parent beneath it. The tooltip shows only if the label's messages pass through
 * PreTranslateMessage.
 */
#include "framework/panes/hyperlink_label.h"

CHyperLinkLabel::CHyperLinkLabel() : hover_(GetSysColor(COLOR_HIGHLIGHT)) {}

CHyperLinkLabel::~CHyperLinkLabel() {
  if (tooltip_) DestroyWindow(tooltip_);
  if (hwnd_) Unbind();  // the dialog owns the control
}

bool CHyperLinkLabel::Attach(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control || !Subclass(control)) return false;
  SetWindowLongPtrA(hwnd_, GWL_STYLE, GetWindowLongPtrA(hwnd_, GWL_STYLE) | SS_NOTIFY);
  // Text set before Attach wins. Otherwise the control's caption, up to 255 bytes, becomes the
  // tooltip text.
  if (text_.empty()) {
    char buffer[256] = {};
    GetWindowTextA(hwnd_, buffer, sizeof buffer);
    text_ = buffer;
  }
  font_.Reset(CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
                          CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "宋体"));
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  if (!cursor_) cursor_ = LoadCursor(nullptr, IDC_HAND);
  tooltip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (tooltip_) {
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.hwnd = hwnd_;
    tool.uId = 1;
    tool.lpszText = const_cast<char*>(text_.c_str());
    GetClientRect(hwnd_, &tool.rect);
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  return true;
}

void CHyperLinkLabel::SetLinkColors(COLORREF link, COLORREF visited, COLORREF hover) {
  link_ = link;
  visited_ = visited;
  // For kUseHighlight, the system color is read at call time, so later changes to the system color
  // are not followed.
  hover_ = hover == kUseHighlight ? GetSysColor(COLOR_HIGHLIGHT) : hover;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

bool CHyperLinkLabel::PreTranslateMessage(MSG* msg) {
  if (tooltip_) SendMessageA(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
  return false;
}

bool CHyperLinkLabel::OnReflect(UINT msg, WPARAM w, LPARAM, LRESULT* result) {
  if (msg != WM_CTLCOLORSTATIC) return false;
  HDC dc = reinterpret_cast<HDC>(w);
  SetTextColor(dc, TextColor());
  SetBkMode(dc, TRANSPARENT);
  *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  return true;
}

void CHyperLinkLabel::Redraw() {
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // The background is the parent's: repaint it under the label too.
  RECT r;
  GetWindowRect(hwnd_, &r);
  HWND parent = GetParent(hwnd_);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CHyperLinkLabel::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      LRESULT r = Default(msg, w, l);
      POINT p = {short(LOWORD(l)), short(HIWORD(l))};
      RECT client;
      GetClientRect(hwnd_, &client);
      // The first move enters hover and captures the mouse, so later moves outside the label still
      // arrive here. For example, a move to (-3, 5) while hovering falls outside the client
      // rectangle, ends hover and releases the capture.
      if (!mouseOver_) {
        mouseOver_ = true;
        Redraw();
        SetCapture(hwnd_);
      } else if (!PtInRect(&client, p)) {
        mouseOver_ = false;
        ReleaseCapture();
        Redraw();
      }
      return r;
    }
    case WM_CAPTURECHANGED:
      // When capture passes to another window, hover ends even without a move outside the label.
      if (mouseOver_ && reinterpret_cast<HWND>(l) != hwnd_) {
        mouseOver_ = false;
        Redraw();
      }
      break;
    case WM_SETCURSOR:
      // Without a cursor, the message is answered FALSE here and never reaches the base procedure.
      if (cursor_) {
        ::SetCursor(cursor_);
        return TRUE;
      }
      return FALSE;
  }
  return ui::Window::WindowProc(msg, w, l);
}
