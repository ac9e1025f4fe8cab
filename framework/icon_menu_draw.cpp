// Icon menu: measuring and drawing the items in the 3D and the flat look.
#include <algorithm>
#include <optional>

#include "framework/icon_menu.h"
#include "platform/gdi.h"

namespace {

void Fill(HDC dc, const RECT& r, COLORREF color) {
  ui::Brush brush(CreateSolidBrush(color));
  FillRect(dc, &r, brush);
}

void Frame(HDC dc, const RECT& r, COLORREF color) {
  ui::Brush brush(CreateSolidBrush(color));
  FrameRect(dc, &r, brush);
}

// A 3D frame: highlight top-left and shadow bottom-right (raised), or the other way.
void Frame3D(HDC dc, const RECT& r, bool raised) {
  COLORREF topLeft = GetSysColor(raised ? COLOR_3DHILIGHT : COLOR_3DSHADOW);
  COLORREF bottomRight = GetSysColor(raised ? COLOR_3DSHADOW : COLOR_3DHILIGHT);
  // The top and left lines stop one pixel short, so the bottom and right lines own the bottom-left
  // and top-right corner pixels.
  Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void RadioDot(HDC dc, int x, int y, COLORREF color) {
  ui::Brush brush(CreateSolidBrush(color));
  ui::Pen pen(CreatePen(PS_SOLID, 1, color));
  ui::SelectObjectScope b(dc, brush), p(dc, pen);
  // A 6 by 6 disc at (x, y), outlined and filled in the one color.
  Ellipse(dc, x, y, x + 6, y + 6);
}

void CheckMark(HDC dc, int x, int y, COLORREF color) {
  // Seven one-pixel columns, each three pixels tall, have tops that step down two rows and then up
  // four. Together they make a tick 7 pixels wide and 7 tall.
  static const int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) Fill(dc, RECT{x + i, y + kTops[i], x + i + 1, y + kTops[i] + 3}, color);
}

// A disabled icon drawn embossed: highlight one pixel down-right, shadow over it.
void DrawEmbossed(HDC dc, HIMAGELIST images, int index, int x, int y, int w, int h, COLORREF background) {
  ui::MemoryDC imageDc(dc), maskDc(dc);
  ui::Bitmap image(CreateCompatibleBitmap(dc, w, h)), mask(CreateBitmap(w, h, 1, 1, nullptr));
  if (!image || !mask) return;
  ui::SelectObjectScope si(imageDc, image), sm(maskDc, mask);
  // The icon is drawn over the menu color so its transparent parts take a known color.
  Fill(imageDc, RECT{0, 0, w, h}, GetSysColor(COLOR_MENU));
  ImageList_Draw(images, index, imageDc, 0, 0, ILD_TRANSPARENT);
  PatBlt(maskDc, 0, 0, w, h, WHITENESS);
  SetBkColor(imageDc, GetSysColor(COLOR_BTNFACE));
  // Copying color to monochrome turns pixels of the background color white and all others black.
  // The mask therefore starts white where the icon shows button face.
  BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCCOPY);
  SetBkColor(imageDc, GetSysColor(COLOR_3DHILIGHT));
  // ORing in a second pass with the highlight as background also whitens highlight pixels. Black
  // is left where the icon has any other color.
  BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCPAINT);
  Fill(imageDc, RECT{0, 0, w, h}, background);
  // With a monochrome source, white maps to the background color and black to the text color. This
  // keeps the mask's black and white for the raster operation.
  SetBkColor(imageDc, RGB(255, 255, 255));
  SetTextColor(imageDc, RGB(0, 0, 0));
  ui::Brush light(CreateSolidBrush(GetSysColor(COLOR_3DHILIGHT)));
  ui::Brush shadow(CreateSolidBrush(GetSysColor(COLOR_3DSHADOW)));
  {
    ui::SelectObjectScope sb(imageDc, light);
    BitBlt(imageDc, 0, 0, w, h, maskDc, 0, 0, 0x00E20746);  // brush where the mask is black
  }
  // The first pass puts the highlight silhouette one pixel down and to the right.
  BitBlt(dc, x + 1, y + 1, w, h, imageDc, 0, 0, SRCCOPY);
  {
    ui::SelectObjectScope sb(imageDc, light);
    // The highlight is moved by one pixel and the shadow goes over it at the origin. This copy
    // then covers the first, and only the down-right edge stays light.
    BitBlt(imageDc, 1, 1, w, h, maskDc, 0, 0, 0x00E20746);
  }
  {
    ui::SelectObjectScope sb(imageDc, shadow);
    BitBlt(imageDc, 0, 0, w, h, maskDc, 0, 0, 0x00E20746);
  }
  BitBlt(dc, x, y, w, h, imageDc, 0, 0, SRCCOPY);
}

bool IsRadio(HMENU menu, UINT id) {
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  // Looks the item up by command id, not position, in the menu handed in by the draw call. Any
  // failure counts as not a radio item.
  return GetMenuItemInfoA(menu, id, FALSE, &info) && (info.fType & MFT_RADIOCHECK);
}

}  // namespace

struct CIconMenu::DrawState {
  RECT r;           // the item
  RECT box, frame;  // the image box and the image frame
  int o, t;         // vertical offsets of the image
  bool selected, disabled, checked, hasImage, separator, radio, newShell;
  const CIconMenuItem* item;
};

CMemoryDC::CMemoryDC(HDC target, const RECT& rect) : target_(target), dc_(target), rect_(rect) {
  // A printer gets no bitmap, so dc_ stays the target and the destructor does nothing.
  if (GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER) return;  // printing: straight into the target
  dc_ = CreateCompatibleDC(target);
  bitmap_ = CreateCompatibleBitmap(target, rect.right - rect.left, rect.bottom - rect.top);
  previous_ = SelectObject(dc_, bitmap_);
  // Moving the window origin to the rectangle's corner lets callers draw in the target's
  // coordinates, while the bitmap only covers the rectangle.
  SetWindowOrgEx(dc_, rect.left, rect.top, nullptr);
}

CMemoryDC::~CMemoryDC() {
  if (dc_ == target_) return;
  BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, dc_, rect_.left, rect_.top,
         SRCCOPY);
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

bool CIconMenu::UsesFlatLook(HDC dc) {
  // Palette devices always get the 3D look. On an older shell the face is the menu color compared
  // with itself, so only the newer shell with distinct button-face and menu colors gets the flat
  // look.
  if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) return false;
  COLORREF face = GetSysColor(IsNewShell() ? COLOR_BTNFACE : COLOR_MENU);
  return face != GetSysColor(COLOR_MENU);
}

void CIconMenu::MeasureMenuItem(MEASUREITEMSTRUCT* measure) {
  auto* item = reinterpret_cast<const CIconMenuItem*>(measure->itemData);
  if (item->flags & MF_SEPARATOR) {
    measure->itemWidth = 0;
    // A separator is half the system menu-bar height tall and adds no width.
    measure->itemHeight = UINT(GetSystemMetrics(SM_CYMENU) / 2);
    return;
  }
  HDC dc = GetDC(nullptr);
  HFONT font = CreateMenuFont(item->id == defaultId_ && defaultId_ != 0);
  HGDIOBJ previous = SelectObject(dc, font);
  std::wstring text = item->text;
  // Tabs become spaces so the measured width includes the accelerator after the tab.
  std::replace(text.begin(), text.end(), L'\t', L' ');
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  // Adds two icon widths and a pixel: text 80 pixels wide with 16-pixel icons gives 113. The
  // height is at least the icon height plus 4, which is 19.
  measure->itemWidth = UINT(size.cx + 2 * iconWidth_ + 1);
  measure->itemHeight = UINT(std::max(GetSystemMetrics(SM_CYMENU), iconHeight_ + 4));
}

void CIconMenu::DrawText(HDC dc, const RECT& r, const CIconMenuItem& item, COLORREF color) {
  // With 16-pixel icons the text starts 25 pixels in, clear of the image column.
  RECT text{r.left + iconWidth_ + 9, r.top + 1, r.right, r.bottom - 1};
  size_t tab = item.text.find(L'\t');
  std::wstring head = item.text.substr(0, tab);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, color);
  ::DrawTextW(dc, head.c_str(), int(head.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (tab != std::wstring::npos) {
    // The part after the last tab is right-aligned one icon width short of the item's right edge.
    std::wstring tail = item.text.substr(item.text.rfind(L'\t') + 1);
    RECT right = text;
    right.right -= iconWidth_;
    ::DrawTextW(dc, tail.c_str(), int(tail.size()), &right, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

void CIconMenu::DrawMenuItem(DRAWITEMSTRUCT* draw) {
  DrawState s;
  s.item = reinterpret_cast<const CIconMenuItem*>(draw->itemData);
  s.r = draw->rcItem;
  // Centers the icon box in the item: a 23-pixel item with 15-pixel icons gives o = 2 and t = 4.
  // The box then runs from top+3 to top+20, and the frame from top+2 to top+21.
  s.o = std::max(0, int((s.r.bottom - s.r.top) - iconHeight_ - 4) / 2);
  s.t = s.o + 2;
  s.box = RECT{s.r.left + 1, s.r.top + s.o + 1, s.r.left + iconWidth_ + 3, s.r.top + s.o + iconHeight_ + 3};
  s.frame = RECT{s.r.left, s.r.top + s.o, s.r.left + iconWidth_ + 4, s.r.top + s.o + iconHeight_ + 4};
  s.selected = (draw->itemState & ODS_SELECTED) != 0;
  s.disabled = (draw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  s.checked = (draw->itemState & ODS_CHECKED) != 0;
  s.hasImage = s.item->images && s.item->imageIndex >= 0;
  s.separator = (s.item->flags & MF_SEPARATOR) != 0;
  // For menu items the draw structure's window field holds the menu handle, and IsRadio queries
  // it.
  s.radio = !s.separator && IsRadio(reinterpret_cast<HMENU>(draw->hwndItem), draw->itemID);
  s.newShell = IsNewShell();
  HFONT font = CreateMenuFont(s.item->id == defaultId_ && defaultId_ != 0 && !s.separator);
  HGDIOBJ previous = SelectObject(draw->hDC, font);
  DrawItem(draw, s, UsesFlatLook(draw->hDC));
  SelectObject(draw->hDC, previous);
  DeleteObject(font);
}

// The colors and offsets in which the two looks differ. The 3D look draws straight into
// the item's context with sunken and raised edges; the flat look draws through a memory
// context, outlines its boxes in the highlight color and tints them lighter.
struct CIconMenu::Look {
  bool flat;
  COLORREF face;       // the image column (the whole item in the 3D look)
  COLORREF line;       // flat: outlines of the selected item and the check boxes
  COLORREF tint;       // flat: the selected item's fill
  COLORREF lightTint;  // flat: the check boxes' fill
  int inset;           // the check box's left from the item's, one less than the image's
};

void CIconMenu::DrawItem(DRAWITEMSTRUCT* draw, const DrawState& state, bool flat) {
  DrawState s = state;
  // The check box sits 1 pixel in for the 3D look and 2 pixels in for the flat look.
  Look look{flat, GetSysColor(s.newShell ? COLOR_BTNFACE : COLOR_MENU), 0, 0, 0, flat ? 2 : 1};
  std::optional<CMemoryDC> memory;
  HDC dc = draw->hDC;
  if (flat) {
    if (s.disabled) s.selected = false;  // a disabled item never shows as selected
    look.line = GetSysColor(COLOR_HIGHLIGHT);
    look.tint = Lighten(look.line, 0.7);
    look.lightTint = Lighten(look.line, 0.85);
    // The memory DC covers the item. It is copied to the screen when `memory` leaves scope, also
    // at the separator's early return.
    memory.emplace(draw->hDC, s.r);
    dc = memory->Get();
    // A new memory DC starts with its default font, so the menu font that DrawMenuItem selected
    // into the target is copied over.
    SelectObject(dc, GetCurrentObject(draw->hDC, OBJ_FONT));
  }
  if (!DrawBackground(dc, s, look)) return;  // a separator is all background
  if (s.hasImage)
    DrawImage(dc, s, look);
  else if (s.checked)
    DrawCheck(dc, s, look);
  // A disabled 3D item not under the selection looks engraved: highlight text one pixel
  // down-right, then gray text over it.
  if (!flat && s.disabled && !s.selected) {
    RECT shifted = s.r;
    OffsetRect(&shifted, 1, 1);
    DrawText(dc, shifted, *s.item, GetSysColor(COLOR_3DHILIGHT));
    DrawText(dc, s.r, *s.item, disabledText_);
  } else if (s.disabled) {
    // A disabled 3D item under the selection is drawn in the face color over the highlight bar.
    DrawText(dc, s.r, *s.item, flat ? disabledText_ : look.face);
  } else {
    DrawText(dc, s.r, *s.item, GetSysColor(s.selected && !flat ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
}

bool CIconMenu::DrawBackground(HDC dc, const DrawState& s, const Look& look) {
  const RECT& r = s.r;
  if (!look.flat) {
    // The 3D look paints the whole item in the face color first.
    Fill(dc, r, look.face);
    if (s.separator) {
      RECT lower = r;
      lower.top += (r.bottom - r.top) / 2;
      DrawEdge(dc, &lower, EDGE_ETCHED, BF_TOP);
      return false;
    }
    Frame(dc, r, look.face);
    if (s.selected) {
      RECT high = r;
      // With an image or a check, the highlight bar starts right of the image column, 21 pixels in
      // for 16-pixel icons, leaving that box to DrawImage or DrawCheck.
      if (s.hasImage || s.checked) high.left = r.left + iconWidth_ + 5;
      Fill(dc, high, GetSysColor(COLOR_HIGHLIGHT));
    }
    return true;
  }
  // A selected flat item is one tinted, outlined box, with no separate image column.
  if (s.selected && !s.separator) {
    Fill(dc, r, look.tint);
    Frame(dc, r, look.line);
    return true;
  }
  const COLORREF menu = GetSysColor(COLOR_MENU);
  // The unselected flat item keeps an image column iconWidth_ + 5 pixels wide in the face color.
  RECT column{r.left, r.top, r.left + iconWidth_ + 5, r.bottom};
  Fill(dc, r, menu);
  Frame(dc, r, menu);
  Fill(dc, column, look.face);
  Frame(dc, column, look.face);
  if (!s.separator) return true;
  // The separator's etched line starts 4 pixels past the column and runs at the item's vertical
  // middle.
  RECT lower{column.right + 4, r.top + (r.bottom - r.top) / 2, r.right, r.bottom};
  DrawEdge(dc, &lower, EDGE_ETCHED, BF_TOP);
  return false;
}

void CIconMenu::DrawImage(HDC dc, const DrawState& s, const Look& look) {
  const RECT& r = s.r;
  // Icons start 2 pixels in for the 3D look and 3 pixels in for the flat look.
  const int x = r.left + look.inset + 1;
  Frame(dc, s.box, look.face);
  // A disabled item shows its icon embossed and ignores selection and check state.
  if (s.disabled) {
    Frame(dc, s.frame, look.face);
    DrawEmbossed(dc, s.item->images, s.item->imageIndex, x, r.top + s.t, iconWidth_, iconHeight_, look.face);
    return;
  }
  if (s.selected) {
    Fill(dc, s.box, look.flat ? look.tint : look.face);
    // On the newer shell the 3D frame is raised for a plain item and sunken for a checked one.
    if (s.newShell && !look.flat) Frame3D(dc, s.frame, !s.checked);
    if (s.newShell && look.flat && s.checked)
      Frame(dc, RECT{r.left, r.top, r.left + iconWidth_ + 4, r.bottom}, look.line);
  } else if (s.checked && look.flat) {
    RECT tick{r.left + 1, r.top, r.left + iconWidth_ + 4, r.bottom - 1};
    Fill(dc, tick, look.lightTint);
    Frame(dc, tick, look.line);
  } else if (s.checked) {
    Fill(dc, s.box, GetSysColor(COLOR_3DLIGHT));
    if (s.newShell) Frame3D(dc, s.frame, false);
  } else {
    Fill(dc, s.box, look.face);
    Frame(dc, s.frame, look.face);
  }
  ImageList_Draw(s.item->images, s.item->imageIndex, dc, x, r.top + s.t, ILD_TRANSPARENT);
}

void CIconMenu::DrawCheck(HDC dc, const DrawState& s, const Look& look) {
  const RECT& r = s.r;
  // With o = 2, t = 4 and 16 by 15 icons, the 3D mark runs from left+1, top+4 to left+17, top+19.
  // The flat mark is one pixel further right and lower.
  RECT mark{r.left + look.inset, r.top + s.t, r.left + iconWidth_ + look.inset,
            r.top + s.o + iconHeight_ + look.inset + 1};
  if (look.flat) {
    Fill(dc, mark, look.lightTint);
    Frame(dc, mark, look.line);
  } else {
    // The 3D box uses the menu color when selected or on an older shell, and the lighter 3D color
    // otherwise.
    Fill(dc, mark, GetSysColor(s.selected || !s.newShell ? COLOR_MENU : COLOR_3DLIGHT));
    if (s.newShell) DrawEdge(dc, &mark, BDR_SUNKENOUTER, BF_RECT);
  }
  // The tick starts inset + 3 pixels into the box, which is 4 pixels for the 3D look and 5 for the
  // flat look. The radio dot always starts 5 pixels in.
  if (s.radio)
    RadioDot(dc, mark.left + 5, mark.top + 4, GetSysColor(COLOR_MENUTEXT));
  else
    CheckMark(dc, mark.left + look.inset + 3, mark.top + 4, GetSysColor(COLOR_MENUTEXT));
}
