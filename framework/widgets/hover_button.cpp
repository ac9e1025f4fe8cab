/*
 * Implements the hover button's behaviour: it creates or subclasses a standard button and makes it
 * owner-drawn, then holds its icons, colors, tooltip, link, sounds and check state and reacts to
 * window messages. Mouse moves set the lit state. TrackMouseEvent's leave message, focus loss,
 * deactivation and disabling clear it, and each change repaints through InvalidateRect. Painting
 * arrives as a reflected WM_DRAWITEM. A click toggles the check state, opens the menu or opens the
 * link, tried in that order. Icons and bitmaps share ReleaseImages, so setting either kind drops
 * both, and setters return kHoverOk or an error code.
 */
#include "framework/widgets/hover_button.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <vector>

#include "framework/web_links.h"

namespace {

// An icon's size: twice its hot spot; the color bitmap's size when the hot spot is 0
// (icons made by image lists may carry none).
bool IconSize(HICON icon, SIZE* size) {
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return false;
  // For example, a 32x32 icon whose hot spot is at (16,16) gives the size 32x32.
  size->cx = static_cast<LONG>(info.xHotspot * 2);
  size->cy = static_cast<LONG>(info.yHotspot * 2);
  BITMAP bm = {};
  // A mask-only icon stacks its AND and XOR halves in one bitmap, so its height is halved below.
  if ((size->cx == 0 || size->cy == 0) && GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm)) {
    size->cx = bm.bmWidth;
    size->cy = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  }
  // GetIconInfo hands over new copies of both bitmaps, which are deleted here on every successful
  // path.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return true;
}

void PlayButtonSound(const std::string& name, HMODULE module, DWORD flags) {
  if (!name.empty()) PlaySoundA(name.c_str(), module, flags);
}

}  // namespace

CHoverButton::CHoverButton() {
  // No repaint here, since there is no window yet; the press shift starts at (1,1) and the colors
  // at the system button colors.
  SetPressShift(0, 0);
  SetDefaultColors(0);
  SetLink(nullptr);
}

CHoverButton::~CHoverButton() {
  if (backgroundDc_) {
    // The original bitmap goes back into the cached DC before the DC and its bitmap are deleted,
    // because a bitmap still selected into a DC should not be deleted.
    SelectObject(backgroundDc_, replacedBitmap_);
    DeleteDC(backgroundDc_);
  }
  if (backgroundBitmap_) DeleteObject(backgroundBitmap_);
  if (menu_) DestroyMenu(menu_);
  ReleaseImages();
  if (tip_) DestroyWindow(tip_);
  Destroy();
}

bool CHoverButton::Create(const char* text, DWORD style, const RECT& rect, HWND parent, int id) {
  HWND hwnd = CreateWindowExA(0, "BUTTON", text ? text : "", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleA(nullptr), nullptr);
  // A window that cannot be subclassed makes Create fail, even though the window was made.
  return hwnd && Attach(hwnd);
}

bool CHoverButton::Attach(HWND button) {
  if (!Subclass(button)) return false;
  PrepareStyle();
  return true;
}

void CHoverButton::PrepareStyle() {
  const LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
  // Any button type with bit 0x2 set counts as a check box, and the type bits are then replaced
  // with BS_OWNERDRAW.
  if (style & 0x2) checkBox_ = true;
  if ((style & 0x1F) == BS_DEFPUSHBUTTON) defaultButton_ = true;
  SetWindowLongA(hwnd_, GWL_STYLE, (style & ~0x1F) | BS_OWNERDRAW);
  // SWP_FRAMECHANGED makes the window take the rewritten style at once.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CHoverButton::Repaint(int repaint) {
  if (repaint && hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void CHoverButton::ReleaseImages() {
  if (activeIcon_) DestroyIcon(activeIcon_);
  if (normalIcon_) DestroyIcon(normalIcon_);
  activeIcon_ = normalIcon_ = nullptr;
  activeSize_ = normalSize_ = SIZE{};
  // The mask and color bitmaps both belong to the button, and each image is reset so that a later
  // release cannot delete the same handle twice.
  for (Image* image : {&activeBitmap_, &normalBitmap_}) {
    if (image->bitmap) DeleteObject(image->bitmap);
    if (image->mask) DeleteObject(image->mask);
    *image = Image{};
  }
}

int CHoverButton::SetIconResource(int activeId, int normalId) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  auto load = [module](int id) {
    // A size of 0,0 without LR_DEFAULTSIZE loads the icon at the resource's own size.
    return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, 0));
  };
  HICON active = load(activeId);
  // A normalId of -2 asks for a grey copy of the active icon, 0 asks for no normal icon, and any
  // other value is loaded.
  HICON normal = normalId == -2 ? reinterpret_cast<HICON>(kGreyIcon) : normalId ? load(normalId) : nullptr;
  return AssignIcons(active, normal);
}

int CHoverButton::AssignIcons(HICON active, HICON normal) {
  // The button owns both icons from here on; the old icons and bitmaps are freed first.
  ReleaseImages();
  if (normal == reinterpret_cast<HICON>(kGreyIcon)) normal = MakeGreyIcon(active);
  activeIcon_ = active;
  normalIcon_ = normal;
  // If either icon cannot be sized, both are destroyed, including the ones just passed in, and the
  // error is returned.
  if ((active && !IconSize(active, &activeSize_)) || (normal && !IconSize(normal, &normalSize_))) {
    ReleaseImages();
    return kHoverIconUnreadable;
  }
  Repaint(1);
  return kHoverOk;
}

int CHoverButton::SetColor(int index, COLORREF color, int repaint) {
  // Indexes 0 to 5 follow the color enum; any other index changes nothing.
  if (index < 0 || index > 5) return kHoverBadIndex;
  colors_[index] = color;
  Repaint(repaint);
  return kHoverOk;
}

int CHoverButton::ShiftColor(int index, int shift, int repaint) {
  if (index < 0 || index > 5) return kHoverBadIndex;
  ColorRef color = colors_[index];
  const int result = ShiftColorValue(&color, shift);
  // The stored color changes only when ShiftColorValue returns kHoverOk.
  if (result != kHoverOk) return result;
  colors_[index] = color;
  Repaint(repaint);
  return kHoverOk;
}

int CHoverButton::SetDefaultColors(int repaint) {
  // Even indexes are backgrounds and odd indexes are text, so all three states get the face and
  // text colors.
  for (int i = 0; i < 6; i += 2) {
    colors_[i] = GetSysColor(COLOR_BTNFACE);
    colors_[i + 1] = GetSysColor(COLOR_BTNTEXT);
  }
  Repaint(repaint);
  return kHoverOk;
}

void CHoverButton::EnsureTip() {
  if (tip_ || !hwnd_) return;
  tip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!tip_) return;
  // The tip starts inactive until SetTip activates it, and a width of 400 makes long text wrap.
  SendMessageA(tip_, TTM_ACTIVATE, FALSE, 0);
  SendMessageA(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void CHoverButton::SetTip(const char* text, int activate) {
  if (!text) return;
  EnsureTip();
  if (!tip_) return;
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;  // understood by every comctl32 version
  tool.hwnd = hwnd_;
  tool.uId = 1;
  tool.lpszText = const_cast<char*>(text);
  // A single tool, id 1 over the client rectangle, is added on the first call only; later calls
  // just replace its text.
  if (SendMessageA(tip_, TTM_GETTOOLCOUNT, 0, 0) == 0) {
    GetClientRect(hwnd_, &tool.rect);
    SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(tip_, TTM_ACTIVATE, activate ? TRUE : FALSE, 0);
}

void CHoverButton::SetLink(const char* text) {
  link_.clear();
  // The link is capped at 259 characters, so a 300-character string keeps only its first 259.
  if (text) link_.assign(text, strnlen(text, 259));
}

int CHoverButton::SetPressShift(int style, int repaint) {
  // Style 0 shifts pressed content one pixel right and down, style 1 shifts it two pixels down
  // only, and any other style is rejected unchanged.
  if (style == 0)
    pressShift_ = {1, 1};
  else if (style == 1)
    pressShift_ = {0, 2};
  else
    return kHoverBadStyle;
  Repaint(repaint);
  return kHoverOk;
}

int CHoverButton::SetCheckState(int state, int repaint) {
  // On a button that is not a check box the call does nothing but still reports kHoverOk; any
  // nonzero state is stored as 1.
  if (!checkBox_) return kHoverOk;
  checked_ = state ? 1 : 0;
  Repaint(repaint);
  return kHoverOk;
}

void CHoverButton::SetHoverSound(const char* name, HMODULE module, DWORD flags) {
  hoverSound_ = {name ? name : "", module, flags};
}

void CHoverButton::SetClickSound(const char* name, HMODULE module, DWORD flags) {
  clickSound_ = {name ? name : "", module, flags};
}

bool CHoverButton::PreTranslateMessage(MSG* msg) {
  EnsureTip();
  // Relaying mouse messages lets the tooltip see hovering over the button.
  if (tip_ && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
    SendMessageA(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
  // Returning false lets the message, possibly rewritten, go on to normal dispatch.
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
  return false;
}

void CHoverButton::EndHover() {
  if (!hover_) return;
  hover_ = false;
  Repaint(1);
}

void CHoverButton::OnMouseMove() {
  POINT point;
  GetCursorPos(&point);
  const HWND under = WindowFromPoint(point);
  // While the left button is held, the button does not light up when the pointer is dragged in
  // from elsewhere.
  if ((GetKeyState(VK_LBUTTON) & 0x8000) && !hover_) return;
  if (!flat_) return;
  // Lighting needs the pointer over this window and, unless alwaysTrack_ is set, an active window
  // in this thread.
  if (under == hwnd_ && (alwaysTrack_ || GetActiveWindow())) {
    if (hover_) return;
    hover_ = true;
    Repaint(1);
    // SND_NOSTOP keeps a sound that is already playing from being cut off by the hover sound.
    PlayButtonSound(hoverSound_.name, hoverSound_.module, hoverSound_.flags | SND_NOSTOP);
    // Leave tracking ends once WM_MOUSELEAVE is sent, so it is requested again on each new entry.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd_, 0};
    TrackMouseEvent(&track);
  } else {
    EndHover();
  }
}

void CHoverButton::OnClicked() {
  SetFocus(hwnd_);
  PlayButtonSound(clickSound_.name, clickSound_.module, clickSound_.flags);
  // A check box toggles, a button with a menu opens it, and otherwise the link opens only when
  // IsSafeWebAddress accepts it.
  if (checkBox_) {
    checked_ = !checked_;
    Repaint(1);
  } else if (menu_) {
    OpenMenu();
  } else if (!link_.empty() && IsSafeWebAddress(link_)) {
    ShellExecuteA(nullptr, "open", link_.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
  }
}

bool CHoverButton::OnReflect(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(l));
    *result = TRUE;
    return true;
  }
  if (msg == WM_CTLCOLORBTN) {
    *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return true;
  }
  if (msg == WM_COMMAND && HIWORD(w) == BN_CLICKED) OnClicked();  // the parent still gets it
  return false;
}

LRESULT CHoverButton::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      // Default handling runs first so the base button still tracks the press before the hover
      // state is updated.
      const LRESULT r = Default(msg, w, l);
      OnMouseMove();
      return r;
    }
    case WM_MOUSELEAVE:
      EndHover();
      return 0;
    case WM_KILLFOCUS:
    case WM_CANCELMODE: {
      const LRESULT r = Default(msg, w, l);
      EndHover();
      return r;
    }
    case WM_ACTIVATE: {
      const LRESULT r = Default(msg, w, l);
      if (LOWORD(w) == WA_INACTIVE) EndHover();
      return r;
    }
    case WM_ENABLE: {
      const LRESULT r = Default(msg, w, l);
      if (!w) {
        // A disabled button hands focus to the next tab stop, or to the parent when the search
        // finds none or returns the button itself.
        HWND parent = GetParent(hwnd_);
        HWND next = parent ? GetNextDlgTabItem(parent, hwnd_, FALSE) : nullptr;
        SetFocus(next && next != hwnd_ ? next : parent);
        EndHover();
      }
      return r;
    }
    case WM_SETCURSOR:
      if (cursor_) {
        ::SetCursor(cursor_);
        // Returning TRUE stops default processing from setting the class cursor.
        return TRUE;
      }
      break;
    case WM_SYSCOLORCHANGE: {
      const LRESULT r = Default(msg, w, l);
      // The cached parent background is dropped so that it is taken again with the new colors;
      // custom colors are also reset to the system ones.
      if (backgroundDc_) {
        SelectObject(backgroundDc_, replacedBitmap_);
        DeleteDC(backgroundDc_);
        DeleteObject(backgroundBitmap_);
        backgroundDc_ = nullptr;
        backgroundBitmap_ = nullptr;
      }
      SetDefaultColors(1);
      return r;
    }
    case WM_GETDLGCODE:
      // This tells the dialog manager whether the button is the default push button.
      return Default(msg, w, l) | (defaultButton_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDBLCLK:
      return Default(WM_LBUTTONDOWN, w, l);  // a double click is two clicks
    case BM_SETSTYLE:
      // Only push and default push styles update defaultButton_, and the style that is passed on
      // keeps BS_OWNERDRAW.
      if ((w & 0xF) == BS_PUSHBUTTON || (w & 0xF) == BS_DEFPUSHBUTTON) defaultButton_ = (w & 0xF) == BS_DEFPUSHBUTTON;
      return Default(msg, (w & ~WPARAM(0x14)) | BS_OWNERDRAW, l);
    case BM_SETCHECK:
      // Both checked and indeterminate count as checked, so BM_GETCHECK then returns 1.
      SetCheckState(w == BST_CHECKED || w == BST_INDETERMINATE, 1);
      return 0;
    case BM_GETCHECK:
      return checked_;
  }
  return ui::Window::WindowProc(msg, w, l);
}
