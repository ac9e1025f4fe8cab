// The menu template reader on hand-made templates, and accelerator alignment.
#include <gtest/gtest.h>

#include <vector>

#include "platform/menu_template.h"

namespace {

using ui::MenuTemplateItem;

// Builds a template as little-endian 16-bit words after a four-byte header; every builder returns
// the same object so calls chain.
struct Bytes {
  std::vector<uint8_t> data{0, 0, 0, 0};  // version 0, offset 0
  Bytes& Word(uint16_t w) {
    data.push_back(uint8_t(w));
    data.push_back(uint8_t(w >> 8));
    return *this;
  }
  // Each UTF-16 unit becomes one word and a zero word ends the text, so an empty string writes
  // only the zero, as the separator does.
  Bytes& Text(const char16_t* s) {
    for (; *s; ++s) Word(uint16_t(*s));
    return Word(0);
  }
  Bytes& Item(uint16_t flags, uint16_t id, const char16_t* text) { return Word(flags).Word(id).Text(text); }
  // A popup has no id word: its flags get 0x10 and its text follows directly, with its children
  // written after it.
  Bytes& Popup(uint16_t flags, const char16_t* text) { return Word(uint16_t(flags | 0x10)).Text(text); }
};

// POPUP "File" { "Open\tCtrl+O" 101, SEPARATOR, POPUP "Recent" { "a" 7 }, "Exit" 102 }, "Help" 9
Bytes Sample() {
  Bytes b;
  b.Popup(0, u"File").Item(0, 101, u"Open\tCtrl+O").Item(0x800, 0, u"");
  b.Popup(0, u"Recent").Item(0x80, 7, u"a");
  // In the tests' reading, 0x80 marks the last item of a list: "a" closes "Recent", "Exit" closes
  // "File" and "Help" closes the top level.
  b.Item(0x80, 102, u"Exit").Item(0x80, 9, u"Help");
  return b;
}

TEST(MenuTemplate, ReadsNestedPopupsAndDropsTheEndFlag) {
  Bytes b = Sample();
  std::vector<MenuTemplateItem> items;
  ASSERT_TRUE(ui::ParseMenuTemplate(b.data.data(), b.data.size(), &items));
  ASSERT_EQ(items.size(), 2u);
  const MenuTemplateItem& file = items[0];
  EXPECT_TRUE(file.IsPopup());
  EXPECT_EQ(file.text, u"File");
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_EQ(file.items[0].id, 101);
  EXPECT_EQ(file.items[0].text, u"Open\tCtrl+O");
  EXPECT_EQ(file.items[1].flags, 0x800);  // separator
  ASSERT_EQ(file.items[2].items.size(), 1u);
  EXPECT_EQ(file.items[2].items[0].id, 7);
  // The 0x80 bit written on "a" is gone from its parsed flags; "Help" below reads 0 the same way.
  EXPECT_EQ(file.items[2].items[0].flags, 0);
  EXPECT_EQ(file.items[3].text, u"Exit");
  EXPECT_EQ(items[1].id, 9);
  EXPECT_EQ(items[1].flags, 0);
}

TEST(MenuTemplate, HonoursTheHeaderOffset) {
  Bytes b;
  // The second header word is the offset of the items past the header, so the two filler words
  // written next are skipped rather than read as an item.
  b.data[2] = 4;  // four bytes of extra header
  b.Word(0xAAAA).Word(0xBBBB).Item(0x80, 5, u"x");
  std::vector<MenuTemplateItem> items;
  ASSERT_TRUE(ui::ParseMenuTemplate(b.data.data(), b.data.size(), &items));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, 5);
}

TEST(MenuTemplate, RefusesEveryTruncation) {
  Bytes b = Sample();
  std::vector<MenuTemplateItem> items;
  // Every cut from the empty input up to one byte short is refused, cuts inside a word included,
  // and items must be left empty each time.
  for (size_t n = 0; n < b.data.size(); ++n) {
    EXPECT_FALSE(ui::ParseMenuTemplate(b.data.data(), n, &items)) << "cut at " << n;
    EXPECT_TRUE(items.empty());
  }
}

TEST(MenuTemplate, RefusesAnOffsetPastTheEndAndDeepNesting) {
  Bytes past;
  // An offset of 200 points far past the four bytes the buffer holds.
  past.data[2] = 200;
  std::vector<MenuTemplateItem> items;
  EXPECT_FALSE(ui::ParseMenuTemplate(past.data.data(), past.data.size(), &items));
  Bytes deep;
  // Forty nested popups, each the last of its parent's list, with one item at the bottom: well
  // formed, yet refused for its depth.
  for (int i = 0; i < 40; ++i) deep.Popup(0x80, u"p");
  deep.Item(0x80, 1, u"x");
  EXPECT_FALSE(ui::ParseMenuTemplate(deep.data.data(), deep.data.size(), &items));
}

TEST(MenuTemplate, AlignsAcceleratorsToTheWidestHead) {
  // Width: 10 per character, blanks 5 (a proportional font in miniature).
  auto width = [](const std::u16string& s) {
    int w = 0;
    for (char16_t c : s) w += c == u' ' ? 5 : 10;
    return w;
  };
  std::vector<std::u16string> texts{u"Open\tCtrl+O", u"Save as\tF12", u"Properties"};
  ui::AlignAccelerators(&texts, width);
  // Widest head: "Properties " = 105; "Open" (40) needs 13 blanks, "Save as" (65) 8.
  EXPECT_EQ(texts[0], u"Open" + std::u16string(13, u' ') + u"\tCtrl+O");
  EXPECT_EQ(texts[1], u"Save as" + std::u16string(8, u' ') + u"\tF12");
  EXPECT_EQ(texts[2], u"Properties");  // no tab: unchanged
}

}  // namespace
