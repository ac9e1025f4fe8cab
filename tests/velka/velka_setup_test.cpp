// Variant 1 set-up: wall break, deck check, penalty, chair counters, hooks and the records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

using Velka = OpenRules<CVelkaRules>;

class VelkaSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ = MakeRules<CVelkaRules>(seams_.Get(), kVelkaRule, kVelkaHandTypes, 0);
    t_->OpenWall();
  }
  Seams seams_;
  std::unique_ptr<Velka> t_;
};

TEST_F(VelkaSetup, WallBreakFromDiceAndBanker) {
  struct Case {
    int d[4];
    int banker;
    int start;
  } cases[] = {
      {{1, 2, 3, 4}, 0, 54},  // 3 points opposite: chair 2, segment 34
      {{6, 6, 6, 6}, 1, 82},  // 0 points before the banker: chair 2
      {{1, 1, 1, 1}, 0, 76},  // 2 points next after the banker: chair 3, segment 68
      {{1, 0, 0, 0}, 2, 36},  // 1 points at the banker: chair 2 at 34
      {{6, 6, 6, 6}, 3, 14},  // 0 points before banker 3: chair 0 at 102, 102 + 48 wraps
  };
  for (const Case& c : cases) {
    std::copy(c.d, c.d + 4, t_->m_anDice);
    t_->m_nBanker = c.banker;
    EXPECT_EQ(t_->GetWallStart(), c.start) << c.d[0] << c.d[1] << c.d[2] << c.d[3];
  }
}

TEST_F(VelkaSetup, DeckCheckWantsFourOfEveryFace) {
  EXPECT_EQ(t_->CheckDeck(), 1);
  t_->m_deck[0].nRank = 2;  // one 1 of characters becomes a fifth 2
  EXPECT_EQ(t_->CheckDeck(), 0);
}

TEST_F(VelkaSetup, DealtFlowersAreLaidOutEvenFromAnEmptyWall) {
  t_->ApplyDeck({136, 137, 138});  // three flowers past the 136 tiles
  t_->Hold(1, {136, 137, Suit(0, 1)});
  t_->Hold(2, {138});
  t_->m_nDealtCount = 136;  // nothing left to replace them with
  t_->ReplaceDealtFlowers();
  EXPECT_EQ(t_->Flowers(1), (std::vector<int>{136, 137}));
  EXPECT_EQ(t_->Flowers(2), (std::vector<int>{138}));
  for (int flower : {136, 137, 138}) EXPECT_EQ(t_->StateOfCard(flower), CARD_FLOWER) << flower;
  EXPECT_EQ(t_->CountHeld(1), 1);
}

TEST_F(VelkaSetup, PenaltyGrowsWithTheMostFlowers) {
  EXPECT_EQ(t_->GetPenalty(3), -3);
  t_->m_flowers[1].assign(7, 136);
  EXPECT_EQ(t_->GetPenalty(2), -20);
  t_->m_flowers[2].assign(8, 136);
  EXPECT_EQ(t_->GetPenalty(1), -15);
  t_->m_flowers[2].assign(3, 136);
  t_->m_flowers[1].clear();
  EXPECT_EQ(t_->GetPenalty(1), -4);
}

TEST_F(VelkaSetup, ChairCounterAdvances) {
  EXPECT_EQ(t_->AdvanceChairCounter(1), -1);
  EXPECT_EQ(t_->ChairCounter(1), 101);
  EXPECT_EQ(t_->AdvanceChairCounter(2), -1);  // 101, the largest already
  EXPECT_EQ(t_->ChairCounter(2), 101);
  EXPECT_EQ(t_->AdvanceChairCounter(2), -1);  // 102
  EXPECT_EQ(t_->AdvanceChairCounter(2), 0);   // the largest was 102: chair 0 at 100
  EXPECT_EQ(t_->ChairCounter(0), 0);
  EXPECT_EQ(t_->AdvanceChairCounter(4), -1);
}

TEST_F(VelkaSetup, TheTwoEmptySlotsAnswerZero) {
  const CVelkaRules& rules = *t_;
  EXPECT_EQ(rules.EmptySlotBeforeHandValue(), 0);
  EXPECT_EQ(rules.EmptySlotAfterChairMelds(), 0);
}

TEST(VelkaHooks, ConstructionInstallsTheSixHooksForGood) {
  Seams seams;
  { auto t = MakeVelkaRules(seams.Get()); }
  EXPECT_EQ(CurrentHandHooks().suit, &VelkaSuitHook);
  EXPECT_EQ(CurrentHandHooks().rank, &VelkaRankHook);
  EXPECT_EQ(CurrentHandHooks().isFlower, &IsFlowerIndex);
  EXPECT_EQ(CurrentHandHooks().jokerSubstitute, &GetJokerSubstituteIndex);
  SetHandHooks(DefaultHandHooks());
}

// A dealt hand: records for chair 1, horse tiles from the tail, the banker's state word.
class VelkaDealt : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ = MakeRules<CVelkaRules>(seams_.Get(), kVelkaRule, kVelkaHandTypes, 0);
    table_test::SeatFour(*t_);
    int out = -1;
    ASSERT_EQ(t_->StartGame(&out, table_test::OpenStart(2)), 1);
  }
  table_test::ConstantRandom random_{0};
  table_test::RandomGuard guard_{&random_};
  Seams seams_;
  std::unique_ptr<Velka> t_;
};

TEST_F(VelkaDealt, DealsFromTheBreakAndBuysOneHorse) {
  EXPECT_EQ(t_->WallStart(), 76);  // four dice of 1, banker 0
  EXPECT_EQ(t_->CheckDeck(), 1);
  EXPECT_EQ(t_->CountHeld(0), 14);
  EXPECT_EQ(t_->HorseCount(), 1);
  const int horse = t_->HorseTile(0);
  ASSERT_GE(horse, 0);
  EXPECT_EQ(t_->StateOfCard(horse), CARD_PICKED);
  EXPECT_EQ(t_->Deck()[74].nCard, horse);  // the tail starts two before the break
  EXPECT_EQ(t_->HorseTile(1), -1);
}

TEST_F(VelkaDealt, TableStateRecordForOneChair) {
  EXPECT_EQ(t_->GetStartRecordSize(), 5048);
  EXPECT_EQ(t_->GetStateRecordSize(), 952);
  TableState s;
  std::memset(&s, 0x55, sizeof s);
  ASSERT_EQ(t_->BuildStartRecord(reinterpret_cast<int32_t*>(&s), sizeof s, 1, 0), 1);
  EXPECT_EQ(s.head.nRoundNumber, 1);
  EXPECT_EQ(s.head.nBanker, 0);
  EXPECT_EQ(s.head.nWallStart, 76);
  EXPECT_EQ(s.head.nChowAllowed, 0);  // velka plays without chows
  EXPECT_EQ(s.head.nExtraSeconds, 2);
  EXPECT_EQ(s.head.nClaimSeconds, 20);
  EXPECT_EQ(s.anHandCount[0], 14);
  EXPECT_EQ(s.anHandCount[1], 13);
  int own = 0;
  while (own < 32 && s.anOwnHand[own] != -1) EXPECT_EQ(t_->OwnerOfCard(s.anOwnHand[own++]), 1);
  EXPECT_EQ(own, 13);
  EXPECT_EQ(s.nVariantWord, 1);
  EXPECT_EQ(s.melds[STATE_PUNGS].rows[0][0].anCard[0], -1);
  EXPECT_EQ(s.discards.anCard[3][35], -1);
  EXPECT_EQ(s.anZero2[3], 0);

  StateRecord r;
  std::memset(&r, 0x55, sizeof r);
  ASSERT_EQ(t_->BuildStateRecord(reinterpret_cast<int32_t*>(&r), sizeof r, 1, 1), 1);
  EXPECT_EQ(std::memcmp(&r.head, &s.head, sizeof r.head), 0);
  EXPECT_EQ(r.anOwnHand[0], -1);  // built without hand tiles
  EXPECT_EQ(r.anFlower[0][0], -1);
  EXPECT_EQ(r.nVariantWord, 1);
  for (int z : r.anZero) EXPECT_EQ(z, 0);
  EXPECT_EQ(t_->BuildStateRecord(reinterpret_cast<int32_t*>(&r), 951, 1, 1), 0);
}

}  // namespace
}  // namespace rules_test
