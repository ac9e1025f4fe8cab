// The chat pane's rules that need no window: send guard, input cut, lines, links, faces.
#include <gtest/gtest.h>

#include "framework/chat/chat_lines.h"
#include "framework/web_links.h"
#include "framework/chat/chat_markup.h"

namespace {

// MarkSent(1000) blocks ticks 1000 to 2999 and frees 3000, a gap of 2000 ms. The elapsed time is
// unsigned: from 0xFFFFFF00 to 0x100 is 512 ms, still blocked, and to 2000 it is 2256 ms.
TEST(ChatSendGuard, SecondLineWithinTwoSecondsIsDropped) {
  ChatSendGuard guard;
  EXPECT_TRUE(guard.MaySend(0));  // the very first line is never blocked, even at tick 0
  EXPECT_TRUE(guard.MaySend(1000));
  guard.MarkSent(1000);
  EXPECT_FALSE(guard.MaySend(1000));
  EXPECT_FALSE(guard.MaySend(2999));
  EXPECT_TRUE(guard.MaySend(3000));
  guard.MarkSent(0xFFFFFF00u);  // the tick count wraps about every 49.7 days
  EXPECT_FALSE(guard.MaySend(0x100u));
  EXPECT_TRUE(guard.MaySend(2000u));
}

// Cut rule, traced: 60 x and a two-byte character would end at byte 62, past 61, so the character
// goes; with 59 x the first character ends at 61 and stays.
TEST(ChatInput, TypedLinesAreCutTo61BytesOnACharacterBoundary) {
  EXPECT_EQ(CutChatInput(std::string(70, 'x')), std::string(61, 'x'));
  EXPECT_EQ(CutChatInput("short"), "short");
  std::string mixed(60, 'x');
  mixed += "麻将";  // the first character would end at byte 62
  EXPECT_EQ(CutChatInput(mixed), std::string(60, 'x'));
  std::string odd(59, 'x');
  odd += "麻将";
  EXPECT_EQ(CutChatInput(odd), std::string(59, 'x') + "麻");
}

// Speakers' names have their angle brackets turned into full-width ones, while the message body
// keeps its markup; WelcomeLine shows table index 4 as 第5桌.
TEST(ChatLines, LinesCarryTheirMarkupAndNeutralisedNames) {
  EXPECT_EQ(OwnChatLine("hi", false), " 我说: <c=8421440>hi<>\r\n");
  EXPECT_EQ(OwnChatLine("hi", true), " 我说: <c=255,e=b,s=300>hi<>\r\n");
  EXPECT_EQ(OwnFaceLine(12), " 我说：<><z=12>\n");
  EXPECT_EQ(ChatLineOf("<e=l>x", "<c=255>yo", false), " ＜e=l＞x说: <c=8421440><c=255>yo\n");
  EXPECT_EQ(CallLine("a", "b>"), " a呼叫 <c=32768>b＞\n");
  EXPECT_EQ(WatcherLine("w", true), " <c=2906200>w进入旁观 \n");
  EXPECT_EQ(WatcherLine("w", false), " <c=2906200>w退出旁观 \n");
  EXPECT_EQ(WelcomeLine("V", "R", 4), " 欢迎来到<s=180,c=10715996,e=b>V\n<> 您的位置： R 第5桌\r\n");
}

// Only http and https with something after the scheme pass, in any letter case; a space or tab in
// the address refuses it.
TEST(ChatLinks, OnlyWebAddressesOpen) {
  struct Case {
    const char* text;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.com/a", true},
      {"HTTPS://example.com", true},
      {"https://", false},
      {"file:///c:/windows/x.exe", false},
      {"c:\\windows\\calc.exe", false},
      {"mailto:a@b", false},
      {"http://a b", false},
      {"http://a\tb", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeWebAddress(c.text), c.opens) << c.text;
}

TEST(FaceFolder, FileNamesGiveFaceNumbers) {
  struct Case {
    const char* name;
    int number;
  };
  // Leading digits give the number and any letters after them are ignored; no digits or a minus
  // sign give 0, and too many digits stop at 2147483647.
  const Case cases[] = {{"7.bmp", 7}, {"12abc.bmp", 12}, {"0.bmp", 0}, {"abc.bmp", 0}, {"99999999999.bmp", 2147483647},
                        {"-3.bmp", 0}};
  for (const Case& c : cases) EXPECT_EQ(FaceNumberFromFileName(c.name), c.number) << c.name;
}

TEST(FaceFolder, PickerGridAndPicturePaths) {
  int w = 0, h = 0;
  // The figures fit a grid of 24-pixel cells, ten to a row: 23 faces need 3 rows, 72 pixels; 256
  // need 26 rows; index 22 sits in row 2, column 2, at 48,48.
  FacePickerSize(23, &w, &h);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 72);
  FacePickerSize(0, &w, &h);
  EXPECT_EQ(h, 0);
  FacePickerSize(kMaxFaces, &w, &h);
  EXPECT_EQ(h, 26 * 24);
  const CellRect cell = FaceCellRect(22);
  EXPECT_EQ(cell.left, 48);
  EXPECT_EQ(cell.top, 48);
  EXPECT_EQ(cell.right, 72);
  EXPECT_EQ(FacePicturePath("C:\\face\\", 7), "C:\\face\\7.bmp");
  EXPECT_EQ(FacePicturePath(std::string(255, 'x'), 7), "");  // 260 characters do not fit
}

}  // namespace
