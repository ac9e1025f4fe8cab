// The chat markup: how a line is cut into pieces and what each tag asks for.
#include <gtest/gtest.h>

#include "framework/chat/chat_markup.h"

namespace {

// Every < starts a new piece, and the text before the first one is always the first piece, even
// when empty, so joining the pieces gives the line back.
TEST(ChatMarkup, LinesAreCutAtEveryLessThanSign) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"plain text", "abc", {"abc"}},
      {"starts with a tag", "<c=1>hi", {"", "<c=1>hi"}},
      {"empty tag then face", "<><z=7>", {"", "<>", "<z=7>"}},
      {"less-than inside text", "a<b", {"a", "<b"}},
      {"two tags", "x<s=1>y<>z", {"x", "<s=1>y", "<>z"}},
      {"empty line", "", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitMarkupPieces(c.line), c.pieces) << c.name;
}

TEST(ChatMarkup, PieceWithoutClosingBracketIsAllText) {
  // Without a >, the piece is all text and keeps the default height.
  const MarkupPiece piece = ParseMarkupPiece("<b", 300, false);
  EXPECT_FALSE(piece.hasTag);
  EXPECT_EQ(piece.text, "<b");
  EXPECT_EQ(piece.format.height, kMarkupDefaultHeight);
  // With a >, the tag ends at the first one, and everything after it, a later > included, is text.
  const MarkupPiece tagged = ParseMarkupPiece("<c=255>red>still", 300, false);
  EXPECT_TRUE(tagged.hasTag);
  EXPECT_EQ(tagged.text, "red>still");  // the tag ends at the first ">"
}

TEST(ChatMarkup, TagsReadTheirItems) {
  struct Case {
    const char* name;
    std::string tag;
    int cap;
    bool links;
    int height;
    ColorRef color;
    std::string face;
    bool u, b, i, l;
    int faceNumber;
  };
  // The expected face for every case that names none.
  const std::string song = kMarkupDefaultFace;
  // Traces from the table: the cap lowers only a given size, never the default 180; a colour keeps
  // its low three bytes, so 33554687 (0x020000FF) gives 255; f= reads up to the next comma; e=
  // reads letters to the tag's end, so "b,f=Arial," gives bold, italic from the i and a link from
  // the l; links need enabling; z= reads at most three characters, so 1234 gives 123.
  const Case cases[] = {
      {"empty tag is the defaults", "<>", 300, true, 180, 0, song, false, false, false, false, -1},
      {"size above the cap is lowered", "<s=5000>", 300, false, 300, 0, song, false, false, false, false, -1},
      {"cap does not touch the default", "<c=1>", 100, false, 180, 1, song, false, false, false, false, -1},
      {"red bold 15 points", "<c=255,e=b,s=300>", 300, false, 300, 255, song, false, true, false, false, -1},
      {"blue: red is the low byte", "<c=16711680>", 300, false, 180, 0xFF0000, song, false, false, false, false, -1},
      {"palette byte dropped", "<c=33554687>", 300, false, 180, 255, song, false, false, false, false, -1},
      {"face with a comma behind it", "<f=Arial,s=200>", 300, false, 200, 0, "Arial", false, false, false, false, -1},
      {"face as the last item is empty", "<s=200,f=Arial>", 300, false, 200, 0, "", false, false, false, false, -1},
      {"effects reach to the tag's end", "<e=b,f=Arial,>", 300, true, 180, 0, "Arial", false, true, true, true, -1},
      {"link only while enabled", "<e=lu>", 300, false, 180, 0, song, true, false, false, false, -1},
      {"face number takes three characters", "<><z=1234>", 300, false, 180, 0, song, false, false, false, false, 123},
      {"short face number", "<z=7>", 300, false, 180, 0, song, false, false, false, false, 7},
      {"first occurrence counts", "<s=10,s=20>", 300, false, 10, 0, song, false, false, false, false, -1},
      {"size saturates", "<s=99999999999999>", 1 << 30, false, 1 << 30, 0, song, false, false, false, false, -1},
      {"size without digits", "<s=x>", 300, false, 0, 0, song, false, false, false, false, -1},
  };
  for (const Case& c : cases) {
    const MarkupFormat f = ParseMarkupTag(c.tag, c.cap, c.links);
    EXPECT_EQ(f.height, c.height) << c.name;
    EXPECT_EQ(f.color, c.color) << c.name;
    EXPECT_EQ(f.face, c.face) << c.name;
    EXPECT_EQ(f.underline, c.u) << c.name;
    EXPECT_EQ(f.bold, c.b) << c.name;
    EXPECT_EQ(f.italic, c.i) << c.name;
    EXPECT_EQ(f.link, c.l) << c.name;
    EXPECT_EQ(f.faceNumber, c.faceNumber) << c.name;
  }
}

TEST(ChatMarkup, LongFaceNamesAreCutOnACharacterBoundary) {
  const std::string ascii(40, 'A');
  // Face names stop at 31 bytes without splitting a two-byte character: "A" plus 15 characters
  // fills 31 bytes, while "AB" plus 14 fills 30 because the 15th would end at 32.
  EXPECT_EQ(ParseMarkupTag("<f=" + ascii + ",>", 300, false).face, std::string(31, 'A'));
  std::string gbk = "A";
  for (int i = 0; i < 20; ++i) gbk += "宋";  // 1 + 40 bytes; a character ends at byte 31
  EXPECT_EQ(ParseMarkupTag("<f=" + gbk + ",>", 300, false).face.size(), 31u);
  std::string even = "AB";
  for (int i = 0; i < 20; ++i) even += "宋";  // a character would end at byte 32
  EXPECT_EQ(ParseMarkupTag("<f=" + even + ",>", 300, false).face.size(), 30u);
}

TEST(ChatMarkup, NeutralisedTextCannotOpenATag) {
  // The brackets are replaced, so the name put into a line yields a single piece and opens no tag.
  const std::string name = NeutraliseMarkupText("<c=255,e=l>boss>");
  EXPECT_EQ(name.find('<'), std::string::npos);
  EXPECT_EQ(name.find('>'), std::string::npos);
  EXPECT_EQ(SplitMarkupPieces(" " + name + " says").size(), 1u);
  EXPECT_EQ(NeutraliseMarkupText("宋体"), "宋体");  // double-byte characters pass whole
  EXPECT_EQ(NeutraliseMarkupText("a<"), "a＜");
  // A lead byte cannot hide a bracket behind it (found by the markup fuzzer).
  EXPECT_EQ(NeutraliseMarkupText("\xE0<c=255>").find('<'), std::string::npos);
}

}  // namespace
