// Whole games played in memory: every hand of a seeded run keeps the invariants, the run is
// deterministic for its seed, and the game exercises the paths it should.
#include <gtest/gtest.h>

#include "dorna/rules/dorna_rules.h"
#include "tools/referee/referee.h"

namespace {

constexpr int kHands = 10000;

void ExpectCleanRun(const CReferee& referee) {
  const RefereeStats& s = referee.Stats();
  EXPECT_EQ(s.nHands, kHands);
  EXPECT_EQ(s.nWon + s.nDrawn, s.nHands);
  ASSERT_TRUE(s.failures.empty()) << referee.Summary();
}

TEST(Referee, VelkaGameKeepsEveryInvariant) {
  CReferee referee(1, 20261214);
  for (int h = 0; h < kHands; ++h) referee.PlayHand();
  ExpectCleanRun(referee);
  const RefereeStats& s = referee.Stats();
  EXPECT_EQ(s.nOnDiscard, 0);  // velka never wins on a discard
  EXPECT_EQ(s.nChows, 0);      // nor melds a chow
  EXPECT_GT(s.nSelfDrawn, 0);
  EXPECT_GT(s.nDrawn, 0);
  EXPECT_GT(s.nRobbedKong, 0);
  EXPECT_GT(s.nKongs, 0);
  for (const auto& [value, n] : s.byValue) EXPECT_TRUE(value == 1 || value == 2 || value == 4) << value;
  EXPECT_GE(referee.Stats().byType.size(), 2u);
}

TEST(Referee, DornaGameKeepsEveryInvariant) {
  CReferee referee(2, 20261214);
  for (int h = 0; h < kHands; ++h) referee.PlayHand();
  ExpectCleanRun(referee);
  const RefereeStats& s = referee.Stats();
  EXPECT_GT(s.nOnDiscard, 0);
  EXPECT_GT(s.nSelfDrawn, 0);
  EXPECT_GT(s.nChows, 0);
  EXPECT_GT(s.nWaits, 0);           // lower claims waited for higher ones
  EXPECT_GT(s.nSeveralWinners, 0);  // all win claims are equal in dorna
  EXPECT_GT(static_cast<CDornaRules&>(const_cast<CReferee&>(referee).Rules()).DealerChanges(), 16);
  for (const auto& [value, n] : s.byValue) EXPECT_TRUE(value > 0 && value <= 64 && !(value & (value - 1))) << value;
}

TEST(Referee, SameSeedSameGame) {
  // The table's random source is process-wide and seeded by the referee: one game at a time.
  const auto play = [](int variant, uint32_t seed) {
    CReferee referee(variant, seed);
    for (int h = 0; h < 200; ++h) referee.PlayHand();
    return referee.Summary();
  };
  for (int variant : {1, 2}) {
    const std::string first = play(variant, 99);
    EXPECT_EQ(play(variant, 99), first) << variant;
    EXPECT_NE(play(variant, 100), first) << variant;
  }
}

}  // namespace
