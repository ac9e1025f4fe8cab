/*
 * Tests how a notice request builds its server path, local file name and address, and when
 * ReadNotice accepts text that a NoticeSource hands over in pieces. PieceSource stands in for the
 * transfer, so each case can split the data, end it cleanly or end it with an error.
 */
#include "framework/notice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hands out the data in the given pieces (a piece larger than a read over several reads),
// then the end (or an error).
class PieceSource : public NoticeSource {
 public:
  // With failAtEnd, the source reports -1 after its last piece instead of 0, so a transfer that
  // breaks off after some data can be told apart from one that ends normally.
  PieceSource(std::vector<std::string> pieces, bool failAtEnd = false)
      : pieces_(std::move(pieces)), failAtEnd_(failAtEnd) {}
  long Read(char* buffer, size_t capacity) override {
    if (next_ == pieces_.size()) return failAtEnd_ ? -1 : 0;
    std::string& piece = pieces_[next_];
    // copy takes at most capacity bytes, and the rest stays for later reads. For example, a
    // 10-byte piece read with capacity 4 comes out as 4, 4 and 2 bytes.
    const size_t n = piece.copy(buffer, capacity);
    piece.erase(0, n);
    if (piece.empty()) ++next_;
    return long(n);
  }

 private:
  std::vector<std::string> pieces_;
  size_t next_ = 0;
  bool failAtEnd_;
};

}  // namespace

TEST(Notice, RequestNamesTheServerPathAndTheLocalFile) {
  // From table 66 and number 5, the server path becomes /notify/game/66.txt, and the local file
  // joins the folder with "5_66.txt".
  NoticeRequest request = BuildNoticeRequest("notice.example.com:8080", 66, "C:\\game\\temp\\", 5);
  EXPECT_EQ(request.path, "/notify/game/66.txt");
  EXPECT_EQ(request.localFile, "C:\\game\\temp\\5_66.txt");
  EXPECT_EQ(NoticeAddress(request), "http://notice.example.com:8080//notify/game/66.txt");
  // A host string that carries '/' and '#' is expected to give no address at all.
  EXPECT_EQ(NoticeAddress(BuildNoticeRequest("evil.com/x#", 66, "", 5)), "");
}

TEST(Notice, ReadsOnlyWhatBeginsWithTheMarker) {
  // With the 8-byte marker in front, this piece pushes the total past kNoticeMaxSize, so the case
  // must be rejected.
  const std::string big(kNoticeMaxSize, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool failAtEnd;
    bool accepted;
  } cases[] = {
      {"marker", {"<notify>hello"}, false, true},
      {"marker in capitals", {"<NOTIFY>hello"}, false, true},
      {"marker split over reads", {"<no", "tify>", "hello"}, false, true},
      {"marker alone", {"<notify>"}, false, true},
      {"no marker", {"hello <notify>"}, false, false},
      {"html error page", {"<html><body>404</body></html>"}, false, false},
      {"shorter than the marker", {"<notif"}, false, false},
      {"empty", {}, false, false},
      {"transfer error", {"<notify>hel"}, true, false},
      {"too large", {"<notify>", big}, false, false},
  };
  for (const Case& c : cases) {
    PieceSource source(c.pieces, c.failAtEnd);
    std::string text;
    EXPECT_EQ(ReadNotice(source, &text), c.accepted) << c.name;
  }
  // The accepted text keeps the marker in its original capitals and the CRLF just as they arrived.
  PieceSource source({"<NOTIFY>", "line 1\r\n", "line 2"});
  std::string text;
  ASSERT_TRUE(ReadNotice(source, &text));
  EXPECT_EQ(text, "<NOTIFY>line 1\r\nline 2");
}
