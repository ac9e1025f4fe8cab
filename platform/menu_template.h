// Standard menu templates (the MENU resource format), read without Windows.
//
// Layout: a 4-byte header {u16 version, u16 offset}; items start at 4 + offset. Each item:
// u16 flags; unless the item is a popup (flag 0x10), u16 command id; then its text as
// NUL-terminated UTF-16LE. A popup's items follow it; the flag 0x80 marks the last item of
// a menu level.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

constexpr uint16_t kMenuFlagPopup = 0x10;
constexpr uint16_t kMenuFlagEnd = 0x80;

struct MenuTemplateItem {
  uint16_t flags = 0;  // as in the template, without the end flag
  uint16_t id = 0;     // 0 for popups and separators
  std::u16string text;
  std::vector<MenuTemplateItem> items;  // a popup's items
  bool IsPopup() const { return (flags & kMenuFlagPopup) != 0; }
};

// Parses a whole template; false (and `out` cleared) when it is cut short, nests deeper than
// 16 levels or has a popup without items.
bool ParseMenuTemplate(const uint8_t* data, size_t size, std::vector<MenuTemplateItem>* out);

// Lines up accelerators: w is the widest part before the first tab (the whole text when it
// has none) with one blank appended; the part before the tab of every text that has one is
// padded with blanks until it is at least w wide. `width` measures a text.
void AlignAccelerators(std::vector<std::u16string>* texts, const std::function<int(const std::u16string&)>& width);

}  // namespace ui
