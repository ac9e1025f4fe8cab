// The hover button's options that the programs leave at their construction values: bitmaps,
// the popup menu, the 3D and always-track looks and the parent's background.
#include "framework/widgets/hover_button.h"

#include "platform/gdi.h"

// The returned image owns the bitmap, and its transparent pixels are turned black in place; a null
// or unreadable bitmap yields an empty image.
CHoverButton::Image CHoverButton::MakeImage(HBITMAP bitmap, COLORREF transparent) {
  Image image;
  BITMAP bm = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return image;
  image.bitmap = bitmap;
  image.width = bm.bmWidth;
  image.height = bm.bmHeight;
  image.mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  ui::MemoryDC color(nullptr), mask(nullptr);
  ui::SelectObjectScope selectColor(color, bitmap), selectMask(mask, image.mask);
  SetBkColor(color, transparent);  // transparent pixels become 1 in the mask
  // In a color-to-mono copy, pixels that match the background color become 1 and all others become
  // 0.
  BitBlt(mask, 0, 0, bm.bmWidth, bm.bmHeight, color, 0, 0, SRCCOPY);
  SetBkColor(color, RGB(0, 0, 0));  // and black in the bitmap, for the SRCPAINT step
  SetTextColor(color, RGB(255, 255, 255));
  // In a mono-to-color copy, 1 bits take the background color (black) and 0 bits take the text
  // color (white), so the AND blackens only the transparent pixels.
  BitBlt(color, 0, 0, bm.bmWidth, bm.bmHeight, mask, 0, 0, SRCAND);
  return image;
}

int CHoverButton::SetBitmaps(HBITMAP active, COLORREF activeTransparent, HBITMAP normal, COLORREF normalTransparent) {
  // The button takes ownership of both bitmaps; if either is unreadable, both images are released.
  ReleaseImages();
  activeBitmap_ = MakeImage(active, activeTransparent);
  normalBitmap_ = MakeImage(normal, normalTransparent);
  if ((active && !activeBitmap_.bitmap) || (normal && !normalBitmap_.bitmap)) {
    ReleaseImages();
    return kHoverIconUnreadable;
  }
  Repaint(1);
  return kHoverOk;
}

void CHoverButton::PaintBitmap(HDC dc, bool hasLabel, const RECT& item, RECT* label, bool pressed, bool disabled) {
  const bool active = checkBox_ ? pressed : pressed || hover_;
  const Image& image = active || !normalBitmap_.bitmap ? activeBitmap_ : normalBitmap_;
  const RECT place = ImageRect(hasLabel, item, label, image.width, image.height, pressed);
  // Disabled bitmaps are drawn greyed through DrawState when greyDisabledBitmap_ is set.
  if (disabled && greyDisabledBitmap_) {
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(image.bitmap), 0, place.left, place.top, image.width,
               image.height, DST_BITMAP | DSS_DISABLED);
    return;
  }
  ui::MemoryDC source(dc);
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255)), oldText = SetTextColor(dc, RGB(0, 0, 0));
  {
    ui::SelectObjectScope select(source, image.mask);
    // With a white background and black text, transparent mask pixels are ANDed with white and
    // leave the screen as it is, while opaque ones are cleared to black.
    BitBlt(dc, place.left, place.top, image.width, image.height, source, 0, 0, SRCAND);
  }
  {
    ui::SelectObjectScope select(source, image.bitmap);
    // ORing in the bitmap, whose transparent pixels are black, fills only the cleared area.
    BitBlt(dc, place.left, place.top, image.width, image.height, source, 0, 0, SRCPAINT);
  }
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}

int CHoverButton::SetMenu(HMENU menu, HWND owner, int repaint) {
  // The button owns the menu and destroys the previous one.
  if (menu_) DestroyMenu(menu_);
  menu_ = menu;
  menuOwner_ = owner;
  Repaint(repaint);
  return kHoverOk;
}

void CHoverButton::SetMenuNotify(HWND window, UINT message, LPARAM parameter) {
  menuNotify_ = window;
  menuMessage_ = message;
  menuParameter_ = parameter;
}

void CHoverButton::OpenMenu() {
  HMENU popup = GetSubMenu(menu_, 0);
  if (!popup) return;
  menuOpen_ = true;
  // menuOpen_ makes DrawItem show the button pressed while the menu is tracked.
  Repaint(1);
  if (menuNotify_) SendMessageA(menuNotify_, menuMessage_, reinterpret_cast<WPARAM>(popup), menuParameter_);
  RECT rect;
  GetWindowRect(hwnd_, &rect);
  const int command =
      TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, rect.left, rect.bottom, 0, hwnd_, nullptr);
  menuOpen_ = false;
  Repaint(1);
  // The command is posted, so the owner handles it after the menu has closed.
  if (command && menuOwner_) PostMessageA(menuOwner_, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void CHoverButton::SetFlat(int flat, int repaint) {
  flat_ = flat != 0;
  Repaint(repaint);
}

void CHoverButton::SetFocusFrameWhenFlat(int frame, int repaint) {
  focusFrameWhenFlat_ = frame != 0;
  Repaint(repaint);
}

void CHoverButton::SetPaintParentBackground(int paint, int repaint) {
  paintParent_ = paint != 0;
  Repaint(repaint);
}

void CHoverButton::PaintParentBackground(HDC dc, const RECT& rect) {
  if (!backgroundDc_) {  // the parent's pixels under the button, taken once
    HWND parent = GetParent(hwnd_);
    RECT place;
    GetWindowRect(hwnd_, &place);
    // The screen rectangle is mapped into the parent's client coordinates, so the copy reads the
    // pixels right under the button.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    ui::ClientDC parentDc(parent);
    backgroundDc_ = CreateCompatibleDC(dc);
    // The cache is sized from the rect of the first call and is kept until WM_SYSCOLORCHANGE or
    // destruction.
    backgroundBitmap_ = CreateCompatibleBitmap(dc, rect.right - rect.left, rect.bottom - rect.top);
    replacedBitmap_ = static_cast<HBITMAP>(SelectObject(backgroundDc_, backgroundBitmap_));
    BitBlt(backgroundDc_, 0, 0, rect.right - rect.left, rect.bottom - rect.top, parentDc, place.left, place.top,
           SRCCOPY);
  }
  BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, backgroundDc_, 0, 0, SRCCOPY);
}
