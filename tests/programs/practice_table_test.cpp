// The practice server's table without sockets: bots-only hands of both variants keep every
// invariant the referee checks, and a seed replays the same hands; what players hold from hand
// to hand, one chair per session, the pause for the clients' deal.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/game_protocol.h"
#include "tests/programs/practice_table_support.h"
#include "tools/practice_server/mj_table.h"

namespace {

using practice_test::BytesOf;
using practice_test::FakeClock;
using practice_test::FromBytes;
using practice_test::KeptLink;

class SilentLink : public IMJTableLink {
 public:
  void Notice(int, int, const std::vector<uint8_t>&) override { ++notices; }
  void Record(const std::string& line) override { lines.push_back(line); }
  bool Recording() const override { return false; }
  int notices = 0;
  std::vector<std::string> lines;
};

// Plays hands of bots alone until `hands` are done; the table's digest.
uint64_t PlayBotsOnly(int variant, uint32_t seed, int hands, RefereeStats* stats) {
  MJTableOptions options;
  options.variant = variant;
  options.seed = seed;
  options.botDelayMs = 0;
  options.dealPauseMs = 0;
  options.hands = hands;
  FakeClock clock;
  SilentLink link;
  CMJPracticeTable table(options, link, clock);
  table.StartBotsOnly();
  for (int ticks = 0; table.HandsPlayed() < hands && ticks < hands * 10; ++ticks) {
    table.Tick();
    clock.now += 5;
  }
  *stats = table.Stats();
  EXPECT_EQ(table.HandsPlayed(), hands);
  return table.Stats().nDigest;
}

TEST(PracticeTable, BotsOnlyHandsKeepTheInvariants) {
  for (int variant : {1, 2}) {
    RefereeStats stats;
    PlayBotsOnly(variant, 20261215, 500, &stats);
    EXPECT_TRUE(stats.failures.empty()) << "variant " << variant << ": " << stats.failures.size() << " failures, first "
                                        << (stats.failures.empty() ? "" : stats.failures[0]);
    EXPECT_EQ(stats.nHands, 500);
    EXPECT_GT(stats.nWon, 0) << "variant " << variant;
    EXPECT_GT(stats.nDrawn + stats.nWon, 499);
  }
}

TEST(PracticeTable, TheSameSeedPlaysTheSameHands) {
  RefereeStats a, b, c;
  EXPECT_EQ(PlayBotsOnly(2, 7, 20, &a), PlayBotsOnly(2, 7, 20, &b));
  EXPECT_NE(PlayBotsOnly(2, 8, 20, &c), a.nDigest);
}

// An enter record as the client fills it: user, chair, look-on, and the lobby's score and silver.
std::vector<uint8_t> EnterRecord(int32_t user, int32_t chair, int32_t lookOn = 0, int32_t score = 500,
                                 int32_t silver = 10000) {
  std::vector<uint8_t> record(kEnterGameRecordSize, 0);
  for (const auto& [at, word] :
       {std::pair<size_t, int32_t>{0, user}, {20, chair}, {56, lookOn}, {60, score}, {64, silver}})
    std::memcpy(&record[at], &word, 4);
  return record;
}

// A table of the fake clock with a kept link.
struct TestTable {
  explicit TestTable(MJTableOptions options) : table(options, link, clock) {}
  int Start(int session, int32_t user, int32_t chair) {
    MJTableAnswer answer;
    EXPECT_TRUE(table.Request(session, GM_START, BytesOf(IdentityRequestBody{{user, 0, 0, chair}, 0, {}}), &answer));
    return answer.result;
  }
  // Ticks the clock in steps until `done` or `ms` have passed.
  template <class Done>
  bool TickUntil(uint32_t ms, Done done) {
    for (const uint32_t end = clock.now + ms; !done(); clock.now += 10) {
      if (static_cast<int32_t>(clock.now - end) >= 0) return false;
      table.Tick();
    }
    return true;
  }
  FakeClock clock;
  KeptLink link;
  CMJPracticeTable table;
};

MJTableOptions QuickTable() {
  MJTableOptions options;
  options.variant = 1;
  options.botDelayMs = 0;
  options.dealPauseMs = 0;
  return options;
}

// Each hand's result settles silver at the table's stake and starts from what the hand before
// left: the totals and the level title the client's player list shows come from the record.
TEST(PracticeTable, ScoreSilverAndLevelCarryFromHandToHand) {
  MJTableOptions options = QuickTable();
  options.seed = 20261215;
  TestTable t(options);
  constexpr int kWatcher = 9;  // hears every result
  ASSERT_EQ(t.table.Enter(kWatcher, EnterRecord(3001, 0, 1), RC_ENTERED).result, RC_ENTERED);
  t.table.StartBotsOnly();
  ASSERT_TRUE(t.TickUntil(600000, [&] { return t.table.HandsPlayed() >= 6; }));
  std::vector<GameResultRecord> results;
  for (const auto& sent : t.link.sent)
    if (sent.code == GM_GAME_RESULT) results.push_back(FromBytes<MahjongResultRecord>(sent.payload).card.game);
  ASSERT_GE(results.size(), 6u);
  int won = 0;
  for (size_t h = 0; h < results.size(); ++h) {
    const GameResultRecord& r = results[h];
    EXPECT_EQ(r.nSilverStake, 64) << "the stake of 10000 silver at base 1";
    for (int c = 0; c < 4; ++c) {
      const int32_t scoreBefore = h == 0 ? 500 : results[h - 1].anScoreBefore[c] + results[h - 1].anPointResult[c];
      const int32_t silverBefore = h == 0 ? 10000 : results[h - 1].anSilverBefore[c] + results[h - 1].anSilverResult[c];
      EXPECT_EQ(r.anScoreBefore[c], scoreBefore) << "hand " << h + 1 << " chair " << c;
      EXPECT_EQ(r.anSilverBefore[c], silverBefore) << "hand " << h + 1 << " chair " << c;
      EXPECT_EQ(r.anSilverResult[c], r.anUnitSettled[c] * r.nSilverStake) << "hand " << h + 1 << " chair " << c;
      EXPECT_STREQ(r.aszTitle[c], "新手") << "hand " << h + 1 << " chair " << c;
      won += r.anSilverResult[c] > 0;
    }
  }
  EXPECT_GT(won, 0) << "no hand moved any silver";
  const CMJPracticeTable::Holding bot = t.table.HoldingOf(1011);
  EXPECT_EQ(bot.silver, results.back().anSilverBefore[0] + results.back().anSilverResult[0]);
}

// A player who comes back finds what he left; a newcomer brings the lobby's numbers.
TEST(PracticeTable, APlayerKeepsHisHoldingsAcrossLeavingAndReturning) {
  TestTable t(QuickTable());
  ASSERT_EQ(t.table.Enter(1, EnterRecord(2001, 0, 0, 730, 25000), RC_ENTERED).result, RC_ENTERED);
  EXPECT_EQ(t.table.HoldingOf(2001).score, 730);
  EXPECT_EQ(t.table.HoldingOf(2001).silver, 25000);
  t.table.Leave(1);
  ASSERT_EQ(t.table.Enter(2, EnterRecord(2001, 0, 0, 0, 0), RC_ENTERED).result, RC_ENTERED);
  EXPECT_EQ(t.table.HoldingOf(2001).silver, 25000);
}

// One session cannot hold two chairs; when it closes, both users enter and a hand deals.
TEST(PracticeTable, ASessionHoldsOneChairAndLeavingFreesAllItHeld) {
  TestTable t(QuickTable());
  ASSERT_EQ(t.table.Enter(5, EnterRecord(2002, 2), RC_ENTERED).result, RC_ENTERED);
  EXPECT_EQ(t.table.Enter(5, EnterRecord(2003, 3), RC_ENTERED).result, RC_FAILED) << "a second chair";
  EXPECT_TRUE(t.link.Recorded("enter refused: session 5 holds chair 2"));
  t.table.Leave(5);
  EXPECT_EQ(t.table.SessionOf(2), 0);
  ASSERT_EQ(t.table.Enter(6, EnterRecord(2002, 2), RC_ENTERED).result, RC_ENTERED);
  ASSERT_EQ(t.table.Enter(7, EnterRecord(2003, 3), RC_ENTERED).result, RC_ENTERED);
  EXPECT_EQ(t.Start(6, 2002, 2), RC_OK);
  EXPECT_EQ(t.Start(7, 2003, 3), RC_OK);
  EXPECT_TRUE(t.table.InHand());
}

// The sender of a start hears it from no one but himself; the others hear it.
TEST(PracticeTable, AStartGoesToTheOthers) {
  TestTable t(QuickTable());
  ASSERT_EQ(t.table.Enter(1, EnterRecord(2001, 0), RC_ENTERED).result, RC_ENTERED);
  ASSERT_EQ(t.table.Enter(2, EnterRecord(2002, 1), RC_ENTERED).result, RC_ENTERED);
  EXPECT_EQ(t.Start(1, 2001, 0), RC_OK);
  std::vector<int> heard;
  for (const auto& sent : t.link.sent)
    if (sent.code == GM_START) heard.push_back(sent.session);
  EXPECT_EQ(heard, std::vector<int>{2});
}

// The first turn waits for the clients' dice and deal: a bot banker moves only after the
// pause, and a player banker's deadline counts from its end.
TEST(PracticeTable, TheFirstTurnWaitsForTheDeal) {
  bool botBanker = false, playerBanker = false;
  for (uint32_t seed = 1; seed < 60 && !(botBanker && playerBanker); ++seed) {
    MJTableOptions options = QuickTable();
    options.seed = seed;
    options.dealPauseMs = 5000;
    options.turnSeconds = 1;
    options.stallGraceMs = 0;
    TestTable t(options);
    ASSERT_EQ(t.table.Enter(1, EnterRecord(2001, 0), RC_ENTERED).result, RC_ENTERED);
    ASSERT_EQ(t.Start(1, 2001, 0), RC_OK);
    ASSERT_TRUE(t.table.InHand());
    const int banker = t.table.Rules().GetCurrentChair();
    if (banker == 0 ? playerBanker : botBanker) continue;
    // The bots' first move is due at the pause's end, the stalled player's a second later.
    const uint32_t due = banker == 0 ? 6000 : 5000;
    const auto moved = [&] { return t.table.AwaitsFrom(banker) != CMJPracticeTable::Awaits::kDiscard; };
    EXPECT_FALSE(t.TickUntil(due - 10, moved)) << "seed " << seed << ": chair " << banker << " moved in the pause";
    EXPECT_TRUE(t.TickUntil(100, moved)) << "seed " << seed << ": chair " << banker << " never moved";
    (banker == 0 ? playerBanker : botBanker) = true;
  }
  EXPECT_TRUE(botBanker && playerBanker);
}

}  // namespace
