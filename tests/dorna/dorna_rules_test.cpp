// Variant 2: the fan ladder and its extras, the own hand tests, the win-test order,
// payments, responsibility and the prevailing wind.
#include <gtest/gtest.h>

#include <vector>

#include "dorna/rules/dorna_rules.h"
#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

using Dorna = OpenRules<CDornaRules>;
using Points = std::vector<int32_t>;

// Returns three cards of one suit at rank, rank + 1 and rank + 2; every call here passes a rank of
// 7 or less, so the run stays inside the suit.
std::vector<int> Chow(int suit, int rank) { return {Suit(suit, rank), Suit(suit, rank + 1), Suit(suit, rank + 2)}; }

// Each test starts on a fresh four-chair table with banker 0 and an open wall. Chair 1 has already
// discarded, so the first-turn hands do not apply unless a test clears that discard.
class DornaTest : public ::testing::Test {
 protected:
  // Tests also call SetUp again by hand to get a clean table between cases. It replaces t_, so
  // earlier Hold, Lay and claim records are dropped with the old table.
  void SetUp() override {
    t_ = MakeRules<CDornaRules>(seams_.Get(), kDornaRule, kDornaHandTypes, kDornaSecondMask);
    table_test::SeatFour(*t_);
    t_->OpenWall();
    t_->m_nBanker = 0;
    // HumanAndEarthHands clears this list first, because those hands only count while no discard
    // has been made.
    t_->m_discards[1].push_back(Suit(2, 9, 3));  // the hand is under way
  }
  // The chair holds the cards, the last one drawn, and wins on it.
  int SelfDrawn(int chair, const std::vector<int>& cards, WinResult* w) {
    // The win is tested on cards.back(), so callers put the winning tile last. The result is
    // cleared first so cells from a previous case cannot leak into this one.
    t_->Hold(chair, cards);
    ClearWinResult(w);
    return t_->FindBestWin(chair, cards.back(), w, REQ_SELF_DRAWN);
  }
  // Settles into a zeroed record and copies the twelve-tile flag and the responsible user out of
  // its header. Tests read twelve_ and user_ only after this has run.
  Points Settle() {
    DornaResultRecord record{};
    int32_t* points = record.header.common.table.card.game.anUnitSettled;
    // Only the game part of the record is passed; the points land in its anUnitSettled array, one
    // entry per chair.
    t_->SettleScores(&record.header.common.table.card.game, 0, 0, points);
    twelve_ = record.header.nTwelveTiles;
    user_ = record.header.common.table.nResponsibleUser;
    return Points(points, points + 4);
  }
  Seams seams_;
  std::unique_ptr<Dorna> t_;
  int twelve_ = -1, user_ = -1;
};

// One row of the ladder: the winning chair, its self-drawn hand, the value FindBestWin must
// return, and (cell, value) pairs to check. A value of 0 marks a fan that a higher fan suppresses.
struct Ladder {
  const char* name;
  int chair;
  std::vector<int> hand;
  int value;
  std::vector<std::pair<int, int>> cells;
};

TEST_F(DornaTest, LadderAndExtras) {
  // The values multiply. The first row is 1 x 2 x 2 = 4 and the East dealer's is 1 x 2 x 2 x 2 =
  // 8. The mixed suit row is 4 x 2 = 8, with its dragon pung cell left at 0.
  const Ladder cases[] = {
      // Chair 3 follows banker 0: its seat wind is South.
      {"chicken, self-drawn, seat-wind pung",
       3,
       Join({Copies(Honour(kSouth), 3), Chow(0, 1), Chow(1, 4), Chow(2, 7), Copies(Suit(0, 5), 2)}),
       4,
       {{DC_CHICKEN, 1}, {DC_SELF_DRAWN, 2}, {DC_SEAT_WIND, 2}}},
      {"mixed suit with a dragon pung stops at 8",
       3,
       Join({Copies(Honour(kRed), 3), Chow(0, 1), Chow(0, 4), Chow(0, 6), Copies(Suit(0, 9), 2)}),
       8,
       {{DC_MIXED_SUIT, 4}, {DC_SELF_DRAWN, 2}, {DC_DRAGON_PUNG, 0}}},
      {"pure suit takes no extras",
       3,
       Join({Chow(1, 1), Chow(1, 4), Chow(1, 6), Copies(Suit(1, 9), 3), Copies(Suit(1, 2), 2)}),
       16,
       {{DC_PURE_SUIT, 16}, {DC_SELF_DRAWN, 0}}},
      {"the East dealer's East pung doubles twice",
       0,
       Join({Copies(Honour(kEast), 3), Chow(0, 1), Chow(1, 4), Chow(2, 7), Copies(Suit(0, 5), 2)}),
       8,
       {{DC_CHICKEN, 1}, {DC_SELF_DRAWN, 2}, {DC_SEAT_WIND, 2}, {DC_ROUND_WIND, 2}}},
      {"big three dragons before all honours",
       3,
       Join({Copies(Honour(kRed), 3), Copies(Honour(kGreen), 3), Copies(Honour(kWhite), 3), Copies(Honour(kEast), 3),
             Copies(Honour(kSouth), 2)}),
       64,
       {{DC_BIG_DRAGONS, 64}, {DC_ALL_HONOURS, 0}}},
      {"little three dragons",
       3,
       Join({Copies(Honour(kRed), 3), Copies(Honour(kGreen), 3), Chow(0, 1), Chow(1, 1), Copies(Honour(kWhite), 2)}),
       32,
       {{DC_LITTLE_DRAGONS, 32}}},
      {"pure terminals",
       3,
       Join({Copies(Suit(0, 1), 3), Copies(Suit(0, 9), 3), Copies(Suit(2, 1), 3), Copies(Suit(2, 9), 3),
             Copies(Suit(1, 9), 2)}),
       64,
       {{DC_ALL_TERMINALS, 64}}},
      {"terminals and honours",
       3,
       Join({Copies(Suit(0, 1), 3), Copies(Suit(0, 9), 3), Copies(Suit(2, 1), 3), Copies(Honour(kEast), 3),
             Copies(Suit(1, 9), 2)}),
       32,
       {{DC_TERMINALS_HONOURS, 32}}},
  };
  // SetUp runs before every case, so each case wins on its own fresh table.
  for (const Ladder& c : cases) {
    SetUp();
    WinResult w;
    EXPECT_EQ(SelfDrawn(c.chair, c.hand, &w), c.value) << c.name;
    for (const auto& [cell, value] : c.cells) EXPECT_EQ(w.anValue[cell], value) << c.name << cell;
  }
}

TEST_F(DornaTest, LastTileRaisesACheapHandToEight) {
  // A dealt count of 136 means the wall is used up, so the self-drawn tile is the last one.
  t_->m_nDealtCount = 136;
  WinResult w;
  const auto hand = Join({Chow(0, 1), Chow(1, 4), Chow(2, 7), Copies(Suit(1, 1), 3), Copies(Suit(0, 5), 2)});
  // FindBestWin reports 8 here, while the product of the cells is only 4. The returned value and
  // the paid product differ for this hand.
  EXPECT_EQ(SelfDrawn(3, hand, &w), 8);
  EXPECT_EQ(w.anValue[DC_LAST_TILE], 2);
  EXPECT_EQ(t_->GetHandValue(&w, 32), 4);  // 1 x 2 x 2: the product is what is paid
  // FanExponent gives the power of two: 4 gives 2, just as 64 gives 6 and 1 gives 0 below.
  EXPECT_EQ(FanExponent(t_->GetHandValue(&w, 32)), 2);
}

TEST_F(DornaTest, PlainHandAllowsLaidChowsOnly) {
  // The laid chow counts as one of the four melds, so the held hand is three chows and a pair,
  // eleven tiles. The last Lay argument is the chair that fed the meld.
  t_->Lay(MELD_CHOWS, 3, Chow(2, 1), 0);
  const auto hand = Join({Chow(0, 1), Chow(0, 5), Chow(1, 2), Copies(Suit(1, 8), 2)});
  WinResult w;
  ClearWinResult(&w);
  t_->Hold(3, hand);
  // The returned 4 comes with a plain cell of 2.
  EXPECT_EQ(t_->FindBestWin(3, hand.back(), &w, REQ_SELF_DRAWN), 4);
  EXPECT_EQ(w.anValue[DC_PLAIN], 2);
  // Once a concealed kong is laid, the plain test gives 0. Only laid chows keep a hand plain.
  t_->Lay(MELD_CONCEALED_KONGS, 3, Copies(Honour(kNorth), 4), 3);
  EXPECT_EQ(t_->IsPlainHand(3, hand.back(), &w, REQ_SELF_DRAWN), 0);
}

// A human hand (1024) is a win by a non-banker on the banker's first discard. An earth hand (512)
// is a self-draw by the chair holding one draw. The chair opposite the banker gets 0. Both tests
// give 0 once the banker has discarded a second time.
TEST_F(DornaTest, HumanAndEarthHands) {
  t_->m_discards[1].clear();
  t_->m_discards[0] = {Suit(2, 5)};
  WinResult w;
  ClearWinResult(&w);
  EXPECT_EQ(t_->IsHumanHand(2, Suit(2, 5), &w, REQ_DISCARD), 1024);
  EXPECT_EQ(w.nFlags & HT_HUMAN_HAND, HT_HUMAN_HAND);
  EXPECT_EQ(t_->IsHumanHand(0, Suit(2, 5), &w, REQ_DISCARD), 0);  // the banker
  t_->m_anDraws[3] = 1;
  ClearWinResult(&w);
  EXPECT_EQ(t_->IsEarthHand(3, Suit(1, 1), &w, REQ_SELF_DRAWN), 512);
  EXPECT_EQ(w.nFlags & HT_EARTH_HAND, HT_EARTH_HAND);
  t_->m_anDraws[2] = 1;
  EXPECT_EQ(t_->IsEarthHand(2, Suit(1, 1), &w, REQ_SELF_DRAWN), 0);  // opposite the banker
  t_->m_discards[0].push_back(Suit(2, 6));
  EXPECT_EQ(t_->IsHumanHand(2, Suit(2, 6), &w, REQ_DISCARD), 0);  // the second discard
  EXPECT_EQ(t_->IsEarthHand(3, Suit(1, 1), &w, REQ_SELF_DRAWN), 0);
}

TEST_F(DornaTest, NineGatesFirstAndNoSevenPairs) {
  // The hand is 1112345678999 in suit 1 plus a drawn 5. The drawn five is a different copy from
  // the one already held, so no card id repeats.
  const auto gates = Join({Copies(Suit(1, 1), 3),
                           {Suit(1, 2), Suit(1, 3), Suit(1, 4), Suit(1, 5)},
                           {Suit(1, 6), Suit(1, 7), Suit(1, 8)},
                           Copies(Suit(1, 9), 3),
                           {Suit(1, 5, 1)}});
  WinResult w;
  EXPECT_EQ(SelfDrawn(2, gates, &w), 64);
  EXPECT_EQ(w.anValue[DC_NINE_GATES], 64);
  SetUp();
  const auto pairs = Join({Copies(Suit(0, 1), 2), Copies(Suit(0, 3), 2), Copies(Suit(0, 5), 2), Copies(Suit(1, 7), 2),
                           Copies(Suit(2, 2), 2), Copies(Honour(kEast), 2), Copies(Honour(kRed), 2)});
  t_->Hold(2, pairs);
  ClearWinResult(&w);
  // Seven pairs are not a win in this variant: both the quick test and the full search return 0.
  EXPECT_EQ(t_->CanWin(2, pairs.back(), &w, REQ_SELF_DRAWN), 0);
  EXPECT_EQ(t_->FindBestWin(2, pairs.back(), &w, REQ_SELF_DRAWN), 0);
}

TEST_F(DornaTest, ProductValueAndFan) {
  WinResult w;
  ClearWinResult(&w);
  // An empty result has product 0, not 1. With cells 1, 2 and 4 set, the product is 1 x 2 x 4 = 8.
  EXPECT_EQ(t_->GetHandValue(&w, 32), 0);
  w.anValue[DC_CHICKEN] = 1;
  w.anValue[DC_SELF_DRAWN] = 2;
  w.anValue[DC_ROB_KONG] = 4;
  EXPECT_EQ(t_->GetHandValue(&w, 32), 8);
  EXPECT_EQ(FanExponent(64), 6);
  EXPECT_EQ(FanExponent(1), 0);
}

TEST_F(DornaTest, Payments) {
  // Chair 1 self-draws with a product of 1 x 2 x 2 x 2 = 8. Each of the three others pays 8, so
  // the winner gets +24.
  t_->SetWin(1, -1, REQ_SELF_DRAWN, {{DC_CHICKEN, 1}, {DC_SELF_DRAWN, 2}, {DC_SEAT_WIND, 2}, {DC_ROUND_WIND, 2}});
  EXPECT_EQ(Settle(), (Points{-8, 24, -8, -8}));
  // Robbing chair 0's kong: only the robbed chair pays, 3 x 4 = 12.
  t_->SetWin(2, 0, REQ_ROB_KONG, {{DC_CHICKEN, 1}, {DC_ROB_KONG, 4}});
  EXPECT_EQ(Settle(), (Points{-12, 0, 12, 0}));
  // Kongs pay nothing in this variant.
  t_->Lay(MELD_CONCEALED_KONGS, 3, Copies(Honour(kNorth), 4), 3);
  EXPECT_EQ(Settle(), (Points{-12, 0, 12, 0}));
}

TEST_F(DornaTest, ResponsibilityCases) {
  // Third dragon pung fed by chair 2.
  t_->Lay(MELD_PUNGS, 1, Copies(Honour(kRed), 3), 3);
  t_->Lay(MELD_PUNGS, 1, Copies(Honour(kGreen), 3), 0);
  t_->Lay(MELD_PUNGS, 1, Copies(Honour(kWhite), 3), 2);
  t_->SetWin(1, -1, REQ_SELF_DRAWN, {{DC_BIG_DRAGONS, 64}});
  // Chair 2 fed the third dragon pung, so it pays the whole 3 x 64 = 192 alone.
  EXPECT_EQ(Settle(), (Points{0, 192, -192, 0}));
  EXPECT_EQ(twelve_, 0);
  EXPECT_EQ(user_, 103);

  SetUp();  // four claimed melds, the fourth fed by chair 3
  // The claim sources are recorded in order, so the fourth claimed meld comes from chair 3. That
  // chair pays all three shares of 4 x 2 = 8, that is 24, and the twelve-tile flag is set.
  for (int source : {0, 2, 0, 3}) t_->RecordClaimSource(table_test::Action(1, source, 0));
  t_->SetWin(1, -1, REQ_SELF_DRAWN, {{DC_ALL_PUNGS, 4}, {DC_SELF_DRAWN, 2}});
  EXPECT_EQ(Settle(), (Points{0, 24, 0, -24}));
  EXPECT_EQ(twelve_, 1);

  SetUp();  // three claimed melds: nobody is responsible
  for (int source : {0, 2, 3}) t_->RecordClaimSource(table_test::Action(1, source, 0));
  t_->SetWin(1, -1, REQ_SELF_DRAWN, {{DC_ALL_PUNGS, 4}, {DC_SELF_DRAWN, 2}});
  // With only three claims, the payment is the plain self-drawn split.
  EXPECT_EQ(Settle(), (Points{-8, 24, -8, -8}));
  EXPECT_EQ(user_, 0);
}

TEST_F(DornaTest, PrevailingWindFollowsDealerChanges) {
  MahjongResultRecord r{};
  TableState s{};
  const auto wind = [&] {
    // The start record's nVariantWord carries the prevailing wind: 0 is East.
    t_->BuildStartRecord(reinterpret_cast<int32_t*>(&s), sizeof s, 0, 1);
    return s.nVariantWord;
  };
  EXPECT_EQ(wind(), 0);
  r.nNextBanker = 0;
  t_->CalcNextBanker(&r.card.game, 0);  // the banker keeps the deal
  EXPECT_EQ(t_->DealerChanges(), 0);
  // The wind stays East for the first three dealer changes. It then advances on the 4th, 8th and
  // 12th changes and returns to East on the 16th.
  const int expected[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0};
  for (int change = 0; change < 16; ++change) {
    // Each pass hands the deal to (banker + 3) % 4 and lets CalcNextBanker count it as a change.
    r.nNextBanker = (t_->Banker() + 3) % 4;
    t_->SetBanker(t_->CalcNextBanker(&r.card.game, 0));
    EXPECT_EQ(wind(), expected[change]) << change + 1;
  }
  // Reset(1) puts the wind back to East.
  t_->Reset(1);
  EXPECT_EQ(wind(), 0);
}

// Both variants end a hand with the record's next banker as the first dealer, drawing no
// random number for it.
template <class Rules>
void ExpectRecordedFirstDealer(int rule, int handTypes, int secondMask) {
  Seams seams;
  CCountingRandom random(0, 0);  // counts the draws; each answers 0
  table_test::RandomGuard guard(&random);
  auto t = MakeRules<Rules>(seams.Get(), rule, handTypes, secondMask);
  table_test::SeatFour(*t);
  // The record is sized in whole 32-bit words, rounded up: a size of 2776 bytes gives 694 words.
  std::vector<int32_t> record(static_cast<size_t>(t->GetResultRecordSize() + 3) / 4, 0);
  auto* result = reinterpret_cast<MahjongResultRecord*>(record.data());
  for (int next : {2, 3, 0}) {
    result->nNextBanker = next;
    // The draw count is zeroed before each EndHand, so any random draw made while choosing the
    // dealer would show.
    random.draws = 0;
    t->EndHand(&result->card.game, 0);
    EXPECT_EQ(t->FirstDealer(), next);
    EXPECT_EQ(t->Banker(), next);
    EXPECT_EQ(random.draws, 0);
  }
}

TEST(FirstDealer, IsTheRecordedNextBankerInBothVariants) {
  ExpectRecordedFirstDealer<CVelkaRules>(kVelkaRule, kVelkaHandTypes, 0);
  ExpectRecordedFirstDealer<CDornaRules>(kDornaRule, kDornaHandTypes, kDornaSecondMask);
}

TEST_F(DornaTest, ResultRecordLayout) {
  // Chair 1 wins on chair 3's discard with a mixed suit of 4. Only the discarder pays, hence -4 at
  // chair 3.
  t_->SetWin(1, 3, REQ_DISCARD, {{DC_MIXED_SUIT, 4}});
  ASSERT_EQ(t_->GetResultRecordSize(), 2776);
  DornaResultRecord r{};
  LevelNameMap names;
  ASSERT_EQ(t_->FinishHand(&r.header.common.table.card.game, 0, 0, 0, names), 1);
  EXPECT_EQ(r.header.common.table.card.game.nOutcome, OUTCOME_WIN_ON_DISCARD);
  EXPECT_EQ(r.players[1].nProduct, 4);
  EXPECT_EQ(r.players[1].nWinValue, 4);
  EXPECT_EQ(r.players[0].nProduct, 0);
  EXPECT_EQ(r.header.common.table.card.game.anUnitSettled[3], -4);
  EXPECT_EQ(r.header.nStakeWord, 0);
  const std::string field(r.header.common.szNames);
  // 31 separators mean 32 name fields. The six trailing separators show that the last six fields
  // are empty.
  EXPECT_EQ(std::count(field.begin(), field.end(), '|'), 31);
  EXPECT_EQ(field.substr(field.size() - 6), std::string(6, '|'));
}

}  // namespace
}  // namespace rules_test
