// The practice server's table without sockets: bots-only hands of both variants keep every
// invariant the referee checks, and a seed replays the same hands.
#include <gtest/gtest.h>

#include "tests/programs/practice_table_support.h"
#include "tools/practice_server/mj_table.h"

namespace {

using practice_test::FakeClock;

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

}  // namespace
