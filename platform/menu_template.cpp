// Menu template reader and accelerator alignment.
#include "platform/menu_template.h"

#include <algorithm>

namespace ui {

namespace {

// Limits popup nesting: depth 0 is the top level, so a template may nest popups 16 levels below it
// before ReadLevel refuses, which also bounds the recursion.
const int kMaxDepth = 16;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos;
  // Reads one little-endian 16-bit word, so bytes 0x34 0x12 give 0x1234; with fewer than two bytes
  // left it fails and leaves pos where it was.
  bool Word(uint16_t* value) {
    if (pos > size || size - pos < 2) return false;
    *value = uint16_t(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return true;
  }
  // Consumes UTF-16 units up to and including the zero terminator, which is not stored; false when
  // the buffer runs out first, leaving the partial text appended.
  bool Text(std::u16string* text) {
    for (uint16_t c; Word(&c);) {
      if (c == 0) return true;
      text->push_back(char16_t(c));
    }
    return false;
  }
};

// Reads the items of one menu level up to and including the one with the end flag.
bool ReadLevel(Reader& reader, int depth, std::vector<MenuTemplateItem>* items) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    MenuTemplateItem item;
    uint16_t flags = 0;
    if (!reader.Word(&flags)) return false;
    // The end flag is dropped from the stored flags but kept in the local copy, which decides
    // below whether this level is finished.
    item.flags = uint16_t(flags & ~kMenuFlagEnd);
    if (!item.IsPopup() && !reader.Word(&item.id)) return false;
    if (!reader.Text(&item.text)) return false;
    // A popup's own items come straight after its text and are read before its next sibling; the
    // nested level must hold at least one item, since ReadLevel always reads a flags word.
    if (item.IsPopup() && !ReadLevel(reader, depth + 1, &item.items)) return false;
    items->push_back(std::move(item));
    if (flags & kMenuFlagEnd) return true;
  }
}

}  // namespace

bool ParseMenuTemplate(const uint8_t* data, size_t size, std::vector<MenuTemplateItem>* out) {
  out->clear();
  Reader reader{data, size, 0};
  uint16_t version = 0, offset = 0;
  // Both words have been read by this point, so size is at least 4 and size - 4 cannot wrap; an
  // offset reaching exactly the end passes here but fails on the first item's flags.
  if (!data || !reader.Word(&version) || !reader.Word(&offset) || size - 4 < offset) return false;
  reader.pos = 4 + size_t(offset);
  // Clearing again means a caller never sees a partly built tree.
  if (!ReadLevel(reader, 0, out)) {
    out->clear();
    return false;
  }
  return true;
}

// The first pass measures every text, with or without a tab; the second pads heads one blank at a
// time, re-measuring after each blank. Example: with widest 50 and a head 40 wide and blanks 4
// wide, three blanks are added, giving 52. Texts without a tab are left unchanged.
void AlignAccelerators(std::vector<std::u16string>* texts, const std::function<int(const std::u16string&)>& width) {
  int widest = 0;
  for (const std::u16string& text : *texts) {
    std::u16string head = text.substr(0, text.find(u'\t')) + u' ';
    widest = std::max(widest, width(head));
  }
  for (std::u16string& text : *texts) {
    size_t tab = text.find(u'\t');
    if (tab == std::u16string::npos) continue;
    std::u16string head = text.substr(0, tab);
    while (width(head) < widest) head += u' ';
    text = head + text.substr(tab);
  }
}

}  // namespace ui
