// Variant 1 settlement: win payments, buy-horse, kong payments, responsibility, the zero-sum
// check and the byte layout of a built result record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/krn_log.h"
#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

using Velka = OpenRules<CVelkaRules>;
using Points = std::vector<int32_t>;

// Fixture with four seated players, an open wall and banker 0; each helper runs one settlement
// step into an array that starts at zero and returns the four chairs' amounts as a vector.
class VelkaSettle : public ::testing::Test {
 protected:
  // Tests call this again between cases; it builds a new rules object, so laid melds, wins and
  // horse tiles from the last case are gone.
  void SetUp() override {
    t_ = MakeRules<CVelkaRules>(seams_.Get(), kVelkaRule, kVelkaHandTypes, 0);
    table_test::SeatFour(*t_);
    t_->OpenWall();
    t_->m_nBanker = 0;
  }
  // Settles into a zeroed record and also keeps the record's responsible user, which only this
  // path fills.
  Points Settle() {
    VelkaResultRecord record{};
    t_->SettleScores(&record.header.common.table.card.game, 0, 0, record.header.common.table.card.game.anUnitSettled);
    responsibleUser_ = record.header.common.table.nResponsibleUser;
    return Points(record.header.common.table.card.game.anUnitSettled,
                  record.header.common.table.card.game.anUnitSettled + 4);
  }
  Points WinPayments() {
    int32_t a[4] = {};
    t_->CalcWinPayments(a);
    return Points(a, a + 4);
  }
  Points Horses(int value) {
    int32_t a[4] = {};
    t_->SettleHorses(value, a);
    return Points(a, a + 4);
  }
  Seams seams_;
  std::unique_ptr<Velka> t_;
  int responsibleUser_ = 0;
};

// Self-drawn value 2 takes 2 from each of the other three (6 in all); a discard win takes 1 from
// discarder 3 alone; the robbed kong charges chair 0 alone 12, three times the value 4.
TEST_F(VelkaSettle, WinPaymentsBySelfDrawDiscardAndRobbing) {
  t_->SetWin(1, -1, REQ_SELF_DRAWN, {{VC_SEVEN_PAIRS, 2}});
  EXPECT_EQ(WinPayments(), (Points{-2, 6, -2, -2}));
  t_->SetWin(1, 3, REQ_DISCARD, {{VC_CHICKEN, 1}});
  EXPECT_EQ(WinPayments(), (Points{0, 1, 0, -1}));
  t_->SetWin(2, 0, REQ_ROB_KONG, {{VC_HEAVENLY, 4}, {VC_ROB_KONG, -1}});
  EXPECT_EQ(WinPayments(), (Points{-12, 0, 12, 0}));
}

// A discard win whose discarder was never recorded has nobody to pay: no chair -1 is indexed.
TEST_F(VelkaSettle, DiscardWinWithoutDiscarderPaysNothing) {
  // A discarder of -1 makes every chair's amount 0.
  t_->SetWin(1, -1, REQ_DISCARD, {{VC_CHICKEN, 1}});
  EXPECT_EQ(WinPayments(), (Points{0, 0, 0, 0}));
}

// Each case is a banker, a winner, a hand value, the bought horse tiles and optional concealed
// kongs, plus the expected amounts and hit count; in the no-hit case banker 0 still pays the
// winner the value 1.
TEST_F(VelkaSettle, HorseCases) {
  struct Case {
    const char* name;
    int banker, winner, value, horses;
    std::vector<int> tiles;
    std::vector<std::pair<int, int>> concealedKongs;  // chair, face card
    Points amounts;
    int hits;
  } cases[] = {
      // 1s and 5s point at the banker.
      {"banker wins, 2 of 3 hit", 0, 0, 2, 3, {Suit(0, 1), Suit(1, 5), Suit(2, 2)}, {}, {12, -4, -4, -4}, 2},
      // Chair 3 follows banker 0: rank 2 points at it.
      {"other wins with a concealed kong, 1 of 2 hit",
       0,
       3,
       1,
       2,
       {Suit(0, 2), Suit(0, 4)},
       {{3, Suit(2, 9)}},
       {6 - 3, -3, -3, 3},
       1},
      {"no hit", 0, 2, 1, 1, {Suit(0, 1)}, {}, {-1, 0, 1, 0}, 0},
  };
  // SetUp runs first in each case, so one case's kongs and horses do not carry into the next.
  for (const Case& c : cases) {
    SetUp();
    t_->m_nBanker = c.banker;
    t_->m_nHorseCount = c.horses;
    std::copy(c.tiles.begin(), c.tiles.end(), t_->m_nHorseTiles);
    for (const auto& [chair, card] : c.concealedKongs)
      t_->Lay(MELD_CONCEALED_KONGS, chair, {card, card + 9, card + 18, card + 27}, chair);
    t_->SetWin(c.winner, -1, REQ_SELF_DRAWN, {{VC_CHICKEN, c.value}});
    EXPECT_EQ(Horses(c.value), c.amounts) << c.name;
    // The return value is the hit count; this second call writes into the rules' own horse amounts
    // rather than a local array.
    EXPECT_EQ(t_->SettleHorses(c.value, t_->m_nHorseAmount), c.hits) << c.name;
  }
}

// Card 0 still maps to step 0, and step 0 is the banker's chair, as the record test relies on.
TEST_F(VelkaSettle, HorseStepsFromTheFace) {
  EXPECT_EQ(CVelkaRules::HorseStep(1), 0);
  EXPECT_EQ(CVelkaRules::HorseStep(15), 0);
  EXPECT_EQ(CVelkaRules::HorseStep(26), 1);
  EXPECT_EQ(CVelkaRules::HorseStep(33), 2);
  EXPECT_EQ(CVelkaRules::HorseStep(37), 2);
  EXPECT_EQ(CVelkaRules::HorseStep(34), 3);
  EXPECT_EQ(CVelkaRules::HorseStep(48), 3);
  EXPECT_EQ(CVelkaRules::HorseStep(0), 0);
}

// Concealed kong of chair 1: 2 from each other chair (+6); exposed kong fed by chair 2: 3 more
// from chair 2, giving chair 1 9 and chair 2 -5. The added kong of chair 3 then takes 1 from each,
// giving {-3, 8, -6, 1}.
TEST_F(VelkaSettle, KongPayments) {
  t_->Lay(MELD_CONCEALED_KONGS, 1, {Suit(0, 3), Suit(0, 3, 1), Suit(0, 3, 2), Suit(0, 3, 3)}, 1);
  t_->Lay(MELD_EXPOSED_KONGS, 1, {Suit(1, 3), Suit(1, 3, 1), Suit(1, 3, 2), Suit(1, 3, 3)}, 2);
  int32_t a[4] = {};
  t_->CalcKongPayments(a);
  EXPECT_EQ(Points(a, a + 4), (Points{-2, 9, -5, -2}));
  t_->Lay(MELD_ADDED_KONGS, 3, {Honour(kRed), Honour(kRed, 1), Honour(kRed, 2), Honour(kRed, 3)}, 3);
  std::fill(a, a + 4, 0);
  t_->CalcKongPayments(a);
  EXPECT_EQ(Points(a, a + 4), (Points{-3, 8, -6, 1}));
  // A drawn hand still pays its kongs.
  t_->SetOutcomeDrawn();
  // Settling a drawn hand yields exactly the kong amounts, with no win or horse part.
  EXPECT_EQ(Settle(), (Points{-3, 8, -6, 1}));
}

TEST_F(VelkaSettle, KongBloomAfterAFedKongMakesTheFeederPay) {
  t_->m_nHorseCount = 1;
  t_->m_nHorseTiles[0] = Suit(0, 1);  // points at banker 0
  t_->Lay(MELD_EXPOSED_KONGS, 2, {Suit(2, 7), Suit(2, 7, 1), Suit(2, 7, 2), Suit(2, 7, 3)}, 1);
  t_->m_nResponsibleChair = 1;
  t_->SetWin(2, -1, REQ_SELF_DRAWN | HT_KONG_BLOOM, {{VC_CHICKEN, 1}, {VC_KONG_BLOOM, -1}});
  // Win 3 from chair 1 alone; horse unit 1 + 1 exposed kong: the banker pays 2 for the miss;
  // the kong: chair 1 pays 3.
  EXPECT_EQ(Settle(), (Points{-2, -3 - 3, 3 + 2 + 3, 0}));
  // 102 is the seated id of chair 1, the feeder, as the log line in the zero-sum test shows.
  EXPECT_EQ(responsibleUser_, 102);

  SetUp();
  t_->m_nHorseTiles[0] = Suit(0, 1);
  t_->Lay(MELD_EXPOSED_KONGS, 2, {Suit(2, 7), Suit(2, 7, 1), Suit(2, 7, 2), Suit(2, 7, 3)}, 1);
  // With no responsible chair the win is spread: each loser pays 1, so chair 3, owing nothing
  // else, ends at -1.
  t_->m_nResponsibleChair = -1;  // a discard since the kong cleared it
  t_->SetWin(2, -1, REQ_SELF_DRAWN | HT_KONG_BLOOM, {{VC_CHICKEN, 1}, {VC_KONG_BLOOM, -1}});
  EXPECT_EQ(Settle(), (Points{-1 - 2, -1 - 3, 3 + 2 + 3, -1}));
  // No responsible chair leaves the record's responsible user at 0.
  EXPECT_EQ(responsibleUser_, 0);
}

// Fixed clock and appender that keeps every logged byte in text, so a test can search what
// settlement wrote.
class LineSink : public Clock, public LogFileAppender {
 public:
  LocalTime LocalNow() override { return {2026, 1, 2, 3, 4, 5}; }
  bool Append(const std::string&, const std::string& bytes) override {
    text += bytes;
    return true;
  }
  std::string text;
};

TEST_F(VelkaSettle, UnbalancedPointsAreLoggedAndZeroed) {
  LineSink sink;
  KrnLogInit("velka", kKrnLogDefaultFlags, "", &sink, &sink);
  t_->SetWin(1, -1, REQ_SELF_DRAWN, {{VC_CHICKEN, 1}});
  VelkaResultRecord record{};
  int32_t* points = record.header.common.table.card.game.anUnitSettled;
  // A nonzero starting amount means the four settled amounts cannot sum to zero, which must
  // trigger the log and the reset of all four to 0.
  points[0] = 5;  // left over from elsewhere: the sum cannot be 0
  t_->SettleScores(&record.header.common.table.card.game, 0, 0, points);
  KrnLogShutdown();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(points[c], 0) << c;
  EXPECT_NE(sink.text.find("nWinPoints[0]:3"), std::string::npos);
  EXPECT_NE(sink.text.find("LogGameInfo......start!"), std::string::npos);
  EXPECT_NE(sink.text.find("Player0:101,Player1:102,Player2:103,player3:104"), std::string::npos);
  EXPECT_NE(sink.text.find("LogGameInfo......end!"), std::string::npos);
}

// A whole self-drawn hand: the flags are set before the entries, so the entries carry the
// self-drawn payments, and the layout of every field the panels read.
TEST_F(VelkaSettle, BuiltRecordLayout) {
  // Chair 1 holds a pair of 1 dots beside a pung fed by chair 3 and wins self-drawn at value 2;
  // the single horse tile misses.
  t_->Hold(1, {Suit(0, 1), Suit(0, 1, 1)});
  t_->Lay(MELD_PUNGS, 1, {Suit(0, 5), Suit(0, 5, 1), Suit(0, 5, 2)}, 3);
  t_->m_nHorseTiles[0] = Suit(1, 9);  // step 0: the banker, a miss
  t_->m_win = WinSummary{-1, 1, 1, Suit(0, 1, 1)};
  ClearWinResult(&t_->m_winResults[1]);
  t_->m_winResults[1].nFlags = REQ_SELF_DRAWN;
  t_->m_winResults[1].anValue[VC_PURE_SUIT] = 2;
  t_->m_anWinValue[1] = 2;
  // The record size is fixed at 2852; the raw byte offsets checked below depend on it.
  ASSERT_EQ(t_->GetResultRecordSize(), 2852);
  VelkaResultRecord r{};
  LevelNameMap names;
  ASSERT_EQ(t_->FinishHand(&r.header.common.table.card.game, 0, 0, 0, names), 1);
  const auto& game = r.header.common.table.card.game;
  EXPECT_EQ(game.nOutcome, OUTCOME_SELF_DRAWN);
  EXPECT_EQ(game.nBankerKept, 0);
  // Win part {-2, 6, -2, -2} plus the missed horse, where banker 0 pays the value 2 to chair 1:
  // {-4, 8, -2, -2}.
  EXPECT_EQ((Points{game.anUnitSettled, game.anUnitSettled + 4}), (Points{-2 - 2, 6 + 2, -2, -2}));
  EXPECT_EQ(r.players[1].nWinPayment, 6);
  EXPECT_EQ(r.players[0].nWinPayment, -2);
  EXPECT_EQ(r.players[0].nHorseAmount, -2);
  EXPECT_EQ(r.players[1].nHorseAmount, 2);
  EXPECT_EQ(r.players[3].nHorseHits, 0);
  EXPECT_EQ(r.players[1].nWinValue, 2);
  EXPECT_EQ(r.players[1].anValue[VC_PURE_SUIT], 2);
  EXPECT_EQ(r.players[2].nChair, 2);
  EXPECT_EQ(r.header.common.table.nFirstWinner, 1);
  EXPECT_EQ(r.header.common.table.nLosingChair, -1);
  EXPECT_EQ(r.header.common.table.nNextBanker, 3);
  EXPECT_EQ(r.header.common.table.anVariant[(kResultEntryCountAt - kResultChairWordsAt) / 4], 4);
  EXPECT_EQ(r.header.common.anHandCount[1], 2);
  EXPECT_EQ(r.header.common.anHand[1][0], Suit(0, 1));
  // Hand slots past the held count are -1.
  EXPECT_EQ(r.header.common.anHand[1][2], -1);
  EXPECT_EQ(r.header.common.anMeldTiles[1], 3);
  EXPECT_EQ(r.header.common.melds[1][0].nSource, 3);
  const MeldRecord& none = r.header.common.melds[1][1];
  // An unused meld slot has -1 for each card and zeros for the source and spares.
  EXPECT_EQ((std::vector<int32_t>{none.anCard[0], none.anCard[1], none.anCard[2], none.anCard[3], none.nSource,
                                  none.anSpare[0], none.anSpare[1]}),
            (std::vector<int32_t>{-1, -1, -1, -1, 0, 0, 0}));
  EXPECT_EQ(r.header.anHorseTile[0], Suit(1, 9));
  EXPECT_EQ(r.header.anHorseTile[1], -1);
  EXPECT_EQ(r.header.nStakeWord, 0);
  const std::string field(r.header.common.szNames);
  // 31 separators join 32 name cells; the last 18 cells are empty, so the field ends in 18 bare
  // separators.
  EXPECT_EQ(std::count(field.begin(), field.end(), '|'), 31);
  EXPECT_EQ(field.substr(field.size() - 18), std::string(18, '|'));
  // The byte offsets the client reads.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
  int32_t word;
  std::memcpy(&word, bytes + 680, 4);
  EXPECT_EQ(word, 1);
  std::memcpy(&word, bytes + 2132 + 180 + 140, 4);
  EXPECT_EQ(word, 6);
  std::memcpy(&word, bytes + 2080, 4);
  EXPECT_EQ(word, Suit(1, 9));
  EXPECT_EQ(t_->Total(1), 0);  // a points game moves no silver
}

// A drawn hand keeps the banker, and every chair's win payment, horse amount and hit count stays
// 0.
TEST_F(VelkaSettle, DrawnHandKeepsTheBankerAndPaysNoWin) {
  t_->SetOutcomeDrawn();
  VelkaResultRecord r{};
  LevelNameMap names;
  t_->FinishHand(&r.header.common.table.card.game, 0, 0, 0, names);
  EXPECT_EQ(r.header.common.table.card.game.nBankerKept, 1);
  for (const VelkaPlayerResult& p : r.players) {
    EXPECT_EQ(p.nWinPayment, 0);
    EXPECT_EQ(p.nHorseAmount, 0);
    EXPECT_EQ(p.nHorseHits, 0);
  }
}

// Banker 0 keeping the seat raises the horse count by one per hand, 2, 3, 4, and it stops at 4;
// once the banker passes to chair 1 it falls back to 1.
TEST_F(VelkaSettle, HorseCountFollowsTheBankersRun) {
  MahjongResultRecord r{};
  const int expected[] = {2, 3, 4, 4, 1};
  for (int hand = 0; hand < 5; ++hand) {
    r.nNextBanker = hand < 4 ? 0 : 1;
    t_->m_nBanker = 0;
    EXPECT_EQ(t_->CalcNextBanker(&r.card.game, 0), r.nNextBanker);
    EXPECT_EQ(t_->HorseCount(), expected[hand]) << hand;
  }
}

// The names joined by "|" are cut to the field, which ends in zeros, whatever its size.
TEST(HandNames, JoinedNamesAreCutToTheFieldAndZeroFilled) {
  // Zero-initialised, so cells 2 and 4 onwards are empty and join as nothing between separators.
  HandNameTable names = {};
  std::strcpy(names[0], "abc");
  // Cell 1 fills all kHandNameCellBytes with no terminator, so the join must stop at the cell
  // width and not read on.
  std::memcpy(names[1], "0123456789abcdef", kHandNameCellBytes);  // a full cell, no terminator
  std::strcpy(names[3], "z");
  std::string joined;
  for (int k = 0; k < kHandNameCells; ++k) {
    joined.append(names[k], strnlen(names[k], kHandNameCellBytes));
    if (k + 1 < kHandNameCells) joined += '|';
  }
  for (int size : {1, 2, 4, 5, 21, 22, 24, 60, 80}) {
    SCOPED_TRACE(size);
    // One byte beyond the field is set to 'x' as a sentinel that must survive the call.
    std::vector<char> out(static_cast<size_t>(size) + 1, 'x');
    JoinHandNames(names, out.data(), size);
    // One byte of the field is kept for the terminator; for size 5 this keeps "abc|" and out[4]
    // must be '\0'.
    const size_t kept = std::min(joined.size(), static_cast<size_t>(size) - 1);
    EXPECT_EQ(std::string(out.data(), kept), joined.substr(0, kept));
    for (size_t i = kept; i < static_cast<size_t>(size); ++i) EXPECT_EQ(out[i], '\0') << i;
    EXPECT_EQ(out[static_cast<size_t>(size)], 'x');  // nothing past the field
  }
}

}  // namespace
}  // namespace rules_test
