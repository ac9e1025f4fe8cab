// Whole games of dorna played in memory: every hand of a seeded run keeps the invariants
// and the game exercises the paths it should.
#include "dorna/rules/dorna_rules.h"
#include "tests/tools/referee/referee_test_util.h"

namespace referee_test {
namespace {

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

}  // namespace
}  // namespace referee_test
