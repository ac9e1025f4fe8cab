// Icon menu: measuring and drawing the items in the 3D and the flat look.
#include <algorithm>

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
  Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void RadioDot(HDC dc, int x, int y, COLORREF color) {
  ui::Brush brush(CreateSolidBrush(color));
  ui::Pen pen(CreatePen(PS_SOLID, 1, color));
  ui::SelectObjectScope b(dc, brush), p(dc, pen);
  Ellipse(dc, x, y, x + 6, y + 6);
}

void CheckMark(HDC dc, int x, int y, COLORREF color) {
  static const int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) Fill(dc, RECT{x + i, y + kTops[i], x + i + 1, y + kTops[i] + 3}, color);
}

// A disabled icon drawn embossed: highlight one pixel down-right, shadow over it.
void DrawEmbossed(HDC dc, HIMAGELIST images, int index, int x, int y, int w, int h, COLORREF background) {
  ui::MemoryDC imageDc(dc), maskDc(dc);
  ui::Bitmap image(CreateCompatibleBitmap(dc, w, h)), mask(CreateBitmap(w, h, 1, 1, nullptr));
  if (!image || !mask) return;
  ui::SelectObjectScope si(imageDc, image), sm(maskDc, mask);
  Fill(imageDc, RECT{0, 0, w, h}, GetSysColor(COLOR_MENU));
  ImageList_Draw(images, index, imageDc, 0, 0, ILD_TRANSPARENT);
  PatBlt(maskDc, 0, 0, w, h, WHITENESS);
  SetBkColor(imageDc, GetSysColor(COLOR_BTNFACE));
  BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCCOPY);
  SetBkColor(imageDc, GetSysColor(COLOR_3DHILIGHT));
  BitBlt(maskDc, 0, 0, w, h, imageDc, 0, 0, SRCPAINT);
  Fill(imageDc, RECT{0, 0, w, h}, background);
  SetBkColor(imageDc, RGB(255, 255, 255));
  SetTextColor(imageDc, RGB(0, 0, 0));
  ui::Brush light(CreateSolidBrush(GetSysColor(COLOR_3DHILIGHT)));
  ui::Brush shadow(CreateSolidBrush(GetSysColor(COLOR_3DSHADOW)));
  {
    ui::SelectObjectScope sb(imageDc, light);
    BitBlt(imageDc, 0, 0, w, h, maskDc, 0, 0, 0x00E20746);  // brush where the mask is black
  }
  BitBlt(dc, x + 1, y + 1, w, h, imageDc, 0, 0, SRCCOPY);
  {
    ui::SelectObjectScope sb(imageDc, light);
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
  if (GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER) return;  // printing: straight into the target
  dc_ = CreateCompatibleDC(target);
  bitmap_ = CreateCompatibleBitmap(target, rect.right - rect.left, rect.bottom - rect.top);
  previous_ = SelectObject(dc_, bitmap_);
  SetWindowOrgEx(dc_, rect.left, rect.top, nullptr);
}

CMemoryDC::~CMemoryDC() {
  if (dc_ == target_) return;
  BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, dc_, rect_.left,
         rect_.top, SRCCOPY);
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

bool CIconMenu::UsesFlatLook(HDC dc) {
  if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) return false;
  COLORREF face = GetSysColor(IsNewShell() ? COLOR_BTNFACE : COLOR_MENU);
  return face != GetSysColor(COLOR_MENU);
}

void CIconMenu::MeasureMenuItem(MEASUREITEMSTRUCT* measure) {
  auto* item = reinterpret_cast<const CIconMenuItem*>(measure->itemData);
  if (item->flags & MF_SEPARATOR) {
    measure->itemWidth = 0;
    measure->itemHeight = UINT(GetSystemMetrics(SM_CYMENU) / 2);
    return;
  }
  HDC dc = GetDC(nullptr);
  HFONT font = CreateMenuFont(item->id == defaultId_ && defaultId_ != 0);
  HGDIOBJ previous = SelectObject(dc, font);
  std::wstring text = item->text;
  std::replace(text.begin(), text.end(), L'\t', L' ');
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  measure->itemWidth = UINT(size.cx + 2 * iconWidth_ + 1);
  measure->itemHeight = UINT(std::max(GetSystemMetrics(SM_CYMENU), iconHeight_ + 4));
}

void CIconMenu::DrawText(HDC dc, const RECT& r, const CIconMenuItem& item, COLORREF color) {
  RECT text{r.left + iconWidth_ + 9, r.top + 1, r.right, r.bottom - 1};
  size_t tab = item.text.find(L'\t');
  std::wstring head = item.text.substr(0, tab);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, color);
  ::DrawTextW(dc, head.c_str(), int(head.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (tab != std::wstring::npos) {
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
  s.o = std::max(0, int((s.r.bottom - s.r.top) - iconHeight_ - 4) / 2);
  s.t = s.o + 2;
  s.box = RECT{s.r.left + 1, s.r.top + s.o + 1, s.r.left + iconWidth_ + 3, s.r.top + s.o + iconHeight_ + 3};
  s.frame = RECT{s.r.left, s.r.top + s.o, s.r.left + iconWidth_ + 4, s.r.top + s.o + iconHeight_ + 4};
  s.selected = (draw->itemState & ODS_SELECTED) != 0;
  s.disabled = (draw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  s.checked = (draw->itemState & ODS_CHECKED) != 0;
  s.hasImage = s.item->images && s.item->imageIndex >= 0;
  s.separator = (s.item->flags & MF_SEPARATOR) != 0;
  s.radio = !s.separator && IsRadio(reinterpret_cast<HMENU>(draw->hwndItem), draw->itemID);
  s.newShell = IsNewShell();
  HFONT font = CreateMenuFont(s.item->id == defaultId_ && defaultId_ != 0 && !s.separator);
  HGDIOBJ previous = SelectObject(draw->hDC, font);
  if (UsesFlatLook(draw->hDC))
    DrawFlat(draw, s);
  else
    Draw3D(draw, s);
  SelectObject(draw->hDC, previous);
  DeleteObject(font);
}

void CIconMenu::Draw3D(DRAWITEMSTRUCT* draw, const DrawState& s) {
  HDC dc = draw->hDC;
  COLORREF b = GetSysColor(s.newShell ? COLOR_BTNFACE : COLOR_MENU);
  const RECT& r = s.r;
  if (s.separator) {
    Fill(dc, r, b);
    RECT lower = r;
    lower.top += (r.bottom - r.top) / 2;
    DrawEdge(dc, &lower, EDGE_ETCHED, BF_TOP);
    return;
  }
  Fill(dc, r, b);
  Frame(dc, r, b);
  if (s.selected) {
    RECT high = r;
    if (s.hasImage || s.checked) high.left = r.left + iconWidth_ + 5;
    Fill(dc, high, GetSysColor(COLOR_HIGHLIGHT));
  }
  if (s.hasImage) {
    Frame(dc, s.box, b);
    if (s.disabled) {
      Frame(dc, s.frame, b);
      DrawEmbossed(dc, s.item->images, s.item->imageIndex, r.left + 2, r.top + s.t, iconWidth_, iconHeight_, b);
    } else {
      if (s.selected) {
        Fill(dc, s.box, b);
        if (s.newShell) Frame3D(dc, s.frame, !s.checked);
      } else if (s.checked) {
        Fill(dc, s.box, GetSysColor(COLOR_3DLIGHT));
        if (s.newShell) Frame3D(dc, s.frame, false);
      } else {
        Fill(dc, s.box, b);
        Frame(dc, s.frame, b);
      }
      ImageList_Draw(s.item->images, s.item->imageIndex, dc, r.left + 2, r.top + s.t, ILD_TRANSPARENT);
    }
  } else if (s.checked) {
    RECT mark{r.left + 1, r.top + s.t, r.left + iconWidth_ + 1, r.top + s.o + iconHeight_ + 2};
    Fill(dc, mark, GetSysColor(s.selected || !s.newShell ? COLOR_MENU : COLOR_3DLIGHT));
    if (s.newShell) DrawEdge(dc, &mark, BDR_SUNKENOUTER, BF_RECT);
    if (s.radio)
      RadioDot(dc, mark.left + 5, mark.top + 4, GetSysColor(COLOR_MENUTEXT));
    else
      CheckMark(dc, mark.left + 4, mark.top + 4, GetSysColor(COLOR_MENUTEXT));
  }
  if (s.disabled && !s.selected) {
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    DrawText(dc, shifted, *s.item, GetSysColor(COLOR_3DHILIGHT));
    DrawText(dc, r, *s.item, disabledText_);
  } else {
    DrawText(dc, r, *s.item,
             s.disabled ? b : GetSysColor(s.selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
}

void CIconMenu::DrawFlat(DRAWITEMSTRUCT* draw, const DrawState& state) {
  DrawState s = state;
  if (s.disabled) s.selected = false;  // a disabled item never shows as selected
  CMemoryDC memory(draw->hDC, s.r);
  HDC dc = memory.Get();
  SelectObject(dc, GetCurrentObject(draw->hDC, OBJ_FONT));
  COLORREF f = GetSysColor(s.newShell ? COLOR_BTNFACE : COLOR_MENU), m = GetSysColor(COLOR_MENU);
  COLORREF l = GetSysColor(COLOR_HIGHLIGHT), lf = Lighten(l, 0.7), light = Lighten(l, 0.85);
  const RECT& r = s.r;
  RECT column{r.left, r.top, r.left + iconWidth_ + 5, r.bottom};
  if (s.separator || !s.selected) {
    Fill(dc, r, m);
    Frame(dc, r, m);
    Fill(dc, column, f);
    Frame(dc, column, f);
    if (s.separator) {
      RECT lower{column.right + 4, r.top + (r.bottom - r.top) / 2, r.right, r.bottom};
      DrawEdge(dc, &lower, EDGE_ETCHED, BF_TOP);
      return;
    }
  } else {
    Fill(dc, r, lf);
    Frame(dc, r, l);
  }
  if (s.hasImage) {
    Frame(dc, s.box, f);
    if (s.disabled) {
      Frame(dc, s.frame, f);
      DrawEmbossed(dc, s.item->images, s.item->imageIndex, r.left + 3, r.top + s.t, iconWidth_, iconHeight_, f);
    } else {
      if (s.selected) {
        Fill(dc, s.box, lf);
        if (s.newShell && s.checked) Frame(dc, RECT{r.left, r.top, r.left + iconWidth_ + 4, r.bottom}, l);
      } else if (s.checked) {
        RECT tick{r.left + 1, r.top, r.left + iconWidth_ + 4, r.bottom - 1};
        Fill(dc, tick, light);
        Frame(dc, tick, l);
      } else {
        Fill(dc, s.box, f);
        Frame(dc, s.frame, f);
      }
      ImageList_Draw(s.item->images, s.item->imageIndex, dc, r.left + 3, r.top + s.t, ILD_TRANSPARENT);
    }
  } else if (s.checked) {
    RECT mark{r.left + 2, r.top + s.t, r.left + iconWidth_ + 2, r.top + s.o + iconHeight_ + 3};
    Fill(dc, mark, light);
    Frame(dc, mark, l);
    if (s.radio)
      RadioDot(dc, mark.left + 5, mark.top + 4, GetSysColor(COLOR_MENUTEXT));
    else
      CheckMark(dc, mark.left + 5, mark.top + 4, GetSysColor(COLOR_MENUTEXT));
  }
  DrawText(dc, r, *s.item, s.disabled ? disabledText_ : GetSysColor(COLOR_MENUTEXT));
}
