// Claim priorities, waiting windows on a fake clock, passes and the discard memory.
#include <gtest/gtest.h>

#include <vector>

#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

using Velka = OpenRules<CVelkaRules>;
// A second rule word that every VelkaClaims test also runs under, next to kVelkaRule; the cast
// turns the unsigned constant into the int that the test parameter takes.
constexpr int kDornaRule = static_cast<int>(0x900C2000u);

// Each test builds fresh rules for the rule word in GetParam(), opens the wall, makes chair 0 the
// banker and sets STATUS_PLAYING, so no state carries from one test to the next.
class VelkaClaims : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    t_ = MakeRules<CVelkaRules>(seams_.Get(), GetParam(), kVelkaHandTypes, 0);
    t_->OpenWall();
    t_->m_nBanker = 0;
    t_->SetStatusBits(STATUS_PLAYING);
  }
  // Every discard in these tests must return 4 from DiscardAndOpenClaims, and the helper stops at
  // the first mismatch.
  void DiscardFrom(int chair, int card) { ASSERT_EQ(t_->DiscardAndOpenClaims(chair, card), 4); }
  // Only the win priorities in PriorityBySeatAndOperation depend on this bit; the other operations
  // rank the same under both rule words.
  bool AllWinsEqual() const { return GetParam() & RULE_ALL_WINS_EQUAL; }
  Seams seams_;
  std::unique_ptr<Velka> t_;
};

// The expected values follow the claim and the seat distance, counted as (discarder − chair) mod
// 4, so with discarder 2 the order is chair 1 (d=1), then 0 (d=2), then 3 (d=3). For example, a
// pung from chair 0 is 200 − 2 = 198 and a chow from chair 1 is 100 − 1 = 99. A win is 400 − d, or
// a flat 400 when all wins are equal, and a win mixed with a pung takes the win's rank.
TEST_P(VelkaClaims, PriorityBySeatAndOperation) {
  struct Case {
    int chair, discarder, ops, priority;
  } cases[] = {
      {1, 2, CLAIM_WIN, AllWinsEqual() ? 400 : 399},
      {0, 2, CLAIM_WIN, AllWinsEqual() ? 400 : 398},
      {3, 2, CLAIM_WIN | CLAIM_PUNG, AllWinsEqual() ? 400 : 397},
      {1, 2, CLAIM_KONG | CLAIM_PUNG, 299},
      {0, 2, CLAIM_PUNG, 198},
      {1, 2, CLAIM_CHOW, 99},
      {2, 2, CLAIM_PUNG, 200},
      {3, 2, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t_->GetClaimPriority(c.chair, c.discarder, c.ops), c.priority) << c.chair << c.ops;
}

// The wait is 199, chair 1's pung priority (200 − 1). It holds while chair 3's win is open and
// lasts 19000 clock units: at 18999 the pung is still pending, and at 19000 it is released and the
// wait drops to 0.
TEST_P(VelkaClaims, PungWaitsForAHigherClaimUntilTheWindowCloses) {
  seams_.clock.now = 1000;
  DiscardFrom(2, Suit(2, 5));
  t_->m_dwPGCHFlags[3] = CLAIM_WIN;
  t_->m_dwPGCHFlags[1] = CLAIM_PUNG;
  const ActionBody pung = table_test::Action(1, 2, Suit(2, 5), Suit(2, 5, 1), Suit(2, 5, 2));
  EXPECT_EQ(t_->IsWinClaimPending(pung), 1);
  EXPECT_EQ(t_->WaitOpe(1), 199);
  // Chair 1 already counts as answered because the discard found no options for it; its pung flag
  // was set by hand afterwards.
  EXPECT_EQ(t_->Passed(1), 1);
  EXPECT_EQ(t_->IsClaimWindowOver(1), 0);
  seams_.clock.now = 1000 + 18999;
  EXPECT_EQ(t_->IsWinClaimPending(pung), 1);
  seams_.clock.now = 1000 + 19000;
  EXPECT_EQ(t_->IsWinClaimPending(pung), 0);
  EXPECT_EQ(t_->WaitOpe(1), 0);
  // Once the winner passes, the pung need not wait at all.
  seams_.clock.now = 1000;
  t_->m_Pass[3] = 0;  // its options were set by hand after the discard
  // Chair 3's pass settles the only higher claim, so the pung is released at once, with the clock
  // still at the start of the window.
  t_->Pass(3);
  EXPECT_EQ(t_->IsWinClaimPending(pung), 0);
}

// Chair 0's pung ranks 198 (200 − 2). A wait above that at another chair (298) blocks validation,
// and one below it (197) does not.
TEST_P(VelkaClaims, ValidationRefusedWhileAHigherClaimWaits) {
  DiscardFrom(2, Suit(2, 5));
  t_->Hold(0, {Suit(2, 5, 1), Suit(2, 5, 2)});
  t_->m_dwPGCHFlags[0] = CLAIM_PUNG;
  const ActionBody pung = table_test::Action(0, 2, Suit(2, 5), Suit(2, 5, 1), Suit(2, 5, 2));
  EXPECT_EQ(t_->ValidatePungRequest(pung), 1);
  t_->m_WaitOPE[1] = 298;  // a kong of the next chair waits
  EXPECT_EQ(t_->ValidatePungRequest(pung), 0);
  t_->m_WaitOPE[1] = 197;
  EXPECT_EQ(t_->ValidatePungRequest(pung), 1);
}

// Chairs with no options, and the discarder itself, count as passed from the start. A real pass
// returns 1 and clears the chair's options, a second pass returns 0, and once all four chairs have
// answered the window is over.
TEST_P(VelkaClaims, PassAnswersOnce) {
  DiscardFrom(2, Suit(2, 5));
  t_->Hold(0, {Suit(2, 5, 1), Suit(2, 5, 2)});
  t_->m_dwPGCHFlags[0] = CLAIM_PUNG;
  for (int c : {1, 3}) EXPECT_EQ(t_->Passed(c), 1) << c;  // no options: answered at once
  EXPECT_EQ(t_->Passed(2), 1);
  t_->m_Pass[0] = 0;
  EXPECT_EQ(t_->Pass(0), 1);
  EXPECT_EQ(t_->ClaimOptions(0), 0);
  EXPECT_EQ(t_->Pass(0), 0);
  EXPECT_EQ(t_->IsClaimWindowOver(3), 1);
}

// 123 456 789 of characters, 5 5 of bamboo, 4 and 6 of dots: waits on a 5 of dots.
std::vector<int> WaitsOnFiveDots() {
  // A third argument names another copy of the same face, so Suit(1, 5) and Suit(1, 5, 1) form the
  // pair.
  return {Suit(0, 1), Suit(0, 2), Suit(0, 3), Suit(0, 4),    Suit(0, 5), Suit(0, 6), Suit(0, 7),
          Suit(0, 8), Suit(0, 9), Suit(1, 5), Suit(1, 5, 1), Suit(2, 4), Suit(2, 6)};
}

// The discarded 5 of dots offers a win only under kDornaRule. After chair 1 lets it pass, a second
// copy from chair 0 offers no win under either rule. DiscardMemory(1, 25) reads 2 until chair 1
// draws, when it falls to 0; 25 is the slot of the 5 of dots (suit 2 × 10 + 5, as the count slots
// in ShapeTests use).
TEST_P(VelkaClaims, NoWinOnAFaceLetPassSinceTheLastDraw) {
  t_->Hold(1, WaitsOnFiveDots());
  DiscardFrom(2, Suit(2, 5));
  EXPECT_EQ((t_->ClaimOptions(1) & CLAIM_WIN) != 0, GetParam() == kDornaRule);
  t_->Pass(1);
  DiscardFrom(0, Suit(2, 5, 1));
  EXPECT_EQ(t_->ClaimOptions(1) & CLAIM_WIN, 0);
  EXPECT_EQ(t_->DiscardMemory(1, 25), 2);
  t_->DrawTile(1);
  EXPECT_EQ(t_->DiscardMemory(1, 25), 0);
}

// Velka's rule word has no chows at all: not even the next chair gets one.
TEST_P(VelkaClaims, ChowOnlyForTheNextChair) {
  // Whether a chow is expected depends only on the RULE_NO_CHOW bit of the rule word being run.
  const bool chows = !(GetParam() & RULE_NO_CHOW);
  t_->Hold(1, {Suit(0, 2), Suit(0, 3)});
  t_->Hold(3, {Suit(0, 2, 1), Suit(0, 3, 1)});
  DiscardFrom(2, Suit(0, 1));
  EXPECT_EQ(t_->ClaimOptions(1), chows ? CLAIM_CHOW : 0);  // chair 1 follows chair 2
  EXPECT_EQ(t_->TakeFlags(1), chows ? CLAIM_MAY_TAKE : 0);
  // Chair 3 holds the same two tiles but is not the chair after discarder 2, so it is offered
  // nothing.
  EXPECT_EQ(t_->ClaimOptions(3), 0);
  EXPECT_EQ(t_->TakeFlags(3), 0);
}

// A kong on chair 3's discard makes chair 3 responsible and records it in chair 1's first
// claim-source slot. The replacement draw leaves that responsibility in place, and only the next
// ordinary draw resets it to −1.
TEST_P(VelkaClaims, ResponsibilityFollowsTheMelds) {
  t_->Hold(1, {Suit(2, 7, 1), Suit(2, 7, 2), Suit(2, 7, 3)});
  DiscardFrom(3, Suit(2, 7));
  const ActionBody kong =
      table_test::Action(1, 3, Suit(2, 7), Suit(2, 7, 1), Suit(2, 7, 2), Suit(2, 7, 3), KONG_ON_DISCARD);
  t_->DoExposedKong(kong);
  EXPECT_EQ(t_->ResponsibleChair(), 3);
  EXPECT_EQ(t_->ClaimSource(1, 0), 3);
  EXPECT_EQ(t_->DrawReplacement(1) >= 0, true);
  EXPECT_EQ(t_->ResponsibleChair(), 3);  // the replacement keeps it
  t_->DrawTile(1);
  EXPECT_EQ(t_->ResponsibleChair(), -1);
}

// Chair 0 does not hold the 4 of characters and chair 7 is out of range, so both plays return 0.
// Neither may touch the responsible chair, the pass flags, the waits, the discard memory left by
// chair 2's discard, or the tile's owner.
TEST_P(VelkaClaims, RefusedDiscardChangesNothing) {
  DiscardFrom(2, Suit(2, 5));
  t_->m_nResponsibleChair = 3;
  t_->m_Pass[1] = 0;
  t_->m_WaitOPE[3] = 199;
  // A copy taken before the refused plays, so any change to the pass flags shows up on comparison.
  const std::vector<int32_t> pass(t_->m_Pass, t_->m_Pass + 4);
  t_->Hold(1, {Suit(0, 4)});
  for (int chair : {0, 7}) {
    const std::vector<int> list = Discard(Suit(0, 4));  // chair 1 holds it
    EXPECT_EQ(t_->PlayCards(chair, list.data()), 0) << chair;
    EXPECT_EQ(t_->ResponsibleChair(), 3) << chair;
    EXPECT_EQ(std::vector<int32_t>(t_->m_Pass, t_->m_Pass + 4), pass) << chair;
    EXPECT_EQ(t_->WaitOpe(3), 199) << chair;
    EXPECT_EQ(t_->DiscardMemory(0, 25), 1) << chair;
    EXPECT_EQ(t_->OwnerOfCard(Suit(0, 4)), 1) << chair;
  }
}

TEST_P(VelkaClaims, FifthClaimLeavesTheSourcesAlone) {
  // The sources run k=0..4 → 0, 2, 2, 3, 0, so the first four claims fill slots 0–3 and the fifth
  // is the extra one.
  for (int k = 0; k < 5; ++k) t_->RecordClaimSource(table_test::Action(1, k % 4 == 1 ? 2 : k % 4, 0));
  EXPECT_EQ(t_->ClaimSource(1, 0), 0);
  EXPECT_EQ(t_->ClaimSource(1, 1), 2);
  EXPECT_EQ(t_->ClaimSource(1, 3), 3);
}

// The lambda names the two instances "velka" and "dorna" in the test output.
INSTANTIATE_TEST_SUITE_P(RuleWords, VelkaClaims, ::testing::Values(kVelkaRule, kDornaRule),
                         [](const auto& info) { return std::string(info.param == kVelkaRule ? "velka" : "dorna"); });

}  // namespace
}  // namespace rules_test
