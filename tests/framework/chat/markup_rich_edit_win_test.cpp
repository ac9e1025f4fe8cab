// Markup lines appended to a real RichEdit20A read back the character formats and face
// pictures the markup asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/chat/markup_rich_edit.h"
#include "tests/framework/chat/chat_win_fixture.h"
#include "tests/support/screenshot.h"

namespace {

class MarkupRichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RichEditModule().Load(), 1);
    ASSERT_EQ(edit_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, RECT{0, 0, 440, 300}, parent_, 1005), 1);
    edit_.SetDefaultFont();
    edit_.SetSizeCap(300);
    edit_.SetLinksEnabled(0);
  }
  // The format of the first occurrence of `text`.
  CHARFORMAT2A FormatOf(const std::string& text) {
    const LONG at = FindRichText(edit_, text);
    EXPECT_GE(at, 0) << text;
    return FormatAt(edit_, at, at + static_cast<LONG>(text.size()));
  }
  TestParent parent_;
  CMarkupRichEdit edit_;
};

TEST_F(MarkupRichEditTest, TagsSetSizeColorFaceAndEffects) {
  edit_.AppendMarkup("plain<c=255,e=b,s=300>redbold<>back<s=5000>huge<c=16711680,e=ui,f=Arial,>blue\r\n");
  EXPECT_EQ(RichText(edit_), "plainredboldbackhugeblue\r");
  struct Case {
    const char* text;
    LONG height;
    COLORREF color;
    DWORD effects;  // of bold, italic, underline, link
    const char* face;
  };
  const Case cases[] = {
      {"plain", 180, 0, 0, "宋体"},
      {"redbold", 300, 255, CFE_BOLD, "宋体"},
      {"back", 180, 0, 0, "宋体"},
      {"huge", 300, 0, 0, "宋体"},  // 5000 asked, the cap is 300
      {"blue", 180, 0xFF0000, CFE_UNDERLINE | CFE_ITALIC, "Arial"},
  };
  for (const Case& c : cases) {
    const CHARFORMAT2A f = FormatOf(c.text);
    EXPECT_EQ(f.yHeight, c.height) << c.text;
    EXPECT_EQ(f.crTextColor, c.color) << c.text;
    EXPECT_EQ(f.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK), c.effects) << c.text;
    EXPECT_STREQ(f.szFaceName, c.face) << c.text;
  }
}

TEST_F(MarkupRichEditTest, LessThanWithoutTagIsTextAndLinksNeedTheFlag) {
  edit_.AppendMarkup("a<b\n");
  edit_.AppendMarkup("<e=l>nolink\n");
  edit_.SetLinksEnabled(1);
  edit_.SetSizeCap(3000);
  edit_.AppendMarkup("<e=l,s=2000>linked\n");
  EXPECT_EQ(RichText(edit_), "a<b\rnolink\rlinked\r");
  EXPECT_EQ(FormatOf("<b").yHeight, 180);
  EXPECT_EQ(FormatOf("nolink").dwEffects & CFE_LINK, 0u);
  const CHARFORMAT2A linked = FormatOf("linked");
  EXPECT_EQ(linked.dwEffects & CFE_LINK, DWORD(CFE_LINK));
  EXPECT_EQ(linked.yHeight, 2000);
}

TEST_F(MarkupRichEditTest, FacePicturesGoInAsObjectsWhereTheMarkupPutsThem) {
  const std::string folder = MakeTempFolder("faces_edit");
  ASSERT_TRUE(WriteBitmapFile(folder + "7.bmp", 20, 20, RGB(255, 200, 0)));
  ASSERT_TRUE(WriteBitmapFile(folder + "123.bmp", 20, 20, RGB(0, 160, 255)));
  edit_.SetPictureDir(folder);
  edit_.AppendMarkup(" me: <><z=7>\n");
  ASSERT_EQ(ObjectCount(edit_), 1);
  EXPECT_EQ(ObjectPosition(edit_, 0), 5);  // behind " me: "
  edit_.AppendMarkup("<><z=8>missing\n");  // no 8.bmp: the text alone
  EXPECT_EQ(ObjectCount(edit_), 1);
  EXPECT_NE(FindRichText(edit_, "missing"), -1);
  edit_.AppendMarkup("x<><z=1234>\n");  // three digits: face 123
  EXPECT_EQ(ObjectCount(edit_), 2);
  SaveWindowScreenshot(parent_, "chat_rich_edit_faces.png");
}

TEST_F(MarkupRichEditTest, EachLineScrollsTheLastLineIntoView) {
  for (int i = 0; i < 60; ++i) edit_.AppendMarkup("<c=255>line " + std::to_string(i) + "\n");
  const LRESULT first = edit_.Send(EM_GETFIRSTVISIBLELINE);
  EXPECT_GT(first, 30);
  RECT client;
  GetClientRect(edit_, &client);
  POINTL last = {};
  edit_.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last), FindRichText(edit_, "line 59"));
  EXPECT_LT(last.y, client.bottom);
  EXPECT_GE(last.y, 0);
}

TEST_F(MarkupRichEditTest, FaceDirectlyBehindTextTakesThatTextsPlace) {
  const std::string folder = MakeTempFolder("faces_edit2");
  ASSERT_TRUE(WriteBitmapFile(folder + "7.bmp", 20, 20, RGB(255, 200, 0)));
  edit_.SetPictureDir(folder);
  edit_.AppendMarkup("keep<>gone<z=7>\n");
  EXPECT_EQ(FindRichText(edit_, "gone"), -1);  // the previous piece was left selected
  EXPECT_EQ(ObjectCount(edit_), 1);
  EXPECT_EQ(ObjectPosition(edit_, 0), 4);
}

}  // namespace

namespace {

// Where a face picture lies on the screen, against the text before it.
class FacePlacementTest : public MarkupRichEditTest {
 protected:
  static constexpr COLORREF kFace = RGB(0, 160, 255);
  // The first and last columns that hold ink (anything but white and the face's colour)
  // between two rows.
  static void InkColumns(const WindowPixels& shot, int top, int bottom, int* first, int* last) {
    *first = shot.width, *last = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < shot.width - 20; ++x) {  // the scroll bar stays out
        const COLORREF c = shot.At(x, y);
        if (c == RGB(255, 255, 255) || c == kFace) continue;
        *first = std::min(*first, x);
        *last = std::max(*last, x);
      }
  }
};

TEST_F(FacePlacementTest, FaceStartsWhereTheTextBeforeItEnds) {
  const std::string folder = MakeTempFolder("faces_place");
  ASSERT_TRUE(WriteBitmapFile(folder + "7.bmp", 20, 20, kFace));
  edit_.SetPictureDir(folder);
  for (const char* text : {"x", "W", "我说: ", "<c=255,s=240>大字", "<e=b>粗体", "<f=Arial>W", "你好"}) {
    SetWindowTextA(edit_, "");
    edit_.AppendMarkup(std::string(text) + "\n");
    edit_.AppendMarkup(std::string(text) + "<><z=7>\n");
    ASSERT_EQ(ObjectCount(edit_), 1) << text;
    const LONG object = ObjectPosition(edit_, 0);
    POINTL line1 = {}, line2 = {}, at = {};
    edit_.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&line1), 0);
    edit_.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&line2), edit_.Send(EM_LINEINDEX, 1));
    edit_.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), object);
    WindowPixels shot;
    ASSERT_TRUE(CaptureWindow(edit_, &shot));
    int faceLeft = shot.width, faceRight = -1;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (shot.At(x, y) == kFace) faceLeft = std::min(faceLeft, x), faceRight = std::max(faceRight, x);
    --faceLeft, ++faceRight;  // the black border
    int first, last;          // of the same text without the face
    InkColumns(shot, line1.y, line2.y, &first, &last);
    SaveWindowScreenshot(edit_, "chat_face_placement.png");  // the last case stays
    EXPECT_EQ(faceRight - faceLeft + 1, 20) << text;
    EXPECT_GT(faceLeft, last) << text << ": the face covers the text's last column";
    EXPECT_EQ(faceLeft, at.x) << text << ": the face is not drawn where the layout put it";
  }
}

}  // namespace

// A long table session appends far more than the control's default 32767-character limit;
// every line must still arrive.
TEST_F(MarkupRichEditTest, LinesBeyondTheDefaultTextLimitStillArrive) {
  const std::string line(60, 'x');
  for (int i = 0; i < 700; ++i) edit_.AppendMarkup("<c=255>" + line + "\r\n");
  edit_.AppendMarkup("last line\r\n");
  const std::string text = RichText(edit_);
  EXPECT_EQ(SendMessageA(edit_, EM_GETLIMITTEXT, 0, 0), CMarkupRichEdit::kTextLimit);
  EXPECT_GT(text.size(), 40000u);
  EXPECT_NE(text.find("last line"), std::string::npos);
}

namespace {

// Lines held back and put in together against the same lines put in piece by piece (a
// control that detects addresses takes every line one by one): the same text, the same
// format at every position, the same selection and scroll, the same pixels.
TEST_F(MarkupRichEditTest, HeldLinesReadAndShowAsLinesPutInOneByOne) {
  TestParent otherParent;
  CMarkupRichEdit byPiece;
  ASSERT_EQ(byPiece.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, RECT{0, 0, 440, 300}, otherParent, 1005),
            1);
  byPiece.SetDefaultFont();
  byPiece.SetSizeCap(300);
  byPiece.SetLinksEnabled(0);
  byPiece.SetAutoUrlDetect(1);
  const std::vector<std::string> lines = {
      " user1003说: <c=8388608>line one of the chat\n",
      " 我说: <c=255,e=b,s=300>粗体<>\r\n",
      "plain<c=255,e=b,s=300>redbold<>back<s=5000>huge<c=16711680,e=ui,f=Arial,>blue\r\n",
      "a<b and a tag at the end<e=i>",
      "ends in a return\r",  // with the next line's "\n": two breaks, not one
      "\nstarts with a new line<>\n",
      " <c=32768>旁观者进入旁观 \n",
      "half a character \xB0<c=255>\x41 behind it\n",  // a lead byte before a tag
      "<s=185,f=黑体,e=u>odd height, another face\t tab\n",
      "<>",
      "<e=l>not a link: links are off\n",
  };
  for (int round = 0; round < 8; ++round)  // enough to scroll
    for (const std::string& line : lines) {
      edit_.AppendMarkup(line);
      byPiece.AppendMarkup(line);
    }
  EXPECT_GT(edit_.HeldLines(), 0u);
  EXPECT_EQ(byPiece.HeldLines(), 0u);
  PumpMessages();  // the posted flush
  EXPECT_EQ(edit_.HeldLines(), 0u);

  CHARRANGE heldSel = {}, pieceSel = {};
  edit_.Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&heldSel));
  byPiece.Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&pieceSel));
  EXPECT_EQ(heldSel.cpMin, pieceSel.cpMin);
  EXPECT_EQ(heldSel.cpMax, pieceSel.cpMax);
  EXPECT_EQ(edit_.Send(EM_GETFIRSTVISIBLELINE), byPiece.Send(EM_GETFIRSTVISIBLELINE));
  const std::string text = RichText(edit_);
  ASSERT_EQ(text, RichText(byPiece));
  CHARRANGE end = {-1, -1};
  edit_.Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
  edit_.Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&end));
  int differing = 0;
  for (LONG at = 0; at < end.cpMax && differing < 5; ++at) {
    const CHARFORMAT2A held = FormatAt(edit_, at, at + 1), piece = FormatAt(byPiece, at, at + 1);
    if (std::memcmp(&held, &piece, sizeof held) == 0) continue;
    ++differing;
    ADD_FAILURE() << "position " << at << ": height " << held.yHeight << "/" << piece.yHeight << ", color "
                  << held.crTextColor << "/" << piece.crTextColor << ", effects " << held.dwEffects << "/"
                  << piece.dwEffects << ", face " << held.szFaceName << "/" << piece.szFaceName;
  }
  edit_.Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&heldSel));
  byPiece.Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&pieceSel));
  PumpMessages();
  WindowPixels held, piece;
  ASSERT_TRUE(CaptureWindow(edit_, &held));
  ASSERT_TRUE(CaptureWindow(byPiece, &piece));
  EXPECT_TRUE(held.bgrx == piece.bgrx) << "the two controls draw differently";
  SaveWindowScreenshot(edit_, "chat_held_lines.png");
  SaveWindowScreenshot(byPiece, "chat_lines_by_piece.png");
}

// Held lines go in before anything else reaches the control, a face line keeps its place
// behind them, and a flood is held back at most kMaxHeldLines lines.
TEST_F(MarkupRichEditTest, HeldLinesGoInBeforeTheControlHandlesAnythingElse) {
  const std::string folder = MakeTempFolder("faces_held");
  ASSERT_TRUE(WriteBitmapFile(folder + "7.bmp", 20, 20, RGB(255, 200, 0)));
  edit_.SetPictureDir(folder);
  edit_.AppendMarkup("first\n");
  edit_.AppendMarkup("<c=255>second\n");
  EXPECT_EQ(edit_.HeldLines(), 2u);
  edit_.AppendMarkup(" me: <><z=7>\n");
  EXPECT_EQ(edit_.HeldLines(), 0u);
  ASSERT_EQ(ObjectCount(edit_), 1);
  EXPECT_EQ(ObjectPosition(edit_, 0), 18);  // behind "first\rsecond\r me: "
  const int before = GetWindowTextLengthA(edit_);
  edit_.AppendMarkup("third\n");
  EXPECT_EQ(edit_.HeldLines(), 1u);
  EXPECT_GT(GetWindowTextLengthA(edit_), before);  // any message to the control puts it in
  EXPECT_EQ(edit_.HeldLines(), 0u);
  SetWindowTextA(edit_, "");
  for (size_t i = 0; i < CMarkupRichEdit::kMaxHeldLines + 10; ++i) edit_.AppendMarkup("x\n");
  EXPECT_EQ(edit_.HeldLines(), 10u);
  std::string expected;
  for (size_t i = 0; i < CMarkupRichEdit::kMaxHeldLines + 10; ++i) expected += "x\r";
  EXPECT_EQ(RichText(edit_), expected);
}

}  // namespace
