// The hover button's painting and its grey icon.
#include <vector>

#include "framework/widgets/hover_button.h"
#include "platform/gdi.h"

// paints_ counts every draw, which PaintCount exposes.
void CHoverButton::DrawItem(const DRAWITEMSTRUCT* item) {
  ++paints_;
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // A check box stays drawn pressed while checked, and any other button stays drawn pressed while
  // its menu is open.
  pressed_ = checkBox_ ? selected || checked_ : selected || menuOpen_;
  focused_ = (item->itemState & ODS_FOCUS) != 0;
  disabled_ = (item->itemState & ODS_DISABLED) != 0;
  SetBkMode(dc, TRANSPARENT);
  RECT frame = item->rcItem;
  // Non-flat buttons that are focused or default get a black outline, and everything else is drawn
  // one pixel inside it.
  if (!flat_ && (focused_ || defaultButton_)) {
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&frame, -1, -1);
  }
  if (paintParent_)
    PaintParentBackground(dc, frame);
  else
    PaintBackground(dc, frame);
  // Pressed buttons get the flat border or a shadow frame; unpressed flat buttons get a border
  // only while lit; unpressed 3D buttons get a raised edge.
  if (pressed_) {
    if (flat_ && flatBorder_)
      PaintBorder(dc, frame);
    else if (!flat_)
      FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
  } else if (flat_) {
    if (hover_ && flatBorder_) PaintBorder(dc, frame);
  } else {
    RECT edge = frame;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  char text[256] = {};
  // Labels longer than 255 characters are cut off.
  GetWindowTextA(hwnd_, text, sizeof text);
  const bool hasLabel = text[0] != '\0';
  // The label starts as the whole item, and ImageRect moves its left edge past the image when
  // there is text.
  RECT label = item->rcItem;
  if (activeIcon_) PaintIcon(dc, hasLabel, item->rcItem, &label, pressed_, disabled_);
  if (activeBitmap_.bitmap) {
    SetBkColor(dc, RGB(255, 255, 255));
    PaintBitmap(dc, hasLabel, item->rcItem, &label, pressed_, disabled_);
  }
  if (hasLabel) PaintLabel(dc, text, &label, pressed_, disabled_);
  if (focused_ && (!flat_ || focusFrameWhenFlat_)) {
    RECT focus = frame;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

void CHoverButton::PaintBackground(HDC dc, const RECT& rect) {
  // Lit or pressed takes priority over focused, which takes priority over normal.
  const COLORREF color = hover_ || pressed_ ? colors_[kBackActive]
                         : focused_         ? colors_[kBackFocus]
                                            : colors_[kBackNormal];
  ui::Brush brush(CreateSolidBrush(color));
  FillRect(dc, &rect, brush);
}

RECT CHoverButton::ImageRect(bool hasLabel, const RECT& item, RECT* label, int width, int height, bool pressed) const {
  RECT image;
  if (hasLabel) {
    image.left = item.left + margin_.x;
    // For example, with a label, a 32-pixel image and margin 3, the image starts 3 pixels in and
    // the label's left edge moves right by 35.
    label->left += width + margin_.x;
  } else {
    // Without a label the image is centred: an item 100 wide with a 32-wide image puts the image
    // at left + 34.
    image.left = item.left + (item.right - item.left - width) / 2;
  }
  image.top = item.top + (item.bottom - item.top - height) / 2;
  // Check boxes do not shift their image when pressed.
  if (pressed && !checkBox_) OffsetRect(&image, pressShift_.x, pressShift_.y);
  image.right = image.left + width;
  image.bottom = image.top + height;
  return image;
}

void CHoverButton::PaintIcon(HDC dc, bool hasLabel, const RECT& item, RECT* label, bool pressed, bool disabled) {
  const bool active = checkBox_ ? pressed : pressed || hover_;
  // The active icon is used when lit or pressed, or when there is no normal icon.
  const bool useActive = active || !normalIcon_;
  HICON icon = useActive ? activeIcon_ : normalIcon_;
  const SIZE size = useActive ? activeSize_ : normalSize_;
  const RECT image = ImageRect(hasLabel, item, label, size.cx, size.cy, pressed);
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, image.left, image.top, size.cx, size.cy,
             DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CHoverButton::PaintLabel(HDC dc, const std::string& text, RECT* label, bool pressed, bool disabled) {
  if (pressed && !checkBox_) OffsetRect(label, pressShift_.x, pressShift_.y);
  RECT measure = *label;
  // DT_CALCRECT only measures the wrapped text within the label width, and the result is then used
  // to centre it both ways.
  DrawTextA(dc, text.c_str(), -1, &measure, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  const int w = measure.right - measure.left, h = measure.bottom - measure.top;
  RECT centred = {label->left + (label->right - label->left - w) / 2, label->top + (label->bottom - label->top - h) / 2,
                  0, 0};
  centred.right = centred.left + w;
  centred.bottom = centred.top + h;
  SetBkMode(dc, TRANSPARENT);
  if (disabled) {
    // A disabled label is drawn twice: first in the highlight color offset by (1,1), then in the
    // shadow color, which gives an etched look.
    RECT shadow = centred;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, text.c_str(), -1, &shadow, DT_WORDBREAK | DT_CENTER);
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  } else {
    SetTextColor(dc, hover_ || pressed ? colors_[kTextActive] : colors_[kTextNormal]);
  }
  DrawTextA(dc, text.c_str(), -1, &centred, DT_WORDBREAK | DT_CENTER);
}

HICON CHoverButton::MakeGreyIcon(HICON icon) {
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  ui::Bitmap color(info.hbmColor), mask(info.hbmMask);
  BITMAP bm = {};
  if (!color || !GetObjectA(color, sizeof bm, &bm)) return nullptr;
  const int w = bm.bmWidth, h = bm.bmHeight;
  ui::ClientDC screen(nullptr);
  if (!screen.Get()) return nullptr;
  BITMAPINFO bmi = {};
  // The negative height requests top-down rows in 32-bit pixels, matching the pixels vector.
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<RGBQUAD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (!GetDIBits(screen, color, 0, static_cast<UINT>(h), pixels.data(), &bmi, DIB_RGB_COLORS)) return nullptr;
  for (RGBQUAD& p : pixels) {
    // Each pixel's red, green and blue are replaced by the single GreyLevel value.
    const BYTE g = static_cast<BYTE>(GreyLevel(p.rgbRed, p.rgbGreen, p.rgbBlue));
    p.rgbRed = p.rgbGreen = p.rgbBlue = g;
  }
  void* bits = nullptr;
  ui::Bitmap grey(CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!grey || !bits) return nullptr;
  std::copy(pixels.begin(), pixels.end(), static_cast<RGBQUAD*>(bits));
  // The copy keeps the original's hot spot and icon flag and reuses its mask, so transparency
  // stays the same.
  ICONINFO out = info;
  out.hbmColor = grey;
  out.hbmMask = mask;
  return CreateIconIndirect(&out);
}
