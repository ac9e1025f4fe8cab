// Whole games of velka played in memory: every hand of a seeded run keeps the invariants,
// the run is deterministic for its seed, and the game exercises the paths it should.
#include "tests/tools/referee/referee_test_util.h"

namespace referee_test {
namespace {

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
}  // namespace referee_test
