// Levels, stakes, loss caps and table fees of the generic table, and the level-1 result.
#include <gtest/gtest.h>

#include "tests/table/table_model_fixture.h"

namespace table_test {
namespace {

TEST(TableLevels, LevelFromScoreBoundaries) {
  const struct {
    int score, unit, level;
  } cases[] = {
      {0, 1, 0},
      {-5, 1, 0},
      {9, 1, 0},
      {10, 1, 1},
      {29, 1, 1},
      {30, 1, 2},
      {86639, 1, 18},
      {86640, 1, 19},
      {99, 10, 0},
      {100, 10, 1},
      {2000000000, 1000, 19},
  };
  // Level 0 runs to 9, level 1 starts at 10 and level 2 at 30; with unit 10, 99 is level 0 and 100
  // level 1; level 19 is reached at 86640 and kept at 2000000000.
  for (const auto& k : cases) EXPECT_EQ(LevelFromScore(k.score, k.unit), k.level) << k.score << " unit " << k.unit;
}

TEST(TableLevels, StakeFromSmallestValue) {
  const struct {
    int values[4];
    int factor, stake;
  } cases[] = {
      {{50, 900, 900, 900}, -1, 1},  {{50, 900, 900, 900}, 20, 3}, {{350, 900, 900, 900}, -1, 2},
      {{350, 900, 900, 900}, 10, 4}, {{800, 900, 900, 900}, 0, 8}, {{100, 100, 100, 100}, 0, 1},
  };
  // The factor changes the stake for the same values: 50 gives 1 with factor -1 but 3 with 20, and
  // four values of 100 give 1.
  for (const auto& k : cases) EXPECT_EQ(StakeFromScores(k.values, k.factor, 4), k.stake);
  const int scores[] = {25, 40, 60, 100};
  // These scores give 2, the same stake PointStakeFromTheLowestScore expects for them.
  EXPECT_EQ(LevelValueFromScores(scores, 4, 1), 2);
}

TEST(TableLists, CardListHelpers) {
  const int a[] = {1, 2, -1}, b[] = {2, 1, -1}, c[] = {1, 2};
  // Order does not matter; c lacks the -1 entry and is shorter, and it does not match.
  EXPECT_EQ(SameCardSets(a, 3, b, 3), 1);
  EXPECT_EQ(SameCardSets(a, 3, c, 2), 0);
  // Card 4 twice is a repeat even with -1 entries between the copies.
  const int repeated[] = {4, -1, -1, 4};
  EXPECT_EQ(HasNoRepeatedCard(repeated, 4), 0);
  EXPECT_EQ(HasNoRepeatedCard(a, 3), 1);
  // Searching a for -1 answers 0.
  EXPECT_EQ(ListContainsCard(a, 3, -1), 0);
  int seconds = 9, minutes = 9;
  // 5000 ms after 0, with last argument 100, returns 0 and zeroes both outputs.
  EXPECT_EQ(ElapsedSecondsAndMinutes(5000, 0, &seconds, &minutes, 100), 0);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(minutes, 0);
  // 180000 ms between the times give 180 s and 3 min with last argument 1000; with 179 the seconds
  // come back 0.
  EXPECT_EQ(ElapsedSecondsAndMinutes(200000, 20000, &seconds, &minutes, 1000), 1);
  EXPECT_EQ(seconds, 180);
  EXPECT_EQ(minutes, 3);
  EXPECT_EQ(ElapsedSecondsAndMinutes(200000, 20000, &seconds, &minutes, 179), 1);
  EXPECT_EQ(seconds, 0);
}

// A started four-chair silver game with the given settings.
class SettleTest : public ::testing::Test {
 protected:
  void Start(const HandSettings& settings, int rule = 0, std::initializer_list<int> silver = {1000, 1000, 1000, 1000},
             std::initializer_list<int> scores = {100, 100, 100, 100}) {
    // Each call builds a new table, so a case may start again with changed settings.
    table_ = std::make_unique<CGameTable>(7, -1, 1, 4, rule, 0, 3, seams_.Get());
    auto s = silver.begin();
    auto p = scores.begin();
    for (int c = 0; c < 4; ++c, ++s, ++p) {
      auto user = std::make_unique<CTableUser>();
      user->nUserId = 20 + c;
      user->nSilver = *s;
      user->nScore = *p;
      table_->InsertUser(std::move(user), c);
      // Every chair is put in silver mode, so settlement moves silver.
      table_->m_anChairOption[c] = OPTION_SILVER_GAME;
    }
    StartArgs args;
    args.settings = settings;
    // Wide score bounds so no seated score blocks the start.
    args.settings.nMinScore = -1000000;
    args.settings.nMaxScore = 1000000;
    int out = -1;
    ASSERT_EQ(table_->StartGame(&out, args), 1);
  }
  ConstantRandom random_{0};
  RandomGuard guard_{&random_};
  Seams seams_;
  std::unique_ptr<CGameTable> table_;
};

TEST_F(SettleTest, PointStakeFromTheLowestScore) {
  HandSettings s;
  Start(s, 0, {1000, 1000, 1000, 1000}, {25, 40, 60, 100});
  EXPECT_EQ(table_->PointStake(), 2);
  // Given 7, GetPointStake answers 7 rather than the computed 2.
  EXPECT_EQ(table_->GetPointStake(7), 7);
  table_->RemoveUser(21, 1);  // an empty chair counts as a score of 0
  EXPECT_EQ(table_->GetPointStake(0), 1);
}

TEST_F(SettleTest, SilverStakeCapDependsOnFeeMode) {
  HandSettings s;
  s.nSilverStakeBase = 80;
  s.nSilverStakeCap = 50;
  s.nFeeMode = FEE_MODE_FLAT;
  Start(s, 0, {100, 100, 100, 100});
  // Flat mode holds the base of 80 to the cap of 50; graduated mode gives 80 despite the cap.
  EXPECT_EQ(table_->SilverStake(), 50);
  s.nFeeMode = FEE_MODE_GRADUATED;
  Start(s, 0, {100, 100, 100, 100});
  EXPECT_EQ(table_->SilverStake(), 80);
  Start(s, 0, {1000, 1000, 1000, 1000});  // 2 ^ floor(log2(1000 / 100)) = 8
  // 80 × 8 = 640.
  EXPECT_EQ(table_->SilverStake(), 640);
}

TEST_F(SettleTest, GraduatedFeeBands) {
  HandSettings s;
  s.nFeeMode = FEE_MODE_GRADUATED;
  s.nFeeUnit = 3;
  Start(s);
  const struct {
    int value, fee;
  } cases[] = {
      {-50, 0}, {100, 0}, {250, 6}, {10000, 300}, {10100, 303}, {100000, 5000}, {200000, 10000},
  };
  // Values of 100 or less pay nothing; 250 pays 2 units (6), 10000 pays 300, and 100000 and 200000
  // pay 5 %.
  for (const auto& k : cases) {
    int32_t values[8] = {k.value, 0, 0, 0}, fees[8] = {};
    EXPECT_EQ(table_->DeductFees(values, fees), k.fee) << k.value;
    // The fee is taken out of the value and recorded for the chair.
    EXPECT_EQ(values[0], k.value - k.fee) << k.value;
    EXPECT_EQ(fees[0], k.fee) << k.value;
  }
  s.nFeeUnit = 10;  // 2 x 10 is capped at 5 x 2
  Start(s);
  int32_t values[8] = {250, 0, 0, 0}, fees[8] = {};
  EXPECT_EQ(table_->DeductFees(values, fees), 10);
}

TEST_F(SettleTest, FlatFeeShortfallComesFromWinners) {
  HandSettings s;
  s.nFeeMode = FEE_MODE_FLAT;
  s.nFlatFee = 30;
  Start(s, 0, {1000, 10, 1000, 1000});
  int32_t values[8] = {100, -5, 40, -135}, fees[8] = {};
  // Chair 1 can pay 5 of 30: the 25 missing are taken from chair 0, the first winner.
  EXPECT_EQ(table_->DeductFees(values, fees), 30 + 5 + 30 + 30 + 25);
  // Chair 0 pays its 30 plus the 25: 100 − 55 = 45; chair 1 ends at −10, chair 2 at 10 and chair 3
  // at −165.
  const int32_t left[] = {45, -10, 10, -165};
  const int32_t paid[] = {55, 5, 30, 30};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(values[c], left[c]) << c;
    EXPECT_EQ(fees[c], paid[c]) << c;
  }
}

TEST_F(SettleTest, LossCaps) {
  HandSettings s;
  Start(s);
  const struct {
    const char* name;
    int rule;
    int32_t holdings[4];
    int32_t values[4];
    int32_t capped[4];
  } cases[] = {
      // The smallest holding (300) caps chair 1's loss of 500; the winner gives up 200.
      {"smallest holding", 0, {1000, 300, 2000, 900}, {600, -500, 0, -100}, {400, -300, 0, -100}},
      // Own holdings: chair 1 pays its 300, chair 3 its 50; winners 0 and 2 share the rest.
      {"own holdings", RULE_OWN_HOLDINGS_CAP, {1000, 300, 2000, 50}, {400, -500, 200, -100}, {232, -300, 116, -50}},
      // No winner to reduce: the losers are still capped.
      {"no winner", 0, {100, 100, 100, 100}, {0, -500, -20, 0}, {0, -100, -20, 0}},
  };
  for (const auto& k : cases) {
    Start(s, k.rule);
    int32_t values[8] = {};
    std::copy(k.values, k.values + 4, values);
    table_->CapLosses(k.holdings, values);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(values[c], k.capped[c]) << k.name << " chair " << c;
  }
}

TEST_F(SettleTest, CheckNonPositiveZeroesAnUnbalancedResult) {
  HandSettings s;
  Start(s);
  int32_t values[8] = {10, -10, 0, 0}, fees[8] = {1, 1, 1, 1};
  // With flag 0 the arrays are accepted; with flag 1 the call answers 0 and clears chair 0's value
  // and fee.
  EXPECT_EQ(table_->CheckNonPositive(values, fees, 0), 1);
  EXPECT_EQ(table_->CheckNonPositive(values, fees, 1), 0);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(fees[0], 0);
}

TEST_F(SettleTest, CapLossAndShareOfLoss) {
  HandSettings s;
  s.nSilverStakeBase = 10;
  s.nLossCap = 25;
  Start(s, 0, {1000, 20, 1000, 1000});
  int fee = 0;
  // Chair 0 holds 1000, so nLossCap 25 caps its loss; chair 1 holds only 20 and is capped there.
  EXPECT_EQ(table_->CapLoss(0, 3, &fee), 25);
  EXPECT_EQ(fee, -1);
  EXPECT_EQ(table_->CapLoss(1, 3, &fee), 20);
  // Chair 0 alone against a team of chairs 1 to 3.
  table_->m_anTeam[0] = 0;
  table_->m_anTeam[1] = table_->m_anTeam[2] = table_->m_anTeam[3] = 1;
  // Chair 2 named as both chairs gets no share.
  EXPECT_EQ(table_->ShareOfLoss(2, 2, 10), 0);
  EXPECT_EQ(table_->ShareOfLoss(3, 0, 10), 4);  // 10 / 3 plus the remainder: next chair of 0
  // Chair 1 pays the plain 10 / 3 = 3.
  EXPECT_EQ(table_->ShareOfLoss(1, 0, 10), 3);
}

TEST_F(SettleTest, ResultRecordOfASilverHand) {
  HandSettings s;
  s.nSilverStakeBase = 10;
  s.nFeeMode = FEE_MODE_GRADUATED;
  s.nFeeUnit = 1;
  Start(s, 0, {1000, 1000, 15, 1000}, {100, 100, 100, 100});
  const int32_t units[] = {30, -10, -10, -10};
  // Chair 0 wins 30 units, 10 off each other chair.
  std::copy(units, units + 4, table_->m_anUnitResult);
  GameResultRecord record{};
  LevelNameMap names;
  names[5] = LevelName{0, "Expert"};
  ASSERT_EQ(table_->FinishHand(&record, 0, 0, 0, names), 1);
  // The stake equals the base of 10.
  EXPECT_EQ(record.nSilverStake, 10);
  // The point product is the point stake times the units.
  EXPECT_EQ(record.anPointProduct[0], table_->PointStake() * 30);
  // Chair 2 holds 15: every loss is capped at 15, the winner gets 45 less a fee of 0.
  EXPECT_EQ(record.anSilverResult[0], 45);
  EXPECT_EQ(record.anSilverResult[2], -15);
  // The level is taken from the seated score 100 plus the point result.
  EXPECT_EQ(record.anLevel[0], LevelFromScore(100 + record.anPointResult[0], 1));
  // Chair 2 loses all 15 it held, and chair 0 ends at 1000 + 45.
  EXPECT_EQ(table_->UserAt(2)->nSilver, 0);
  EXPECT_EQ(table_->UserAt(0)->nSilver, 1045);
  EXPECT_EQ(record.nStoredSilverStake, 10);
  PlayerEntry entries[4] = {};
  int32_t header[5] = {};
  table_->BuildScoreNotice(&record, 0, 77, header, entries);
  EXPECT_EQ(header[1], 7);
  // Entries carry the user ids from Start (20 + chair) and the notice code passed above, 77.
  EXPECT_EQ(entries[0].nUserId, 20);
  EXPECT_EQ(entries[0].nNotice, 77);
  // nWon is 1 exactly when the chair's point result is positive.
  EXPECT_EQ(entries[0].nWon, record.anPointResult[0] > 0 ? 1 : 0);
}

}  // namespace
}  // namespace table_test
