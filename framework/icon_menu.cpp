// Icon menu: loading from resources, the item records and their editing.
#include "framework/icon_menu.h"

#include <algorithm>

#include "platform/menu_template.h"

namespace {

std::wstring Widen(const char* text) {
  // Null or empty text gives an empty string without calling the converter.
  if (!text || !*text) return std::wstring();
  // Converts from the ANSI code page. The first call returns a length that counts the terminator,
  // and the resize to wcslen drops it again.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

// These copy unit by unit, which keeps the text intact because wchar_t and char16_t are both
// 16-bit on Windows.
std::wstring FromU16(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string ToU16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

HFONT CreateMenuFont(bool bold) {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  // Starts from the system's nonclient metrics so the font matches the menu font; bold changes
  // only the weight.
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  if (bold) metrics.lfMenuFont.lfWeight = FW_BOLD;
  return CreateFontIndirectA(&metrics.lfMenuFont);
}

CIconMenu::CIconMenu() = default;

CIconMenu::~CIconMenu() { DestroyIconMenu(); }

void CIconMenu::DestroyIconMenu() {
  // Submenus go first. Then each record is unregistered and its image list destroyed before the
  // records are freed, and the menu handle is destroyed last.
  submenus_.clear();  // each destroys its own handle and records
  for (auto& item : items_) {
    ui::UnregisterMenuItemData(reinterpret_cast<ULONG_PTR>(item.get()));
    if (item->images) ImageList_Destroy(item->images);
  }
  items_.clear();
  if (menu_) DestroyMenu(menu_);
  menu_ = nullptr;
}

bool CIconMenu::LoadMenu(int id) { return LoadMenuResource(MAKEINTRESOURCEA(id)); }

bool CIconMenu::LoadMenuResource(const char* nameOrId) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, nameOrId, MAKEINTRESOURCEA(4));  // RT_MENU
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  std::vector<ui::MenuTemplateItem> items;
  // The template is parsed before the current menu is destroyed, so a missing or broken resource
  // leaves the loaded menu as it was.
  if (!data || !ui::ParseMenuTemplate(static_cast<const uint8_t*>(data), SizeofResource(module, found), &items))
    return false;
  DestroyIconMenu();
  menu_ = CreateMenu();
  return menu_ && BuildFrom(&items, true);
}

// Appends the template's items; popups become icon submenus of their own.
bool CIconMenu::BuildFrom(const void* templateItems, bool topLevel) {
  const auto& items = *static_cast<const std::vector<ui::MenuTemplateItem>*>(templateItems);
  for (const ui::MenuTemplateItem& t : items) {
    UINT flags = t.flags & ~UINT(ui::kMenuFlagPopup);
    if (t.IsPopup()) {
      auto sub = std::make_unique<CIconMenu>();
      sub->menu_ = CreatePopupMenu();
      // The submenu is filled before its item is inserted, so the item's id is the finished
      // submenu's handle, which GetSubMenu and FindCommand later match.
      if (!sub->menu_ || !sub->BuildFrom(&t.items, false)) return false;
      HMENU handle = sub->menu_;
      // From here on this menu owns the submenu, even if inserting its item fails.
      submenus_.push_back(std::move(sub));
      if (!InsertRecord(-1, FromU16(t.text), flags | MF_POPUP, reinterpret_cast<UINT_PTR>(handle), -1)) return false;
    } else if (!InsertRecord(-1, FromU16(t.text), flags, t.id, -1)) {
      return false;
    }
  }
  if (!topLevel) {
    AlignAccelerators();
    return true;
  }
  // Top-level items go back to plain strings: only popups are owner-drawn.
  for (int i = 0; i < ItemCount(); ++i) {
    const CIconMenuItem& item = *items_[size_t(i)];
    // Every other flag, owner-draw included, is dropped; each record stays registered and in
    // items_ at the same position.
    UINT keep = item.flags & (MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK);
    ModifyMenuW(menu_, UINT(i), MF_BYPOSITION | MF_STRING | keep, item.id, item.text.c_str());
  }
  return true;
}

void CIconMenu::AlignAccelerators() {
  std::vector<std::u16string> texts;
  // Texts go out as UTF-16 and come back aligned in the same order, so they are written back by
  // index.
  for (auto& item : items_) texts.push_back(ToU16(item->text));
  HDC dc = GetDC(nullptr);
  // Widths are measured with the regular-weight menu font on the screen DC, even for a bold
  // default item.
  HFONT font = CreateMenuFont(false);
  HGDIOBJ previous = SelectObject(dc, font);
  ui::AlignAccelerators(&texts, [dc](const std::u16string& s) {
    SIZE size = {0, 0};
    std::wstring w = FromU16(s);
    GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
    return int(size.cx);
  });
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->text = FromU16(texts[i]);
}

bool CIconMenu::InsertRecord(int position, const std::wstring& text, UINT flags, UINT_PTR id, int imageSource) {
  if (!menu_) return false;
  if (position < 0 || position > ItemCount()) position = ItemCount();
  // A zero id on a non-popup item makes a separator. Every other item loses the string and bitmap
  // kinds and becomes owner-drawn.
  if (id == 0 && !(flags & MF_POPUP))
    flags = MF_SEPARATOR | MF_OWNERDRAW;
  else
    flags = (flags & ~UINT(MF_BYPOSITION | MF_STRING | MF_BITMAP)) | MF_OWNERDRAW;
  auto record = std::make_unique<CIconMenuItem>();
  record->text = text;
  record->flags = flags;
  record->id = id;
  // Toolbar images (imageSource) are not drawn by these programs' menus: no image.
  (void)imageSource;
  // The record's address is the item data that MeasureMenuItem and DrawMenuItem cast back, so the
  // record must live as long as the menu item.
  auto data = reinterpret_cast<LPCWSTR>(record.get());
  // On failure the unique_ptr frees the record and nothing is registered.
  if (!InsertMenuW(menu_, UINT(position), flags | MF_BYPOSITION, id, data)) return false;
  ui::RegisterMenuItemData(reinterpret_cast<ULONG_PTR>(record.get()), this);
  // Inserting at the same position keeps items_ in the menu's own order.
  items_.insert(items_.begin() + position, std::move(record));
  return true;
}

bool CIconMenu::AppendItem(const char* text, UINT flags, UINT_PTR id, int imageSource) {
  return InsertRecord(-1, Widen(text), flags, id, imageSource);
}

bool CIconMenu::InsertItem(UINT positionOrId, UINT flags, UINT_PTR id, const char* text, int imageSource) {
  // By position the item goes into this menu only; by command it goes before the found item in
  // whichever submenu holds it.
  if (flags & MF_BYPOSITION) return InsertRecord(int(positionOrId), Widen(text), flags, id, imageSource);
  int position = -1;
  CIconMenu* holder = FindCommand(positionOrId, &position);
  return holder && holder->InsertRecord(position, Widen(text), flags, id, imageSource);
}

const CIconMenuItem* CIconMenu::ItemAt(int position) const {
  return position >= 0 && position < ItemCount() ? items_[size_t(position)].get() : nullptr;
}

CIconMenu* CIconMenu::SubMenuOf(HMENU handle) {
  for (auto& sub : submenus_)
    if (sub->menu_ == handle) return sub.get();
  return nullptr;
}

CIconMenu* CIconMenu::GetSubMenu(int position) {
  const CIconMenuItem* item = ItemAt(position);
  // A popup's id holds its submenu handle; other items and out-of-range positions give null.
  return item && (item->flags & MF_POPUP) ? SubMenuOf(reinterpret_cast<HMENU>(item->id)) : nullptr;
}

CIconMenu* CIconMenu::FindCommand(UINT id, int* position) {
  for (int i = 0; i < ItemCount(); ++i) {
    const CIconMenuItem& item = *items_[size_t(i)];
    // Popups are searched before the items after them, so the first match in depth-first order
    // wins and sets the position.
    if (item.flags & MF_POPUP) {
      if (CIconMenu* sub = SubMenuOf(reinterpret_cast<HMENU>(item.id)))
        if (CIconMenu* found = sub->FindCommand(id, position)) return found;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      *position = i;
      return this;
    }
  }
  *position = -1;
  return nullptr;
}

bool CIconMenu::SetItemText(UINT positionOrId, const char* text, UINT flags) {
  if (flags & MF_BYPOSITION) {
    if (int(positionOrId) < 0 || int(positionOrId) >= ItemCount()) return false;
    items_[positionOrId]->text = Widen(text);
    return true;
  }
  int position = -1;
  CIconMenu* holder = FindCommand(positionOrId, &position);
  // The holder is found first, and the call repeats there by position.
  return holder && holder->SetItemText(UINT(position), text, MF_BYPOSITION);
}

bool CIconMenu::ModifyItem(const char* text, UINT id, HIMAGELIST images, int index) {
  bool found = false;
  for (int i = 0; i < ItemCount(); ++i) {
    CIconMenuItem& item = *items_[size_t(i)];
    if ((item.flags & (MF_POPUP | MF_SEPARATOR)) || item.id != id) continue;
    found = true;
    if (text) item.text = Widen(text);
    // Any earlier image is dropped even when no new one is given, so null images clears it.
    if (item.images) ImageList_Destroy(item.images);
    item.images = nullptr;
    item.imageIndex = -1;
    HICON icon = images ? ImageList_GetIcon(images, index, ILD_NORMAL) : nullptr;
    if (icon) {
      // The copy is a one-icon list at this menu's icon size, so the caller may free its own list
      // afterwards.
      item.images = ImageList_Create(iconWidth_, iconHeight_, ILC_COLOR32 | ILC_MASK, 1, 1);
      item.imageIndex = item.images ? ImageList_AddIcon(item.images, icon) : -1;
      DestroyIcon(icon);
    }
  }
  // The recursive call comes first in the expression, so every submenu is visited even after an
  // earlier match.
  for (auto& sub : submenus_) found = sub->ModifyItem(text, id, images, index) || found;
  return found;
}

void CIconMenu::RemoveAt(int position) {
  // The position must be valid; RemoveItem checks it or takes it from FindCommand.
  CIconMenuItem& item = *items_[size_t(position)];
  if (item.flags & MF_POPUP) {
    HMENU handle = reinterpret_cast<HMENU>(item.id);
    RemoveMenu(menu_, UINT(position), MF_BYPOSITION);  // detach before the submenu is destroyed
    // Erasing the owning pointer destroys the submenu along with its own records.
    submenus_.erase(std::remove_if(submenus_.begin(), submenus_.end(),
                                   [handle](const std::unique_ptr<CIconMenu>& s) { return s->menu_ == handle; }),
                    submenus_.end());
  } else {
    RemoveMenu(menu_, UINT(position), MF_BYPOSITION);
  }
  ui::UnregisterMenuItemData(reinterpret_cast<ULONG_PTR>(&item));
  if (item.images) ImageList_Destroy(item.images);
  items_.erase(items_.begin() + position);
}

bool CIconMenu::RemoveItem(UINT positionOrId, UINT flags) {
  if (flags & MF_BYPOSITION) {
    if (int(positionOrId) < 0 || int(positionOrId) >= ItemCount()) return false;
    RemoveAt(int(positionOrId));
    return true;
  }
  int position = -1;
  if (CIconMenu* holder = FindCommand(positionOrId, &position)) {
    holder->RemoveAt(position);
    return true;
  }
  // A command that no record holds still goes to RemoveMenu on this menu with the caller's flags.
  return menu_ && RemoveMenu(menu_, positionOrId, flags);
}

int CIconMenu::OsClass() {
  DWORD version = GetVersion();
  // The low byte of the low word is the major version, and the high bit marks a non-NT system. For
  // example, 0x80000004 gives major 4 with the bit set, which is class 1.
  int major = int(LOBYTE(LOWORD(version)));
  if (version & 0x80000000u) return major > 3 ? 1 : 0;
  return major == 3 ? 2 : 3;
}

bool CIconMenu::IsNewShell() {
  int os = OsClass();
  return os == 1 || os == 3;
}

COLORREF CIconMenu::Lighten(COLORREF color, double f) {
  if (f <= 0 || f > 1) return color;
  // Truncates toward zero: a channel of 100 with f 0.7 becomes 100 + 0.7 x 155 = 208.5, stored as
  // 208.
  auto up = [f](int c) { return int(c + f * (255 - c)); };
  return RGB(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}
