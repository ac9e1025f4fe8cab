/*
 * Checks the row helpers that need no windows. They cover parsing column layouts written as
 * "title|width|format|" triples and finding a column by title, building a player's cells in column
 * order, deciding whether a user is listed, reading hand-result records and applying one entry to
 * a user record, reading the ids of a user update, and the rule for offering a call. Records are
 * built byte by byte at fixed offsets, so each test can also check how short, oversized or
 * negative counts are bounded by the bytes actually present.
 */
#include "framework/panes/player_rows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/framework/lobby_fixture.h"

namespace {

std::vector<std::string> Titles(const std::vector<ColumnLayout>& columns) {
  std::vector<std::string> out;
  for (const ColumnLayout& c : columns) out.push_back(c.title);
  return out;
}

TEST(ColumnLayout, ParsesCompleteTriplesInOrder) {
  auto normal = ParseColumnLayout(PlayerColumnLayout(false));
  auto silver = ParseColumnLayout(PlayerColumnLayout(true));
  EXPECT_EQ(Titles(normal), (std::vector<std::string>{"用户名", "昵称", "级别", "积分", "银子", "旁观对象"}));
  EXPECT_EQ(Titles(silver), (std::vector<std::string>{"用户名", "昵称", "银子", "级别", "积分", "旁观对象"}));
  EXPECT_EQ(silver[2].width, 80);
  EXPECT_EQ(normal[3].width, 80);

  struct Case {
    const char* layout;
    size_t columns;
  } cases[] = {{"", 0}, {"a|10", 0}, {"a|10|", 1}, {"a|10|2", 1}, {"a|10|2|b|", 1}, {"a|x|1|b|5|0|", 2}, {"||||||", 2}};
  for (const Case& c : cases) EXPECT_EQ(ParseColumnLayout(c.layout).size(), c.columns) << c.layout;
  auto odd = ParseColumnLayout("Name|-5|2|");
  // Widths are kept as written, negative ones included.
  EXPECT_EQ(odd[0].width, -5);
  EXPECT_EQ(odd[0].format, 2);
}

TEST(ColumnLayout, FindColumnIgnoresAsciiCase) {
  auto columns = ParseColumnLayout("Name|1|0|SCORE|1|0|name|1|0|");
  // Matching ignores ASCII case and the first match wins, so "name" finds "Name" at 0 rather than
  // the later "name" at 2.
  EXPECT_EQ(FindColumn(columns, "name"), 0);
  EXPECT_EQ(FindColumn(columns, "Score"), 1);
  EXPECT_EQ(FindColumn(columns, "级别"), -1);
  EXPECT_EQ(FindColumn(ParseColumnLayout(PlayerColumnLayout(true)), kColumnLevel), 3);
}

TEST(PlayerRows, CellsFollowTheColumnsAndSkipMissingOnes) {
  UserRecord r = User(7, 2, "alice", "al");
  std::strcpy(r.level, "高手");
  r.score = -12;
  r.silver = 3000;
  auto cells = PlayerRowCells(ParseColumnLayout(PlayerColumnLayout(true)), r, "bob");
  EXPECT_EQ(cells, (std::vector<std::string>{"alice", "al", "3000", "高手", "-12", ""}))
      << "a seated player watches nobody";
  r.lookOn = 1;
  EXPECT_EQ(PlayerRowCells(ParseColumnLayout(PlayerColumnLayout(false)), r, "bob")[5], "bob");
  // A title with no matching field gives an empty cell.
  EXPECT_EQ(PlayerRowCells(ParseColumnLayout("银子|1|0|Other|1|0|"), r, "bob"), (std::vector<std::string>{"3000", ""}));

  std::memset(r.name, 'n', sizeof r.name);  // no terminator: cut to the field
  // The name field has no terminator, so it is read to its full 32 bytes.
  EXPECT_EQ(PlayerRowCells(ParseColumnLayout("用户名|1|0|"), r, "")[0], std::string(32, 'n'));
  EXPECT_TRUE(IsListedUser(r));
  // A user with id 0 or with an empty name is not listed.
  EXPECT_FALSE(IsListedUser(User(0, 0, "x")));
  EXPECT_FALSE(IsListedUser(User(5, 0, "")));
}

// A velka-sized result record with the given player count.
std::vector<uint8_t> ResultRecord(int32_t count, size_t size = 2132) {
  // The layout holds the count at byte 8. For player i: score parts at 160+4i and 288+4i, silver
  // parts at 192+4i and 320+4i, the enter value at 384+4i, and a 16-byte level at 416+16i. Writes
  // past the end are skipped so that short records can be built.
  std::vector<uint8_t> bytes(size, 0);
  auto put = [&bytes](size_t at, int32_t v) {
    if (at + 4 <= bytes.size()) std::memcpy(&bytes[at], &v, 4);
  };
  put(8, count);
  for (int i = 0; i < 8; ++i) {
    put(160 + 4 * i, 100 * i);
    put(288 + 4 * i, 5);
    put(192 + 4 * i, 1000 * i);
    put(320 + 4 * i, -1);
    put(384 + 4 * i, 40 + i);
    if (size_t(416 + 16 * i + 16) <= bytes.size()) std::memset(&bytes[416 + 16 * i], 'a' + i, 16);
  }
  return bytes;
}

TEST(PlayerRows, HandResultSumsScoreAndSilverPerPlayer) {
  auto record = ResultRecord(4);
  auto entries = ParseHandResult(record.data(), record.size());
  ASSERT_EQ(entries.size(), 4u);
  // Entry 2 sums 200 + 5 = 205 and 2000 - 1 = 1999; entry 3's enter value is 40 + 3.
  EXPECT_EQ(entries[2].score, 205);
  EXPECT_EQ(entries[2].silver, 1999);
  EXPECT_EQ(entries[3].enterValue, 43);
  // The level field holds 16 bytes with no terminator, and only 15 of them are kept.
  EXPECT_EQ(entries[1].level, std::string(15, 'b')) << "at most 15 characters";

  UserRecord r = User(1, 1, "x");
  ApplyHandResultEntry(entries[1], &r);
  EXPECT_EQ(r.score, 105);
  EXPECT_EQ(r.silver, 999);
  EXPECT_EQ(r.enterValue, 41);
  EXPECT_STREQ(r.level, std::string(15, 'b').c_str());
}

TEST(PlayerRows, HandResultCountsAreBoundedByTheRecord) {
  struct Case {
    int32_t count;
    size_t size;
    size_t entries;
  } cases[] = {{0, 2132, 0}, {-3, 2132, 0}, {99, 2132, 8}, {4, 480, 4}, {4, 479, 3}, {4, 11, 0}};
  for (const Case& c : cases) {
    auto record = ResultRecord(c.count, c.size);
    EXPECT_EQ(ParseHandResult(record.data(), record.size()).size(), c.entries) << c.count << " in " << c.size;
  }
  EXPECT_TRUE(ParseHandResult(nullptr, 100).empty());
}

TEST(PlayerRows, UserUpdateIdsReadOnlyWholeEntries) {
  std::vector<uint8_t> bytes(4 + 52 * 3, 0);
  int32_t count = 3;
  std::memcpy(bytes.data(), &count, 4);
  for (int32_t i = 0; i < 3; ++i) {
    int32_t id = 500 + i;
    std::memcpy(&bytes[4 + 52 * i + 16], &id, 4);
  }
  EXPECT_EQ(ParseUserUpdateIds(bytes.data(), bytes.size()), (std::vector<int32_t>{500, 501, 502}));
  // Three whole entries need 4 + 3 * 52 = 160 bytes; one byte less leaves two.
  EXPECT_EQ(ParseUserUpdateIds(bytes.data(), bytes.size() - 1), (std::vector<int32_t>{500, 501}));
  count = 1000000;
  std::memcpy(bytes.data(), &count, 4);
  // A huge count is cut down to the entries the bytes hold.
  EXPECT_EQ(ParseUserUpdateIds(bytes.data(), bytes.size()).size(), 3u);
}

TEST(PlayerRows, CallingIsOfferedOnlyForAnotherSeatedPlayer) {
  // The arguments are the target's id, one's own id, whether one only watches, and whether the
  // target is a watcher; only the first case is true.
  EXPECT_TRUE(CanCallPlayer(2, 1, false, false));
  EXPECT_FALSE(CanCallPlayer(1, 1, false, false)) << "himself";
  EXPECT_FALSE(CanCallPlayer(2, 1, true, false)) << "the player only watches";
  EXPECT_FALSE(CanCallPlayer(2, 1, false, true)) << "a watcher";
}

}  // namespace
