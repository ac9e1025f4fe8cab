/*
 * Fixes CBase64Codec's encoding and decoding, with string and byte forms required to agree for
 * every case. EncodeToString breaks its text with CR LF after each 72 characters. EncodeToBytes
 * and Base64OneLine add no breaks. Decoding skips blanks and returns 1 only once it reads a '='
 * fill character. If the input runs out first, it returns 0 and keeps the bytes only when the
 * input ended on a whole four-character group. A character outside the alphabet empties the
 * output, including what was decoded before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/base64.h"

namespace {
// Converts between text and bytes one for one, with no terminator.
std::vector<uint8_t> V(const std::string& s) { return {s.begin(), s.end()}; }
std::string S(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }
}  // namespace

TEST(Base64, Encode) {
  CBase64Codec codec;
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"user:secret", "dXNlcjpzZWNyZXQ="},
  };
  // Empty input encodes to empty text and still returns 1.
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(codec.EncodeToString(V(c.in), text), 1);
    EXPECT_EQ(text, c.out) << c.in;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(codec.EncodeToBytes(V(c.in), bytes), 1);
    EXPECT_EQ(S(bytes), c.out) << c.in;
  }
}

TEST(Base64, LineBreaksAfterSeventyTwoCharacters) {
  CBase64Codec codec;
  std::string text;
  // Worked: 54 bytes are 18 groups, exactly 72 characters. The break still follows the last full
  // line, giving 74.
  codec.EncodeToString(std::vector<uint8_t>(54, 'x'), text);
  EXPECT_EQ(text.size(), 74u);
  EXPECT_EQ(text.substr(72), "\r\n");
  // 55 bytes add one more group, so the text is 72 characters, CR LF, then four characters ending
  // in "==", 78 in all.
  codec.EncodeToString(std::vector<uint8_t>(55, 'x'), text);
  EXPECT_EQ(text.size(), 78u);
  EXPECT_EQ(text.substr(72, 2), "\r\n");
  EXPECT_EQ(text.substr(76), "==");
  std::vector<uint8_t> bytes;
  codec.EncodeToBytes(std::vector<uint8_t>(55, 'x'), bytes);
  EXPECT_EQ(bytes.size(), 76u);  // no breaks
  // 60 bytes give 80 characters, past one line, yet Base64OneLine puts in no CR.
  EXPECT_EQ(Base64OneLine(std::string(60, 'y')).find('\r'), std::string::npos);
}

TEST(Base64, Decode) {
  struct Case {
    const char* in;
    int result;
    const char* out;
  } cases[] = {
      {"YWJj=", 1, "abc"}, {"YWJj", 0, "abc"},                 // used up without a fill character
      {"YW Jj", 0, "abc"},                                     // blanks are skipped
      {"YWI=", 1, "ab"},   {"YQ==", 1, "a"},   {"YQ", 0, ""},  // ends inside a group
      {"YWJj\r\n", 0, ""},                                     // the break leaves an unfinished group
      {"YW*j", 0, ""},                                         // outside the alphabet
      {"YWJjYW*j", 0, ""},                                     // empties what was decoded before
      {"", 0, ""},         {"=", 1, ""},       {"Y===", 1, ""}, {"dXNlcjpzZWNyZXQ=", 1, "user:secret"},
  };
  for (const Case& c : cases) {
    CBase64Codec codec;
    // The output starts with junk so each case shows that decoding replaces the vector's contents
    // rather than appending.
    std::vector<uint8_t> out{'j', 'u', 'n', 'k'};
    EXPECT_EQ(codec.DecodeString(c.in, out), c.result) << c.in;
    EXPECT_EQ(S(out), c.out) << c.in;
    std::vector<uint8_t> fromBytes;
    EXPECT_EQ(codec.DecodeBytes(V(c.in), fromBytes), c.result) << c.in;
    EXPECT_EQ(S(fromBytes), c.out) << c.in;
  }
}

TEST(Base64, RoundTripOfEveryByte) {
  CBase64Codec codec;
  std::vector<uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
  // n takes 0, 37, 74, up to 222, so lengths with each remainder modulo 3 appear.
  for (size_t n = 0; n <= all.size(); n += 37) {
    std::vector<uint8_t> in(all.begin(), all.begin() + n), out;
    std::string text;
    codec.EncodeToString(in, text);
    // The appended '=' ends decoding after the last group. The return value is not checked here,
    // only the bytes.
    codec.DecodeString(text + "=", out);
    EXPECT_EQ(out, in) << n;
  }
}
