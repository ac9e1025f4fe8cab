// The lobby's table data: checks against the command line and the entry's size, look-ups,
// watchers joining, the closing notice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/lobby_data.h"
#include "tests/framework/lobby_fixture.h"

namespace {

// The identity entries must match: user 1002 in chair 1, not watching.
const LobbyIdentity kMe{1002, 1, 0};

// With two seat records the count is 2 and later seats keep id 0. Seat display names append a
// non-empty nickname in brackets, and with the flags word 0x4000 IsLeaveForbidden reports 1. The
// room name fills its field without a terminator and reads back as kTableTextSize characters.
TEST(LobbyData, StoresTwoSeatsAndChecksTheOwnRecord) {
  LobbyData data;
  auto entry = Entry({User(1001, 0, "east", "E"), User(1002, 1, "south")}, {});
  EXPECT_EQ(data.StoreTableEntry(entry.data(), entry.size(), kMe), 1);
  EXPECT_EQ(data.GetSeatCount(), 2);
  EXPECT_EQ(data.GetSeatUserId(1), 1002);
  EXPECT_EQ(data.GetSeatUserId(2), 0);  // the rest stay as they were
  EXPECT_EQ(data.GetSeatDisplayName(0), "east[E]");
  EXPECT_EQ(data.GetUserDisplayName(1002), "south");
  EXPECT_EQ(data.IsLeaveForbidden(), 1);
  EXPECT_EQ(data.GetNoticeFileNo(), 17);
  EXPECT_EQ(data.GetVenueName(), "一号厅");
  EXPECT_EQ(data.GetRoomName(), std::string(kTableTextSize, 'r'));
}

// The first case has the own record matching the identity but at seat index 1 with chair 2, so a
// seat's index must match its chair; the others lack the own user, seat it in another chair or
// give it another look-on flag.
TEST(LobbyData, RefusesEntriesThatDoNotMatchTheCommandLine) {
  struct Case {
    const char* what;
    std::vector<UserRecord> seats;
    LobbyIdentity me;
  } cases[] = {
      {"seat 1 holds chair 2", {User(1001, 0, "a"), User(1002, 2, "b")}, {1002, 2, 0}},
      {"own record missing", {User(1001, 0, "a"), User(1003, 1, "b")}, kMe},
      {"other chair", {User(1002, 0, "a"), User(1003, 1, "b")}, kMe},
      {"other look-on flag", {User(1001, 0, "a"), User(1002, 1, "b", "", 1)}, kMe},
  };
  for (const Case& c : cases) {
    LobbyData data;
    auto entry = Entry(c.seats, {});
    EXPECT_EQ(data.StoreTableEntry(entry.data(), entry.size(), c.me), 0) << c.what;
  }
}

// Each store here must fail before copying: one byte short, a header one byte short, null, a seat
// count of 9 or -1, and 65 watchers even with room for 70 records. The final checks show none of
// these calls left data behind.
TEST(LobbyData, RefusesEntriesThatDoNotFitBeforeCopyingAnything) {
  auto good = Entry({User(1001, 0, "a"), User(1002, 1, "b")}, {User(2001, 0, "w")});
  LobbyData data;
  EXPECT_EQ(data.StoreTableEntry(good.data(), good.size() - 1, kMe), 0);  // a record cut short
  EXPECT_EQ(data.StoreTableEntry(good.data(), kTableEntryHeader - 1, kMe), 0);
  EXPECT_EQ(data.StoreTableEntry(nullptr, 0, kMe), 0);
  for (int32_t bad : {9, -1}) {
    auto entry = good;
    std::memcpy(&entry[kTableBlockSize + kCountsSeats], &bad, 4);
    EXPECT_EQ(data.StoreTableEntry(entry.data(), entry.size(), kMe), 0) << bad;
  }
  auto entry = good;
  int32_t many = 65;
  std::memcpy(&entry[kTableBlockSize + kCountsWatchers], &many, 4);
  entry.resize(kTableEntryHeader + 320 * 70);
  EXPECT_EQ(data.StoreTableEntry(entry.data(), entry.size(), kMe), 0);
  EXPECT_EQ(data.GetSeatUserId(0), 0);  // nothing was copied
  EXPECT_EQ(data.GetSeatCount(), 0);
}

// The duplicate 1002 among the watchers is never seen, because seats are searched first. Unknown
// ids give chair -1 and an empty name, id 0 matches no record, and seat indexes 8 and -1 give an
// empty name and id 0.
TEST(LobbyData, LooksUpSeatsBeforeWatchersAndNobodyForIdZero) {
  LobbyData data;
  UserRecord watcher = User(2001, 3, "watcher", "nick");
  watcher.status = kUserSpecial;
  watcher.unwelcome = 1;
  auto entry = Entry({User(1001, 0, "a"), User(1002, 1, "b")}, {watcher, User(1002, 1, "dup")});
  ASSERT_EQ(data.StoreTableEntry(entry.data(), entry.size(), kMe), 1);
  EXPECT_EQ(data.GetUserName(1002), "b");  // the seat, not the watcher record
  EXPECT_EQ(data.IsWatcher(1002), 0);
  EXPECT_EQ(data.IsWatcher(2001), 1);
  EXPECT_EQ(data.GetUserChair(2001), 3);
  EXPECT_EQ(data.IsSpecialUser(2001), 1);
  EXPECT_EQ(data.IsUnwelcome(2001), 1);
  EXPECT_EQ(data.GetUserDisplayName(2001), "watcher[nick]");
  EXPECT_EQ(data.GetUserChair(4242), -1);
  EXPECT_EQ(data.GetUserName(4242), "");
  EXPECT_EQ(data.FindUserRecord(0), nullptr);  // empty records never match
  EXPECT_EQ(data.GetSeatUserName(8), "");
  EXPECT_EQ(data.GetSeatUserId(-1), 0);
}

TEST(LobbyData, AWatcherTakesTheFirstFreeRecordAndTheSixtyFifthIsIgnored) {
  LobbyData data;
  // Every AddWatcher up to kMaxWatchers succeeds, and the next returns false and adds no record.
  for (int i = 0; i < kMaxWatchers; ++i) ASSERT_TRUE(data.AddWatcher(User(3000 + i, 0, "w")));
  EXPECT_FALSE(data.AddWatcher(User(4000, 0, "late")));
  EXPECT_EQ(data.FindUserRecord(4000), nullptr);
  UserRecord unterminated = User(5000, 0, "x");
  std::memset(unterminated.name, 'n', sizeof unterminated.name);
  LobbyData fresh;
  ASSERT_TRUE(fresh.AddWatcher(unterminated));
  // A name filling its whole field without a terminator reads back one character short of the
  // field.
  EXPECT_EQ(fresh.GetUserName(5000), std::string(31, 'n'));  // cut inside its field
}

// The nine fields go to words 0 to 8 in the order value, user, table, chair, required major,
// look-on, dropped, game id, required minor; 188 bytes is 47 words, and words 9 to 46 must be
// zero.
TEST(LobbyData, TheLeaveNoticeHasItsNineWordsAndZerosElsewhere) {
  LeaveNoticeFields f;
  f.value = 0x10203;
  f.userId = 1002;
  f.table = 3;
  f.chair = 1;
  f.requiredMajor = 2;
  f.lookOn = 1;
  f.dropped = 1;
  f.gameId = 7;
  f.requiredMinor = 5;
  LobbyLeaveNotice notice = BuildLeaveNotice(f);
  EXPECT_EQ(sizeof notice, 188u);
  std::vector<int32_t> head(notice.begin(), notice.begin() + 9);
  EXPECT_EQ(head, (std::vector<int32_t>{0x10203, 1002, 3, 1, 2, 1, 1, 7, 5}));
  for (size_t i = 9; i < notice.size(); ++i) EXPECT_EQ(notice[i], 0) << i;
}

}  // namespace
