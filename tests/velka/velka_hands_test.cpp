// Variant 1 hand types and win search on worked hands.
#include <gtest/gtest.h>

#include <vector>

#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

using Velka = OpenRules<CVelkaRules>;

// Unlike the claims tests, these run under kVelkaRule only, with chair 0 as banker.
class VelkaHands : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ = MakeRules<CVelkaRules>(seams_.Get(), kVelkaRule, kVelkaHandTypes, 0);
    t_->OpenWall();
    t_->m_nBanker = 0;
    t_->m_discards[3].push_back(Suit(2, 9, 3));  // no heavenly hand unless a case clears it
  }
  // Chair 1 holds the cards (the last one drawn) and wins on it.
  int SelfDrawn(const std::vector<int>& cards, WinResult* w, int chair = 1) {
    t_->Hold(chair, cards);
    ClearWinResult(w);
    // The last card in the list is taken as the drawn tile. Every test expects the return value to
    // match the value of the best reading.
    return t_->FindBestWin(chair, cards.back(), w, REQ_SELF_DRAWN);
  }
  Seams seams_;
  std::unique_ptr<Velka> t_;
};

// Seven pairs all in characters is worth 2 as seven pairs alone; the pure-suit entry stays 0, not
// added on top.
TEST_F(VelkaHands, SevenPairsOfOneSuitIsSevenPairs) {
  WinResult w;
  const auto hand = Join({Copies(Suit(0, 1), 2), Copies(Suit(0, 2), 2), Copies(Suit(0, 3), 2), Copies(Suit(0, 5), 2),
                          Copies(Suit(0, 6), 2), Copies(Suit(0, 7), 2), Copies(Suit(0, 9), 2)});
  EXPECT_EQ(SelfDrawn(hand, &w), 2);
  EXPECT_EQ(w.anValue[VC_SEVEN_PAIRS], 2);
  EXPECT_EQ(w.anValue[VC_PURE_SUIT], 0);
  EXPECT_TRUE(w.nFlags & REQ_SELF_DRAWN);
}

// A laid pung of red and the four wind groups read as all honours (2), and little winds is not
// counted with it.
TEST_F(VelkaHands, AllHonoursBeforeLittleFourWinds) {
  t_->Lay(MELD_PUNGS, 1, Copies(Honour(kRed), 3), 2);
  WinResult w;
  const auto hand =
      Join({Copies(Honour(kEast), 3), Copies(Honour(kSouth), 3), Copies(Honour(kWest), 3), Copies(Honour(kNorth), 2)});
  EXPECT_EQ(SelfDrawn(hand, &w), 2);
  EXPECT_EQ(w.anValue[VC_ALL_HONOURS], 2);
  EXPECT_EQ(w.anValue[VC_LITTLE_WINDS], 0);
}

// The east set laid as an exposed kong still counts as one of the four wind sets, which gives big
// winds its value of 4.
TEST_F(VelkaHands, BigFourWindsWithAKongOfEast) {
  t_->Lay(MELD_EXPOSED_KONGS, 1, Copies(Honour(kEast), 4), 2);
  WinResult w;
  const auto hand =
      Join({Copies(Honour(kSouth), 3), Copies(Honour(kWest), 3), Copies(Honour(kNorth), 3), Copies(Suit(0, 1), 2)});
  EXPECT_EQ(SelfDrawn(hand, &w), 4);
  EXPECT_EQ(w.anValue[VC_BIG_WINDS], 4);
}

// With chair 3's discard removed, banker chair 0 can claim the heavenly hand. Its thirteen-orphans
// hand is then valued 4 as heavenly only, with the orphans entry left at 0.
TEST_F(VelkaHands, HeavenlyOrphansCountOnlyAsHeavenly) {
  t_->m_discards[3].clear();
  const auto hand = Join({{Suit(0, 1), Suit(0, 9), Suit(1, 1), Suit(1, 9), Suit(2, 1), Suit(2, 9)},
                          {Honour(kEast), Honour(kSouth), Honour(kWest), Honour(kNorth), Honour(kRed), Honour(kGreen),
                           Honour(kWhite), Honour(kEast, 1)}});
  WinResult w;
  EXPECT_EQ(SelfDrawn(hand, &w, 0), 4);
  EXPECT_EQ(w.anValue[VC_HEAVENLY], 4);
  EXPECT_EQ(w.anValue[VC_ORPHANS], 0);
}

// The search must try both readings and keep the higher one, here four concealed pungs at 4 over
// the chow reading at 2.
TEST_F(VelkaHands, HighestReadingOfAmbiguousTilesWins) {
  // 111 222 333 444 55 reads as four concealed pungs (4) or as chows of one suit (2).
  const auto hand = Join({Copies(Suit(1, 1), 3), Copies(Suit(1, 2), 3), Copies(Suit(1, 3), 3), Copies(Suit(1, 4), 3),
                          Copies(Suit(1, 5), 2)});
  WinResult w;
  EXPECT_EQ(SelfDrawn(hand, &w), 4);
  EXPECT_EQ(w.anValue[VC_CONCEALED_PUNGS], 4);
  EXPECT_GE(CVelkaRules::LargestSearch(), 5);
}

// After an exposed kong and one replacement, the win is a chicken hand worth 1. Kong bloom is only
// marked, as −1 and a flag, and GetHandValue still returns 1.
TEST_F(VelkaHands, KongBloomMarksTheHandWithoutAddingValue) {
  t_->Lay(MELD_EXPOSED_KONGS, 1, Copies(Suit(2, 4), 4), 3);
  t_->m_nReplacementRun = 1;
  const auto hand = Join({{Suit(0, 1), Suit(0, 2), Suit(0, 3)},
                          Copies(Suit(1, 5), 3),
                          {Suit(2, 6), Suit(2, 7), Suit(2, 8)},
                          Copies(Suit(0, 9), 2)});
  WinResult w;
  EXPECT_EQ(SelfDrawn(hand, &w), 1);
  EXPECT_EQ(w.anValue[VC_CHICKEN], 1);
  EXPECT_EQ(w.anValue[VC_KONG_BLOOM], -1);
  EXPECT_TRUE(w.nFlags & HT_KONG_BLOOM);
  EXPECT_EQ(t_->GetHandValue(&w, 32), 1);
}

// The hand 111 222 333 444 5 of characters, waiting on the 5, gets no win on a plain discard, not
// even as four concealed pungs. Robbing a kong with the same tile does win.
TEST_F(VelkaHands, NoStandardWinOnADiscard) {
  const auto hand =
      Join({Copies(Suit(0, 1), 3), Copies(Suit(0, 2), 3), Copies(Suit(0, 3), 3), Copies(Suit(0, 4), 3), {Suit(0, 5)}});
  t_->Hold(1, hand);
  WinResult w;
  ClearWinResult(&w);
  EXPECT_EQ(t_->FindBestWin(1, Suit(0, 5, 1), &w, REQ_DISCARD), 0);
  EXPECT_EQ(t_->CanWin(1, Suit(0, 5, 1), &w, REQ_DISCARD), 0);
  EXPECT_EQ(t_->CanWin(1, Suit(0, 5, 1), &w, REQ_ROB_KONG), WIN_FOUND);
  EXPECT_EQ(t_->IsFourConcealedPungs(1, Suit(0, 5, 1), &w, REQ_DISCARD), 0);
}

// Count slots are suit × 10 + rank for 1–29 and 31–37 for honours, so slots 1, 9, 11, 19, 21, 29
// and 31–37 are the thirteen orphans. Taking out the 9 and doubling the 1 leaves two pairs, which
// fails.
TEST_F(VelkaHands, ShapeTests) {
  int counts[kCountSlots] = {};
  WinResult w;
  ClearWinResult(&w);
  for (int i : {1, 9, 11, 19, 21, 29, 31, 32, 33, 34, 35, 36, 37}) counts[i] = 1;
  EXPECT_EQ(t_->IsThirteenOrphansShape(counts, Honour(kEast, 1), 1, &w), WIN_FOUND);
  counts[9] = 0;
  counts[1] = 2;
  EXPECT_EQ(t_->IsThirteenOrphansShape(counts, Honour(kEast, 1), 1, &w), 0);  // two pairs
  counts[1] = 1;
  counts[9] = 1;
  counts[41] = 1;
  EXPECT_EQ(t_->IsThirteenOrphansShape(counts, Honour(kEast, 1), 1, &w), 0);  // a flower

  // The suit-1 counts 3-1-1-1-1-1-1-1-3 for ranks 1–9 make nine gates. A tile from the right suit
  // finds it and sets HT_NINE_GATES in the wait, a tile from another suit fails, and so does any
  // hand once chair 1 has a laid meld.
  int gates[kCountSlots] = {};
  gates[11] = gates[19] = 3;
  for (int i = 12; i <= 18; ++i) gates[i] = 1;
  EXPECT_EQ(t_->IsNineGates(gates, Suit(1, 5, 3), 1, &w), WIN_FOUND);
  EXPECT_EQ(w.nWait & HT_NINE_GATES, HT_NINE_GATES);
  ClearWinResult(&w);
  EXPECT_EQ(t_->IsNineGates(gates, Suit(2, 5), 1, &w), 0);  // a tile of another suit
  t_->Lay(MELD_PUNGS, 1, Copies(Honour(kRed), 3), 2);
  EXPECT_EQ(t_->IsNineGates(gates, Suit(1, 5, 3), 1, &w), 0);
}

// A −1 marker entry is left out of the sum, so a chicken hand with a rob-kong marker stays at 1.
TEST_F(VelkaHands, HandValueIgnoresMarkers) {
  WinResult w;
  ClearWinResult(&w);
  w.anValue[VC_CHICKEN] = 1;
  w.anValue[VC_ROB_KONG] = -1;
  EXPECT_EQ(t_->GetHandValue(&w, 32), 1);
}

}  // namespace
}  // namespace rules_test
