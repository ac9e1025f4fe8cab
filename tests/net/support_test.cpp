/*
 * Unit tests for the support code the network layer uses: CKrnBuffer's growth and front-side
 * reads, string and path helpers, hex output, random ids, in-place field splitting, and the file
 * log. The log tests pass FakeLogSink to KrnLogInit as both clock and appender, so every written
 * line and its file path can be compared exactly. They end with KrnLogShutdown so later tests
 * start from a fresh init.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/counting_random.h"
#include "net/krn_buffer.h"
#include "net/krn_log.h"
#include "net/krn_support.h"
#include "net/split_fields.h"

// Capacity stays 0 until the first Clear, which allocates 1024. Appending 1500 bytes then grows it
// to 2048.
TEST(KrnBuffer, GrowsInSteps) {
  CKrnBuffer buffer;
  EXPECT_EQ(buffer.Capacity(), 0u);
  EXPECT_EQ(buffer.Size(), 0u);
  buffer.Clear();
  EXPECT_EQ(buffer.Capacity(), 1024u);
  std::vector<uint8_t> bytes(1500, 7);
  EXPECT_EQ(buffer.Append(bytes.data(), bytes.size()), 1500u);
  EXPECT_EQ(buffer.Capacity(), 2048u);
  EXPECT_EQ(buffer.Size(), 1500u);
}

TEST(KrnBuffer, ReadAndDropFromTheFront) {
  CKrnBuffer buffer;
  buffer.Append("abcd", 4);
  char out[2048] = {};
  // Read refuses a request larger than the capacity (2000 > 1024) and consumes nothing. A request
  // within capacity but above the size (10 > 4) reads just what is there.
  EXPECT_EQ(buffer.Read(out, 2000), 0u);  // more than the capacity: nothing
  EXPECT_EQ(buffer.Size(), 4u);
  EXPECT_EQ(buffer.Read(out, 10), 4u);
  EXPECT_EQ(std::string(out, 4), "abcd");
  EXPECT_EQ(buffer.Size(), 0u);

  buffer.Append("world", 5);
  // Prepend places bytes before the existing content, and Drop removes from the front. Asked to
  // drop 100 with 5 bytes left, Drop removes and returns 5.
  buffer.Prepend("hello ", 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data()), buffer.Size()), "hello world");
  EXPECT_EQ(buffer.Drop(6), 6u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data()), buffer.Size()), "world");
  EXPECT_EQ(buffer.Drop(100), 5u);
}

TEST(KrnSupport, PowerOfTwo) {
  // Exponents of zero or below give 1, and 10 gives 1024.
  EXPECT_EQ(PowerOfTwo(0), 1);
  EXPECT_EQ(PowerOfTwo(-3), 1);
  EXPECT_EQ(PowerOfTwo(10), 1024);
}

TEST(KrnSupport, CopyStringN) {
  char target[16];
  std::memset(target, 'x', sizeof target);
  // Copies at most n characters and writes no terminator when the source is longer, so the fourth
  // byte keeps its 'x'. A shorter source is terminated, -1 copies the whole string, and a null
  // target or source changes nothing.
  CopyStringN(target, "abcdef", 3);
  EXPECT_EQ(std::string(target, 4), "abcx");  // no terminator when the source is longer
  CopyStringN(target, "ab", 8);
  EXPECT_STREQ(target, "ab");
  CopyStringN(target, "whole text", -1);
  EXPECT_STREQ(target, "whole text");
  CopyStringN(nullptr, "a", 1);
  CopyStringN(target, nullptr, 1);
  EXPECT_STREQ(target, "whole text");
}

TEST(KrnSupport, ExtractPathParts) {
  struct Case {
    const char* path;
    // In these cases parts is a bit mask: 1 drive, 2 directory, 4 name, 8 extension. So 3 asks for
    // drive plus directory and 12 for name plus extension.
    int parts;
    const char* expected;
  } cases[] = {
      {"C:\\a\\b.txt", 3, "C:\\a\\"}, {"C:\\a\\b.txt", 12, "b.txt"}, {"C:\\a\\b.txt", 1, "C:"},
      {"C:\\a\\b.txt", 8, ".txt"},    {"C:\\a.d\\b", 12, "b"},  // a dot in a directory is no extension
      {"name.tar.gz", 4, "name.tar"}, {"dir/file", 2, "dir/"},
  };
  // Only the last dot in the final component starts the extension, and '/' separates parts just as
  // '\\' does.
  for (const Case& c : cases) {
    char out[kKrnMaxPath];
    ExtractPathParts(c.path, c.parts, out);
    EXPECT_STREQ(out, c.expected) << c.path << " parts " << c.parts;
  }
  std::string tooLong(300, 'a');
  char out[kKrnMaxPath] = "junk";
  // A path too long for kKrnMaxPath produces an empty result, overwriting what out held.
  ExtractPathParts(tooLong.c_str(), 15, out);
  EXPECT_STREQ(out, "");
}

TEST(KrnSupport, AppendHexBytes) {
  const uint8_t bytes[] = {0x00, 0xAB, 0x7F};
  std::string text = "id:";
  // Appends two lowercase hex digits per byte after any existing text. Counts of 0 or below append
  // nothing.
  AppendHexBytes(bytes, 3, text);
  EXPECT_EQ(text, "id:00ab7f");
  AppendHexBytes(bytes, 0, text);
  AppendHexBytes(bytes, -1, text);
  EXPECT_EQ(text, "id:00ab7f");
}

TEST(KrnSupport, EnsureRandomIdFillsOnlyAnEmptyText) {
  // This source's bytes rise from 0xF0, so the 15 drawn bytes become the 30 hex digits f0 through
  // fe.
  CCountingRandom random(0xF0);
  char text[32] = "";
  EXPECT_EQ(EnsureRandomId(text, random), 1);
  EXPECT_STREQ(text, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfe");
  // A non-empty text is kept and returns 0 without drawing. byteDraws stays 1 because the whole id
  // came from a single draw.
  EXPECT_EQ(EnsureRandomId(text, random), 0);
  EXPECT_STREQ(text, "f0f1f2f3f4f5f6f7f8f9fafbfcfdfe");
  EXPECT_EQ(random.byteDraws, 1);

  // When the random source fails, EnsureRandomId returns 0 and leaves the text empty.
  random.failBytes = true;
  char empty[32] = "";
  EXPECT_EQ(EnsureRandomId(empty, random), 0);
  EXPECT_STREQ(empty, "");
}

TEST(KrnSupport, PeerKeysAndConnectionIds) {
  // Host and port are joined by ':'; a null host becomes an empty host.
  EXPECT_EQ(FormatPeerKey("10.0.0.1", 22386), "10.0.0.1:22386");
  EXPECT_EQ(FormatPeerKey(nullptr, 0), ":0");
  // Connection ids come from one counter that steps by 1 per call.
  int n = NextConnectionId();
  EXPECT_EQ(NextConnectionId(), n + 1);
}

// SplitFields cuts at '|' by writing terminators into the text and fills at most the given number
// of fields. rest points at the unsplit remainder, or is null once every field fits.
TEST(SplitFields, CutsInPlace) {
  char text[] = "a|b|c|d";
  char* fields[3];
  char* rest = nullptr;
  EXPECT_EQ(SplitFields(text, fields, 3, &rest), 3);
  EXPECT_STREQ(fields[0], "a");
  EXPECT_STREQ(fields[2], "c");
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest, "d");

  char nine[] = "1|2|3|4|5|6|7|8|9";
  char* many[30];
  // Nine fields fit in thirty slots, so rest comes back null.
  EXPECT_EQ(SplitFields(nine, many, 30, &rest), 9);
  EXPECT_STREQ(many[8], "9");
  EXPECT_EQ(rest, nullptr);
}

TEST(SplitFields, EmptyFields) {
  char* fields[4];
  char* rest = nullptr;
  char empty[] = "";
  // An empty text is one empty field. Adjacent separators give an empty field between them, a
  // trailing separator adds an empty last field, and a null text gives 0.
  EXPECT_EQ(SplitFields(empty, fields, 4, &rest), 1);
  EXPECT_STREQ(fields[0], "");
  char gap[] = "a||b";
  EXPECT_EQ(SplitFields(gap, fields, 4, &rest), 3);
  EXPECT_STREQ(fields[1], "");
  EXPECT_STREQ(fields[2], "b");
  char trailing[] = "x|";
  EXPECT_EQ(SplitFields(trailing, fields, 4, &rest), 2);
  EXPECT_EQ(SplitFields(nullptr, fields, 4, &rest), 0);
}

namespace {
// Serves as both clock and file: it returns the settable time now and records every append with
// its path.
class FakeLogSink : public Clock, public LogFileAppender {
 public:
  LocalTime now{2026, 1, 3, 9, 5, 7};
  std::vector<std::pair<std::string, std::string>> appends;
  LocalTime LocalNow() override { return now; }
  bool Append(const std::string& path, const std::string& bytes) override {
    appends.emplace_back(path, bytes);
    return true;
  }
};
}  // namespace

TEST(KrnLog, LineAndDailyFile) {
  FakeLogSink sink;
  // 0xA001D includes the to-file flag. The file name is built from the directory, the log name,
  // the year, month and day digits, and .log.
  KrnLogInit("Game", 0xA001D, "C:\\games\\", &sink, &sink);
  KrnLogWrite("packet length error! len = %ld", 4001L);
  ASSERT_EQ(sink.appends.size(), 1u);
  EXPECT_EQ(sink.appends[0].first, "C:\\games\\Game20260103.log");
  // A line is the date with slashes, two spaces, the time, two spaces, the formatted text and
  // CRLF. The prefix is 10 + 2 + 8 + 2 = 22 bytes.
  EXPECT_EQ(sink.appends[0].second, "2026/01/03  09:05:07  packet length error! len = 4001\r\n");

  KrnLogInit(nullptr, 0x8, "", &sink, &sink);  // no file flag: built and dropped
  KrnLogWrite("dropped");
  EXPECT_EQ(sink.appends.size(), 1u);
  // Shutting down after a fresh init stops all later writes, even with the file flag on.
  KrnLogInit(nullptr, kKrnLogToFile, "", &sink, &sink);
  KrnLogShutdown();
  KrnLogWrite("after shutdown");
  EXPECT_EQ(sink.appends.size(), 1u);
}

TEST(KrnLog, LongTextIsCutAtACharacterBoundary) {
  FakeLogSink sink;
  KrnLogInit("Game", kKrnLogDefaultFlags, "", &sink, &sink);
  // The text is one byte short of kKrnLogTextMax, followed by two double-byte characters, the
  // first of which straddles the limit.
  std::string text(kKrnLogTextMax - 1, 'a');
  text += "\xD6\xD0\xD6\xD0";  // two GBK characters across the limit
  KrnLogWrite("%s", text.c_str());
  ASSERT_EQ(sink.appends.size(), 1u);
  const std::string& line = sink.appends[0].second;
  ASSERT_GE(line.size(), 3u);
  // The cut falls before the straddling character, so the line ends in plain 'a's, with 22 +
  // (kKrnLogTextMax - 1) + 2 bytes in all.
  EXPECT_EQ(line.substr(line.size() - 4), "aa\r\n");
  EXPECT_EQ(line.size(), 22 + (kKrnLogTextMax - 1) + 2);
  KrnLogShutdown();
}
