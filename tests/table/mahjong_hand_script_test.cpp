// A whole four-chair hand on a fixed deck, under both rule words: deal, discards, claim
// options, a pung, an exposed kong with its replacement, a draw, a self-drawn win, the
// settlement and the result record.
#include <gtest/gtest.h>

#include "tests/table/table_model_fixture.h"

namespace table_test {
namespace {

// Scores a reading 10, plus 20 for a pure suit; the winner takes 3 units, the others pay 1.
class ScoringTable : public CMahjongTable {
 public:
  using CMahjongTable::CMahjongTable;
  int CalcHandTypes(int c, int t, WinResult* w, int r) override {
    CMahjongTable::CalcHandTypes(c, t, w, r);
    return 10 + ((w->nFlags & HT_PURE_SUIT) ? 20 : 0);
  }
  int SettleWin(GameResultRecord*, int, int, int32_t* units) override {
    for (int c = 0; c < Chairs(); ++c) units[c] = WinValue(c) > 0 ? 3 : -1;
    return 0;
  }
};

class ScriptedHand : public ::testing::TestWithParam<RuleWords> {
 protected:
  void SetUp() override {
    UseScriptDeck(seams_.profile);
    table_ = MakeTable<ScoringTable>(seams_.Get(), GetParam().rule, GetParam().handTypes, GetParam().secondMask);
    SeatFour(*table_);
    int out = -1;
    ASSERT_EQ(table_->StartGame(&out, OpenStart(2)), 1);
  }
  void Discards(int chair, int card) {
    const std::vector<int> list = Discard(card);
    ASSERT_EQ(table_->PlayCards(chair, list.data()), 4);
    table_->OpenClaims();
  }
  bool Dorna() const { return GetParam().rule == kDornaRule; }

  ConstantRandom random_{0};
  RandomGuard guard_{&random_};
  Seams seams_;
  std::unique_ptr<ScoringTable> table_;
};

TEST_P(ScriptedHand, PlaysDealClaimsKongAndSelfDrawnWin) {
  ScoringTable& t = *table_;
  // Deal.
  EXPECT_EQ(t.Banker(), 0);
  EXPECT_EQ(t.WallStart(), kWallStart);
  EXPECT_EQ(t.JokerId(), -1);
  EXPECT_EQ(t.CountHeld(0), 14);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(t.CountHeld(c), 13) << c;
  for (int card : kHands[1]) EXPECT_EQ(t.OwnerOfCard(card), 1);
  EXPECT_EQ(t.DealtCount(), 53);
  EXPECT_EQ(t.NextDrawPos(), kFirstDrawPos);
  EXPECT_EQ(t.GetCurrentChair(), 0);
  EXPECT_EQ(t.Status(), STATUS_PLAYING | STATUS_MUST_DISCARD);
  EXPECT_EQ(std::string(t.HandId()).size(), 30u);

  // The banker discards 3 characters: chair 3 may pung (and chow under the chow rules).
  Discards(0, 2);
  EXPECT_EQ(t.ClaimOptions(3), Dorna() ? CLAIM_PUNG | CLAIM_CHOW : CLAIM_PUNG);
  EXPECT_EQ(t.ClaimOptions(1), 0);
  EXPECT_EQ(t.ClaimOptions(2), 0);
  EXPECT_EQ(t.TakeFlags(3), CLAIM_MAY_TAKE);
  EXPECT_EQ(t.Status() & (STATUS_CLAIMS_OPEN | STATUS_MUST_DISCARD), STATUS_CLAIMS_OPEN);
  EXPECT_EQ(t.Discards(0), std::vector<int>{2});

  const ActionBody pung = Action(3, 0, 2, 11, 20);
  ASSERT_EQ(t.ValidatePungRequest(pung), 1);
  t.DoPung(pung);
  EXPECT_EQ(t.GetCurrentChair(), 3);
  EXPECT_EQ(t.Status() & (STATUS_CLAIMS_OPEN | STATUS_MUST_DISCARD), STATUS_MUST_DISCARD);
  EXPECT_EQ(t.StateOfCard(11), CARD_PUNG_OWN);
  EXPECT_EQ(t.StateOfCard(2), CARD_PUNG_CLAIMED);
  EXPECT_TRUE(t.Discards(0).empty());
  EXPECT_EQ(t.CountHeld(3), 11);
  EXPECT_EQ(t.Provider(MELD_PUNGS, 0, 3), 1);
  ASSERT_EQ(t.Melds(MELD_PUNGS, 3).size(), 1u);
  EXPECT_EQ(t.Melds(MELD_PUNGS, 3)[0].anCard[2], 2);
  EXPECT_EQ(t.Melds(MELD_PUNGS, 3)[0].nSource, 0);

  // Chair 3 discards 5 dots; chair 2 holds three and makes an exposed kong.
  Discards(3, 76);
  EXPECT_EQ(t.ClaimOptions(2), CLAIM_PUNG | CLAIM_KONG);
  const ActionBody kong = Action(2, 3, 76, 85, 94, 103, KONG_ON_DISCARD);
  ASSERT_EQ(t.ValidateKongRequest(kong), 1);
  ASSERT_EQ(t.ValidateExposedKongRequest(kong), 1);
  t.RequestKong(kong);
  EXPECT_EQ(t.PendingKongTile(), 76);
  EXPECT_EQ(t.IsRobKongWinPending(kong), 0);  // nobody can win on 5 dots
  t.DoExposedKong(kong);
  EXPECT_EQ(t.PendingKongTile(), -1);
  EXPECT_EQ(t.GetCurrentChair(), 2);
  EXPECT_EQ(t.ReplacementRun(), 1);
  EXPECT_EQ(t.StateOfCard(76), CARD_KONG_CLAIMED);
  EXPECT_EQ(t.Provider(MELD_EXPOSED_KONGS, 3, 2), 1);
  EXPECT_EQ(t.DrawReplacement(2), kReplacementTile);
  EXPECT_EQ(t.ReplacementCount(), 1);
  EXPECT_EQ(t.CountHeld(2), 11);

  // Chair 2 discards the replacement; nobody claims; chair 1 draws the winning tile.
  Discards(2, kReplacementTile);
  for (int c : {0, 1, 3}) EXPECT_EQ(t.ClaimOptions(c), 0) << c;
  // The discarder's own options are computed too, but it never may take its discard.
  EXPECT_EQ(t.ClaimOptions(2), CLAIM_PUNG);
  EXPECT_EQ(t.TakeFlags(2), 0);
  EXPECT_EQ(t.PassTurn(), 1);
  EXPECT_EQ(t.DrawTile(1), kFirstDrawPos);
  t.SetMustDiscard();
  EXPECT_EQ(t.DrawCount(1), 1);
  EXPECT_EQ(t.OwnerOfCard(kWinningTile), 1);

  WinBody win = Win(1, 1, kWinningTile, REQ_SELF_DRAWN);
  ASSERT_EQ(t.CheckWinRequest(win), 1);
  ASSERT_EQ(t.ResolveWin(win), 1);
  EXPECT_EQ(t.WinValue(1), 30);  // pure suit
  EXPECT_TRUE(t.WinResultOf(1).nFlags & REQ_SELF_DRAWN);
  EXPECT_EQ(t.Summary().nFirstWinner, 1);
  EXPECT_EQ(t.Summary().nLosingChair, -1);
  EXPECT_EQ(t.SetWinOutcome(), OUTCOME_SELF_DRAWN);

  // Settlement and the result record.
  MahjongResultRecord record{};
  ASSERT_EQ(t.GetResultRecordSize(), static_cast<int>(sizeof record));
  LevelNameMap names;
  ASSERT_EQ(t.FinishHand(&record.card.game, 0, 0, 0, names), 1);
  EXPECT_EQ(record.card.game.nOutcome, OUTCOME_SELF_DRAWN);
  EXPECT_EQ(record.anExposedKongs[2], 1);
  EXPECT_EQ(record.anWinValue[1], 30);
  EXPECT_EQ(record.anWinner[1], 1);
  EXPECT_EQ(record.nWinningTile, kWinningTile);
  EXPECT_EQ(record.nWinners, 1);
  EXPECT_EQ(record.nNextBanker, 3);  // the banker lost
  EXPECT_EQ(record.card.game.nBankerKept, 0);
  const int32_t points[] = {-2, 6, -2, -2};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(record.card.game.anPointResult[c], points[c]) << c;
  EXPECT_EQ(t.UserAt(1)->nScore, 106);
  EXPECT_EQ(t.UserAt(0)->nScore, 98);

  ASSERT_EQ(t.EndHand(&record.card.game, 0), 1);
  EXPECT_EQ(t.Banker(), 3);
  EXPECT_EQ(t.BankerRun(), 1);
  EXPECT_EQ(t.CountHeld(1), 0);
  EXPECT_EQ(t.Status(), 0u);
}

TEST_P(ScriptedHand, RefusesWinsAndClaimsOutOfTurn) {
  ScoringTable& t = *table_;
  Discards(0, 2);
  // Chair 1 cannot take the pung: it does not hold the cards it names.
  EXPECT_EQ(t.ValidatePungRequest(Action(1, 0, 2, 11, 20)), 0);
  // A chow needs the claimer to be the current chair.
  EXPECT_EQ(t.ValidateChowRequest(Action(3, 0, 2, 3, 4)), 0);
  t.PassTurn();
  EXPECT_EQ(t.ValidateChowRequest(Action(3, 0, 2, 3, 4)), Dorna() ? 1 : 0);
  // The winning tile is still in the wall: no self-drawn win for chair 1.
  WinBody selfDrawn = Win(1, 1, kWinningTile, REQ_SELF_DRAWN);
  EXPECT_EQ(t.CheckWinRequest(selfDrawn), 0);
  EXPECT_EQ(t.ResolveWin(Win(1, 1, kWinningTile, 0)), 0);
}

INSTANTIATE_TEST_SUITE_P(RuleWords, ScriptedHand, ::testing::Values(kVelka, kDorna),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace table_test
