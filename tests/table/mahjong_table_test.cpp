// The mahjong table's case tables: hooks, set-up, time windows, request checks, wins,
// responsibility, banker rules, hand types and record layouts.
#include <gtest/gtest.h>

#include "table/hand_melds.h"
#include "tests/table/table_model_fixture.h"

namespace table_test {
namespace {

// Opens the protected state that the cases set up directly; FindBestWin answers per chair.
class ProbeTable : public CMahjongTable {
 public:
  using CMahjongTable::CMahjongTable;
  // Writes both dice directly, so the wall start can be checked for chosen rolls instead of the
  // constant random source's 1 and 1.
  void SetDice(int a, int b) {
    m_anDice[0] = a;
    m_anDice[1] = b;
  }
  // Gives a chair claim option bits by hand; the claim-window case uses it to give chair 2 a win
  // option that its dealt cards do not give it.
  void SetFlags(int chair, int flags) { m_dwPGCHFlags[chair] = flags; }
  // The count is indexed by family, then the giving chair, then the taking chair: after chair 3
  // pungs chair 0's discard, the snapshot shows 1 at [0][3].
  void SetProvider(int family, int source, int taker, int n) { m_anProvider[family][source][taker] = n; }
  // Names the first winner without resolving a win; the responsibility cases measure the provider
  // counts against this chair.
  void SetFirstWinner(int chair) { m_win.nFirstWinner = chair; }
  // Lays a meld straight into a chair's list for the family, without any request check.
  void AddMeld(int family, int chair, MeldRecord meld) { m_melds[family][chair].push_back(meld); }
  // Puts a card in a chair's discard list; the hand-type case uses it to show that one discard
  // ends the heavenly hand.
  void AddDiscard(int chair, int card) { m_discards[chair].push_back(card); }
  // Sets how many wall positions count as dealt; 136 leaves nothing to draw.
  void SetDealt(int n) { m_nDealtCount = n; }
  // A nonzero entry in scores replaces the search: the request bits are ORed into the result's
  // flags and the entry is returned as the win value, so win resolution can be tested with chosen
  // values; a zero entry leaves the table's own search to answer.
  int FindBestWin(int chair, int tile, WinResult* w, int request) override {
    if (scores[chair] == 0) return CMahjongTable::FindBestWin(chair, tile, w, request);
    w->nFlags |= request;
    return scores[chair];
  }
  // Per-chair win values for the override above; 0 means the table's own search answers.
  int scores[4] = {0, 0, 0, 0};
};

class MahjongTableTest : public ::testing::Test {
 protected:
  // Builds the probe table on the shared fake clock, profile and id source; the rule and hand-type
  // words default to the velka pair.
  std::unique_ptr<ProbeTable> Make(int rule = kVelkaRule, int handTypes = kVelkaHandTypes) {
    return MakeTable<ProbeTable>(seams_.Get(), rule, handTypes);
  }
  // A started scripted hand right after the banker's discard of 3 characters.
  std::unique_ptr<ProbeTable> AfterFirstDiscard(int rule = kVelkaRule) {
    // The profile's deck script deals kHands from wall start 72, so every case that uses this
    // helper starts from the same known hands.
    UseScriptDeck(seams_.profile);
    auto table = Make(rule);
    SeatFour(*table);
    int out = -1;
    EXPECT_EQ(table->StartGame(&out, OpenStart()), 1);
    // Sets the clock at the discard so the claim window opens at a known 50000 ms; the window
    // cases count from it.
    seams_.clock.now = 50000;
    // Card 2 is the banker's 3 characters; chair 3 holds 11 and 20, two more copies, and so has a
    // pung option on it.
    const std::vector<int> list = Discard(2);
    EXPECT_EQ(table->PlayCards(0, list.data()), 4);
    // Opens the claim window at the current clock; ClaimStart then answers 50000.
    table->OpenClaims();
    return table;
  }
  // Declared before guard_ so the guard gets a live source, and destroyed after it, so the
  // previous source is restored while this one still exists.
  ConstantRandom random_{0};
  RandomGuard guard_{&random_};
  Seams seams_;
};

// Only this function's address matters: the hooks case compares the installed rank hook with it.
int CustomRank(int card, int rule) { return RankOfCard(card, rule); }

TEST_F(MahjongTableTest, HooksStayInstalledAfterTheTable) {
  {
    auto table = MakeTable(seams_.Get(), kVelkaRule, kVelkaHandTypes);
    // Replacing the first table destroys it while the next one is in place; neither that
    // destruction nor custom's at the closing brace resets the hooks.
    table = MakeTable<CMahjongTable>(seams_.Get(), kVelkaRule, kVelkaHandTypes);
    MahjongTableArgs args;
    args.rule = kVelkaRule;
    args.handTypes = kVelkaHandTypes;
    args.hooks.rank = CustomRank;
    auto custom = std::make_unique<CMahjongTable>(args, seams_.Get());
  }
  // The hooks installed by the last table built, custom, outlive every table.
  EXPECT_EQ(CurrentHandHooks().rank, &CustomRank);
  EXPECT_EQ(CardToIndex(108, 0), 31);
  EXPECT_EQ(IsFlowerIndex(41), 1);
  // Restores the default hooks so later cases in the process do not run with CustomRank.
  SetHandHooks(DefaultHandHooks());
}

TEST_F(MahjongTableTest, WallStartOverBankerAndDice) {
  const struct {
    int banker, die1, die2, start;
  } cases[] = {
      {0, 3, 4, 48}, {1, 3, 4, 82}, {3, 6, 6, 126}, {2, 1, 1, 4}, {0, 6, 6, 24}, {3, 1, 2, 6},
  };
  auto table = Make();
  // Every case fits start = 34 × ((banker + 4 − sum) mod 4) + 2 × sum: banker 1 with 3 and 4 gives
  // 34 × 2 + 14 = 82, and banker 0 with 1 and 1 gives 68 + 4 = 72, the scripted kWallStart.
  for (const auto& k : cases) {
    table->SetBanker(k.banker);
    table->SetDice(k.die1, k.die2);
    EXPECT_EQ(table->GetWallStart(), k.start) << k.banker << " " << k.die1 + k.die2;
  }
}

TEST_F(MahjongTableTest, DealsThirteenOrSixteenTiles) {
  const struct {
    int rule, banker, others, dealt;
  } cases[] = {
      {kVelkaRule, 14, 13, 53},
      {kDornaRule, 14, 13, 53},
      {kVelkaRule | RULE_SIXTEEN_TILES, 17, 16, 65},
  };
  // The dealt count is the banker's hand plus three others: 14 + 3 × 13 = 53, and 17 + 3 × 16 = 65
  // with RULE_SIXTEEN_TILES.
  for (const auto& k : cases) {
    auto table = Make(k.rule);
    SeatFour(*table);
    int out = -1;
    ASSERT_EQ(table->StartGame(&out, OpenStart()), 1);
    EXPECT_EQ(table->CountHeld(table->Banker()), k.banker);
    EXPECT_EQ(table->CountHeld(table->NextChair(table->Banker())), k.others);
    EXPECT_EQ(table->DealtCount(), k.dealt);
    // Draws continue from the wall start past the dealt tiles and wrap at 136: with start 72 and
    // 53 dealt, the next draw is at 125, kFirstDrawPos.
    EXPECT_EQ(table->NextDrawPos(), (k.dealt + table->WallStart()) % 136);
    EXPECT_NE(table->Die(2), 0);  // both words roll the second pair
    // With these rule words no indicator is placed and no joker named; both answer -1.
    EXPECT_EQ(table->JokerIndicatorPos(), -1);
    EXPECT_EQ(table->JokerId(), -1);
  }
}

TEST_F(MahjongTableTest, NextFaceCard) {
  const int cases[][2] = {{0, 1},     {35, 0},    {71, 36},   {107, 72},  {8, 9},
                          {110, 111}, {111, 108}, {118, 108}, {125, 108}, {132, 108},
                          {113, 114}, {114, 112}, {121, 112}, {128, 112}, {135, 112}};
  auto table = Make();
  // Most cases step to the next id; the rest wrap to a lower id: 35 gives 0, 71 gives 36, 107
  // gives 72, ids 111, 118, 125 and 132 give 108, and 114, 121, 128 and 135 give 112.
  for (const auto& k : cases) EXPECT_EQ(table->NextFaceCard(k[0]), k[1]) << k[0];
}

TEST_F(MahjongTableTest, JokersFromTheIndicator) {
  UseScriptDeck(seams_.profile);
  // Without RULE_JOKER_NEXT_FACE the joker is the indicator card itself; with it the joker is the
  // face after the indicator, as NextFaceCard gives.
  for (int rule : {RULE_JOKERS, RULE_JOKERS | RULE_JOKER_NEXT_FACE}) {
    auto table = Make(rule);
    SeatFour(*table);
    int out = -1;
    ASSERT_EQ(table->StartGame(&out, OpenStart()), 1);
    // Dice 1 and 1: the indicator lies 4 positions before the wall start.
    EXPECT_EQ(table->JokerIndicatorPos(), kWallStart - 4);
    // Reads the scripted wall's card at that position.
    const int indicator = table->CardOfRecord(kWallStart - 4);
    EXPECT_EQ(table->JokerId(), rule & RULE_JOKER_NEXT_FACE ? table->NextFaceCard(indicator) : indicator);
  }
}

TEST_F(MahjongTableTest, ClaimWindowsAtTheirBoundaries) {
  auto table = AfterFirstDiscard();
  const uint32_t discard = 50000;
  ASSERT_EQ(table->ClaimStart(), discard);
  // Chair 3 holds the pung option: chair 1 waits for it; for chair 2 it is the chair before.
  seams_.clock.now = discard + 19499;
  EXPECT_EQ(table->IsClaimWindowOver(1), 0);
  EXPECT_EQ(table->IsClaimWindowOver(2), 1);
  // At 19500 ms chair 1's window is over.
  seams_.clock.now = discard + 19500;
  EXPECT_EQ(table->IsClaimWindowOver(1), 1);
  // While STATUS_HOLD is set the window does not report over, even past its end.
  table->SetStatusBits(STATUS_HOLD);
  EXPECT_EQ(table->IsClaimWindowOver(1), 0);
  table->ClearStatusBits(STATUS_HOLD);
  // Pending claims of other chairs: 19 s.
  const ActionBody asker = Action(1, 0, 2);
  // 18999 ms is inside the 19 s pending window and 19000 is outside it.
  seams_.clock.now = discard + 18999;
  EXPECT_EQ(table->IsClaimPending(asker), 1);
  EXPECT_EQ(table->IsWinClaimPending(asker), 0);  // nobody can win
  // Asked for chair 3, the chair that holds the option, no other chair's claim is pending.
  EXPECT_EQ(table->IsClaimPending(Action(3, 0, 2)), 0);
  seams_.clock.now = discard + 19000;
  EXPECT_EQ(table->IsClaimPending(asker), 0);
  // A win option given to chair 2 by hand makes a win claim pending inside the same window.
  table->SetFlags(2, CLAIM_WIN);
  seams_.clock.now = discard + 18999;
  EXPECT_EQ(table->IsWinClaimPending(asker), 1);
  // The turn: 22 s from the turn start.
  table->SetCurrentChair(1);
  // The turn start is taken as the clock at SetCurrentChair.
  const uint32_t turn = seams_.clock.now;
  uint32_t elapsed = 0;
  seams_.clock.now = turn + 22000;
  // 22000 ms exactly is not yet a timeout and 22001 is; elapsed receives the milliseconds since
  // the turn start.
  EXPECT_EQ(table->IsTurnTimedOut(1, &elapsed), 0);
  EXPECT_EQ(elapsed, 22000u);
  seams_.clock.now = turn + 22001;
  EXPECT_EQ(table->IsTurnTimedOut(1, &elapsed), 1);
}

TEST_F(MahjongTableTest, MalformedRequestsAreRefused) {
  auto table = AfterFirstDiscard();
  // Chair 3 claims chair 0's discard, tile 2, with its copies 11 and 20; each malformed case below
  // changes one field of this body.
  const ActionBody good = Action(3, 0, 2, 11, 20);
  ASSERT_EQ(table->ValidatePungRequest(good), 1);
  const struct {
    const char* name;
    ActionBody body;
  } cases[] = {
      {"chair -1", Action(-1, 0, 2, 11, 20)},
      {"chair 4", Action(4, 0, 2, 11, 20)},
      {"huge chair", Action(INT32_MIN, 0, 2, 11, 20)},
      {"source 9", Action(3, 9, 2, 11, 20)},
      {"tile -5", Action(3, 0, -5, 11, 20)},
      {"tile 136", Action(3, 0, 136, 11, 20)},
      {"card 500", Action(3, 0, 2, 11, 500)},
      {"card twice", Action(3, 0, 2, 11, 11)},
      {"tile not discarded", Action(3, 0, 36, 11, 20)},
      {"source not the discarder", Action(3, 1, 2, 11, 20)},
      {"own discard", Action(0, 0, 2, 11, 20)},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(table->ValidatePungRequest(k.body), 0) << k.name;
    EXPECT_EQ(table->ValidateChowRequest(k.body), 0) << k.name;
    EXPECT_EQ(table->ValidateExposedKongRequest(k.body), 0) << k.name;
    EXPECT_EQ(table->ValidateConcealedKongRequest(k.body), 0) << k.name;
    EXPECT_EQ(table->ValidateAddedKongRequest(k.body), 0) << k.name;
    // Each case is also tried as a kong on the discard, since with kind 0 ValidateKongRequest
    // applies no check.
    ActionBody kong = k.body;
    kong.nKongKind = KONG_ON_DISCARD;
    EXPECT_EQ(table->ValidateKongRequest(kong), 0) << k.name;
    EXPECT_EQ(table->IsRobKongWinPending(k.body), 0) << k.name;
  }
  EXPECT_EQ(table->ValidateKongRequest(Action(-7, 99, -3)), 1);  // kind 0: no check applies
  // Chair 99 and source 999 are both refused as flower requests.
  EXPECT_EQ(table->ValidateFlowerRequest(Action(99, 2, 0)), 0);
  EXPECT_EQ(table->ValidateFlowerRequest(Action(0, 999, 0)), 0);
  // The hold status refuses even the well-formed pung.
  table->SetStatusBits(STATUS_HOLD);
  EXPECT_EQ(table->ValidatePungRequest(good), 0);
  table->ClearStatusBits(STATUS_HOLD);
  // A bad chair, source 4, tile 136, a rob-kong request while no kong is pending, and request bits
  // 0.
  WinBody wins[] = {Win(-1, 0, 2, REQ_DISCARD), Win(1, 4, 2, REQ_DISCARD), Win(1, 0, 136, REQ_DISCARD),
                    Win(1, 0, 2, REQ_ROB_KONG, 3), Win(1, 0, 2, 0)};
  for (WinBody& w : wins) {
    EXPECT_EQ(table->CheckWinRequest(w), 0);
    EXPECT_EQ(table->ResolveWin(w), 0);
  }
  // Moves on bodies that name no chair of the table change nothing.
  table->DoPung(Action(7, 0, 2, 11, 20));
  table->DoFlower(Action(-1, 2, 0));
  // Card 11 stays in chair 3's hand and the discarded 2 stays gone, so neither move was applied.
  EXPECT_EQ(table->StateOfCard(11), CARD_HELD);
  EXPECT_EQ(table->StateOfCard(2), CARD_GONE);
  // A discard of a card the chair does not hold is refused.
  const std::vector<int> foreign = Discard(kHands[1][0]);
  // kHands[1][0] is chair 1's card, not chair 0's; its owner stays 1.
  EXPECT_EQ(table->PlayCards(0, foreign.data()), 0);
  EXPECT_EQ(table->OwnerOfCard(kHands[1][0]), 1);
}

TEST_F(MahjongTableTest, DrawsStopAtTheWallEnd) {
  auto table = AfterFirstDiscard();
  // Claiming the discard as a kong makes tile 2 the pending kong tile.
  table->RequestKong(Action(3, 0, 2, 11, 20, -1, KONG_ON_DISCARD));
  EXPECT_EQ(table->PendingKongTile(), 2);
  // Marks all 136 positions dealt, so no tile is left to draw.
  table->SetDealt(136);
  // The failed draw also clears the pending kong and leaves chair 3 no claim options.
  EXPECT_EQ(table->DrawTile(3), -1);
  EXPECT_EQ(table->PendingKongTile(), -1);
  EXPECT_EQ(table->ClaimOptions(3), 0);
  EXPECT_EQ(table->DrawReplacement(3), -1);
  EXPECT_EQ(table->DrawAndLayFlower(3, 111), -1);
  EXPECT_EQ(table->Flowers(3).size(), 1u);  // laid out even so
}

TEST_F(MahjongTableTest, ReplacementNeverTakesATileOutsideTheWall) {
  auto table = AfterFirstDiscard();
  // The two tail positions are taken already (70 and the one after it).
  table->SetCardState(table->CardOfRecord(kReplacementPos), CARD_GONE);
  table->SetCardState(table->CardOfRecord(kReplacementPos + 1), CARD_HELD);
  // Saved to show that the failed draw gives chair 3 nothing.
  const int held = table->CountHeld(3);
  EXPECT_EQ(table->DrawReplacement(3), -1);
  EXPECT_EQ(table->CountHeld(3), held);
  // Counter 1 gives 71 (held), then 72 (dealt): nothing. Counter 2 gives 68.
  EXPECT_EQ(table->DrawReplacement(3), -1);
  const int tail = table->CardOfRecord(kReplacementPos - 2);
  // The third call reaches position 68, two before 70, and chair 3 now owns that card.
  EXPECT_EQ(table->DrawReplacement(3), tail);
  EXPECT_EQ(table->OwnerOfCard(tail), 3);
  // The counter counts every call, the two that failed included.
  EXPECT_EQ(table->ReplacementCount(), 3);
}

TEST_F(MahjongTableTest, AddedKongGrowsFromAPung) {
  auto table = AfterFirstDiscard();
  const ActionBody pung = Action(3, 0, 2, 11, 20);
  ASSERT_EQ(table->ValidatePungRequest(pung), 1);
  // Chair 3's pung of 11, 20 and the claimed 2 is the base of the added kong.
  table->DoPung(pung);
  // Chair 3 gets the fourth 3 characters (copy 3, card 29).
  table->SetCardState(29, CARD_HELD);
  table->SetCardOwner(29, 3);
  table->AddToCounts(3, 29);
  // The three cards name the existing pung, with its claimed tile 2 last; 29 is the tile added to
  // it.
  const ActionBody added = Action(3, 3, 29, 11, 20, 2, KONG_OF_OWN_TILES);
  EXPECT_EQ(table->ValidateAddedKongRequest(Action(3, 3, 29, 11, 20, 5)), 0);  // not the pung
  ASSERT_EQ(table->ValidateAddedKongRequest(added), 1);
  ASSERT_EQ(table->ValidateKongRequest(added), 1);
  table->RequestKong(added);
  EXPECT_EQ(table->CanRobKongOfOwnTiles(1, 3, 29), 0);  // nobody waits on it
  table->DoAddedKong(added);
  // The two own cards and the added tile become CARD_KONG_OWN, while the claimed tile is marked
  // CARD_KONG_CLAIMED.
  EXPECT_EQ(table->StateOfCard(11), CARD_KONG_OWN);
  EXPECT_EQ(table->StateOfCard(2), CARD_KONG_CLAIMED);
  EXPECT_EQ(table->StateOfCard(29), CARD_KONG_OWN);
  const int pungCards[] = {11, 20, 2};
  EXPECT_EQ(table->HasPungOfCards(3, pungCards, 3), 1);  // the pung stays until removed
  EXPECT_EQ(table->RemovePungOfCards(3, pungCards, 3), 1);
  EXPECT_EQ(table->HasPungOfCards(3, pungCards, 3), 0);
  // -1 pads the list to the length 2 passed below.
  const int tile[] = {29, -1};
  EXPECT_EQ(table->HasAddedKongOfCards(3, tile, 2), 1);
  // After the added kong the replacement run is 1, and a self-drawn 29 then counts as kong bloom.
  EXPECT_EQ(table->ReplacementRun(), 1);
  WinResult w;
  ClearWinResult(&w);
  EXPECT_EQ(table->CheckKongBloom(3, 29, &w, REQ_SELF_DRAWN), HT_KONG_BLOOM);
  EXPECT_EQ(table->CheckEarthlyHand(3, 29, &w, REQ_SELF_DRAWN), 0);  // it made a pung
}

TEST_F(MahjongTableTest, ConcealedKongOfFourHeldTiles) {
  auto table = AfterFirstDiscard();
  // Chair 2 holds three 5 dots (85, 94, 103) and is given the fourth (76) on its turn.
  ASSERT_EQ(table->GiveCard(2, 76), 1);
  table->SetCurrentChair(2);
  // Marks chair 2 as having to discard, as after a draw.
  table->SetMustDiscard();
  const ActionBody kong = Action(2, 2, 76, 85, 94, 103, KONG_OF_OWN_TILES);
  const struct {
    const char* name;
    ActionBody body;
    int valid;
  } cases[] = {
      {"four of a face", kong, 1},
      {"one card of another face", Action(2, 2, 76, 85, 94, 54, KONG_OF_OWN_TILES), 0},
      {"the tile among the three", Action(2, 2, 76, 85, 94, 76, KONG_OF_OWN_TILES), 0},
      {"another chair's turn", Action(3, 3, 76, 85, 94, 103, KONG_OF_OWN_TILES), 0},
  };
  // Only the chair whose turn it is, naming four cards of one face, passes; naming the tile again
  // among the three cards is refused.
  for (const auto& k : cases) EXPECT_EQ(table->ValidateConcealedKongRequest(k.body), k.valid) << k.name;
  table->DoConcealedKong(kong);
  for (int card : {76, 85, 94, 103}) EXPECT_EQ(table->StateOfCard(card), CARD_KONG_OWN) << card;
  EXPECT_EQ(table->Melds(MELD_CONCEALED_KONGS, 2).size(), 1u);
  // 13 dealt plus the gift is 14; the kong takes four, leaving 10.
  EXPECT_EQ(table->CountHeld(2), 10);
}

TEST_F(MahjongTableTest, MultipleWinnersRule) {
  for (bool several : {false, true}) {
    auto table = AfterFirstDiscard(several ? kVelkaRule | RULE_MULTIPLE_WINNERS : kVelkaRule);
    // Values set through the FindBestWin override: chair 1 would score 9, chair 2 only 5.
    table->scores[1] = 9;
    table->scores[2] = 5;
    // Turn order after chair 0: 3, 2, 1; chair 2 is nearer although its value is lower.
    EXPECT_EQ(table->ResolveWin(Win(2, 0, 2, REQ_DISCARD)), several ? 2 : 1);
    EXPECT_EQ(table->WinValue(2), 5);
    // Without the rule chair 1 gets no value; with it both winners keep theirs.
    EXPECT_EQ(table->WinValue(1), several ? 9 : 0);
    // With several winners the first winner recorded is chair 1, not chair 2.
    EXPECT_EQ(table->Summary().nFirstWinner, several ? 1 : 2);
    EXPECT_EQ(table->Summary().nLosingChair, 0);
    // The outcome word gains OUTCOME_SEVERAL_WINNERS only with the rule.
    EXPECT_EQ(table->SetWinOutcome(), OUTCOME_WIN_ON_DISCARD | (several ? OUTCOME_SEVERAL_WINNERS : 0));
  }
}

TEST_F(MahjongTableTest, FailedResolutionRestoresWinResults) {
  auto table = AfterFirstDiscard();
  // Saved to show that a failed resolution leaves chair 1's result as it was.
  const int before = table->WinResultOf(1).nFlags;
  // scores[1] is 0, so the table's own search answers, and it scores 0 at this level, so no win
  // resolves.
  EXPECT_EQ(table->ResolveWin(Win(1, 0, 2, REQ_DISCARD)), 0);
  EXPECT_EQ(table->WinResultOf(1).nFlags, before);
  EXPECT_EQ(table->GetWinResultCode(1), RC_FAILED);
}

TEST_F(MahjongTableTest, MeldResponsibility) {
  const struct {
    int pungs, chows, kongs, reverse, responsible;
  } cases[] = {
      {2, 0, 0, 0, -1}, {1, 1, 0, 0, -1}, {2, 1, 0, 0, 3}, {0, 0, 0, 3, 3}, {1, 1, 1, 0, 3},
  };
  // Chair 3 becomes responsible when it gave the winner, chair 1, three melds of any families, or
  // took three pungs from chair 1; two melds are not enough.
  for (const auto& k : cases) {
    auto table = AfterFirstDiscard();
    table->SetFirstWinner(1);
    table->SetProvider(MELD_PUNGS, 3, 1, k.pungs);
    table->SetProvider(MELD_CHOWS, 3, 1, k.chows);
    table->SetProvider(MELD_EXPOSED_KONGS, 3, 1, k.kongs);
    table->SetProvider(MELD_PUNGS, 1, 3, k.reverse);
    // Chairs 0 and 2 each gave chair 1 two pungs, one short of the three that made chair 3
    // responsible.
    for (int r : {0, 2}) table->SetProvider(MELD_PUNGS, r, 1, 2);
    MahjongResultRecord record{};
    // Chair 1 wins 6 units; chairs 0, 2 and 3 lose 2, 1 and 3.
    int32_t units[8] = {-2, 6, -1, -3};
    EXPECT_EQ(table->ApplyMeldResponsibility(&record, units), k.responsible);
    if (k.responsible < 0) {
      // With no responsible chair the units and the record are left as they were.
      EXPECT_EQ(units[0], -2);
      EXPECT_EQ(record.nResponsibleUser, 0);
    } else {
      // The responsible chair pays the whole 6 and the other losers pay nothing.
      const int32_t expected[] = {0, 6, 0, -6};
      for (int c = 0; c < 4; ++c) EXPECT_EQ(units[c], expected[c]);
      // 104 is chair 3's user id from SeatFour (101 + chair).
      EXPECT_EQ(record.nResponsibleUser, 104);
    }
  }
}

TEST_F(MahjongTableTest, NextBankerAndBankerRun) {
  auto table = Make();
  table->SetBanker(2);
  const struct {
    int outcome, winners, bankerValue, next;
  } cases[] = {
      {OUTCOME_DRAWN, 1, 5, 1},
      {0, 0, 0, 0},
      {0, 1, 5, 2},
      {0, 1, 0, 1},
  };
  for (const auto& k : cases) {
    MahjongResultRecord record{};
    record.card.game.nOutcome = k.outcome;
    record.nWinners = k.winners;
    record.anWinValue[2] = k.bankerValue;
    // Banker 2 stays only when it holds a win value; a drawn hand or another chair's win gives 1,
    // and a record with no winners gives 0.
    EXPECT_EQ(table->SelectNextBanker(&record), k.next);
  }
  MahjongResultRecord kept{};
  kept.nNextBanker = 2;
  // Naming the current banker again returns 2 here, and after CalcNextBanker the run stands at 3.
  EXPECT_EQ(table->UpdateBankerRun(&kept), 2);
  EXPECT_EQ(table->CalcNextBanker(&kept.card.game, 0), 2);
  EXPECT_EQ(table->BankerRun(), 3);
  kept.nNextBanker = 0;
  // Naming another chair brings the run back to 1.
  EXPECT_EQ(table->UpdateBankerRun(&kept), 1);
}

TEST_F(MahjongTableTest, MeldShapeMaskAndSuitTests) {
  auto table = Make();
  const struct {
    MeldRecord meld;
    int family, mask;
  } cases[] = {
      {{{40, 49, 58, -1}, 0, {0, 0}}, MELD_PUNGS, 2},        // 5 bamboo
      {{{112, 119, 126, -1}, 0, {0, 0}}, MELD_PUNGS, 1},     // red
      {{{0, 1, 2, -1}, 0, {0, 0}}, MELD_CHOWS, 0x10000000},  // 1-2-3 characters
  };
  for (const auto& k : cases) {
    auto fresh = Make();
    // A fresh table has no melds and mask 0; each meld alone sets only its own bits.
    EXPECT_EQ(fresh->GetMeldShapeMask(0), 0);
    fresh->AddMeld(k.family, 0, k.meld);
    EXPECT_EQ(fresh->GetMeldShapeMask(0), k.mask);
  }
  // Characters in the hand and a laid pung of east: mixed, not pure.
  WinResult w;
  ClearWinResult(&w);
  w.nMeldCount = 2;
  w.melds[0] = WinMeld{MELD_CHOW, {1, 2, 3, 0}, {0, 0}};
  w.melds[1] = WinMeld{MELD_PAIR, {5, 5, 0, 0}, {0, 0}};
  EXPECT_EQ(table->CheckPureSuit(0, 1, &w, REQ_DISCARD), HT_PURE_SUIT);
  table->AddMeld(MELD_PUNGS, 0, MeldRecord{{108, 115, 122, -1}, 1, {0, 0}});
  w.nFlags = 0;
  EXPECT_EQ(table->CheckPureSuit(0, 1, &w, REQ_DISCARD), 0);
  EXPECT_EQ(table->CheckMixedSuit(0, 1, &w, REQ_DISCARD), HT_MIXED_SUIT);
  EXPECT_EQ(table->CheckAllHonours(0, 1, &w, REQ_DISCARD), 0);
  EXPECT_EQ(table->CheckAllPungs(0, 1, &w, REQ_DISCARD), 0);  // the hand's chow
  w.melds[0] = WinMeld{MELD_PAIR, {7, 7, 0, 0}, {0, 0}};
  EXPECT_EQ(table->CheckAllPungs(0, 1, &w, REQ_DISCARD), 0);  // two pairs
  w.melds[0] = WinMeld{MELD_THIRTEEN_UNRELATED, {0, 0, 0, 0}, {0, 0}};
  EXPECT_EQ(table->CheckMixedSuit(0, 1, &w, REQ_DISCARD), 0);  // a special shape
}

TEST_F(MahjongTableTest, HandTypeTestsOnTheDealtHand) {
  UseScriptDeck(seams_.profile);
  auto table = Make(kDornaRule, kDornaHandTypes);
  SeatFour(*table);
  int out = -1;
  ASSERT_EQ(table->StartGame(&out, OpenStart()), 1);
  WinResult w;
  ClearWinResult(&w);
  // Straight after the deal, with no discard anywhere, the banker's self-drawn win is both
  // heavenly and a banker win.
  EXPECT_EQ(table->CheckHeavenlyHand(0, 2, &w, REQ_SELF_DRAWN), HT_HEAVENLY);
  EXPECT_EQ(table->CheckBankerWin(0, 2, &w, REQ_SELF_DRAWN), HT_BANKER_WIN);
  EXPECT_EQ(table->CheckConcealedHand(1, 2, &w, REQ_DISCARD), HT_CONCEALED);
  w.nFlags = REQ_DISCARD;
  // A non-banker win on tile 2 with REQ_DISCARD in the flags counts as earthly.
  EXPECT_EQ(table->CheckEarthlyHand(1, 2, &w, REQ_DISCARD), HT_EARTHLY);
  // None of the last-tile, single-tile or kong-bloom types apply at the deal.
  EXPECT_EQ(table->CheckLastTile(1, 2, &w, REQ_SELF_DRAWN), 0);
  EXPECT_EQ(table->CheckSingleTileLeft(1, 2, &w, REQ_DISCARD), 0);
  EXPECT_EQ(table->CheckKongBloom(1, 2, &w, REQ_DISCARD), 0);
  table->AddDiscard(3, 76);
  EXPECT_EQ(table->CheckHeavenlyHand(0, 2, &w, REQ_SELF_DRAWN), 0);  // somebody discarded
  // The mahjong level scores nothing: the best win is 0 and W gains the request bits only.
  WinResult best;
  ClearWinResult(&best);
  EXPECT_EQ(table->FindBestWin(1, kWinningTile, &best, REQ_DISCARD), 0);
  EXPECT_EQ(best.nFlags, REQ_DISCARD);
  EXPECT_EQ(best.nMeldCount, 0);
}

TEST_F(MahjongTableTest, SnapshotAndSummaryLayouts) {
  auto table = AfterFirstDiscard();
  const ActionBody pung = Action(3, 0, 2, 11, 20);
  ASSERT_EQ(table->ValidatePungRequest(pung), 1);
  table->DoPung(pung);
  ASSERT_EQ(table->GetSnapshotSize(), kMahjongSnapshotSize);
  // Filled with 0x55 so words the builder leaves alone stand out; the short buffer at the end
  // keeps this fill.
  std::vector<int32_t> snap(kMahjongSnapshotSize / 4, 0x55);
  table->BuildSnapshot(snap.data(), kMahjongSnapshotSize, 3, 0);
  // Offsets below are in bytes; word divides them by 4.
  const auto word = [&](int offset) { return snap[static_cast<size_t>(offset / 4)]; };
  EXPECT_EQ(word(8), 4);
  EXPECT_EQ(word(12), kVelkaRule);
  EXPECT_EQ(word(184), 3);                       // current chair
  EXPECT_EQ(word(444), 136);                     // deck size
  EXPECT_EQ(word(536), 20);                      // turn seconds
  EXPECT_EQ(word(696 + 3 * 256), kHands[3][2]);  // chair 3's own held cards (record order)
  EXPECT_EQ(word(696), -1);                      // other chairs' cards are hidden
  EXPECT_EQ(word(3648), kWallStart);
  EXPECT_EQ(word(3656), -1);  // no joker
  EXPECT_EQ(word(5764), 20);  // claim seconds
  EXPECT_EQ(word(5772), kVelkaHandTypes);
  EXPECT_EQ(word(5792), 1);                    // banker run
  EXPECT_EQ(word(5800), 53);                   // dealt count
  EXPECT_EQ(word(5844), -1);                   // no pending kong
  EXPECT_EQ(word(5884 + (0 * 4 + 3) * 4), 1);  // pung provider [0][3]
  // Each chair's pung table is 6 entries of 28 bytes, so chair 3's starts 3 × 168 bytes in; its
  // first card is 11.
  EXPECT_EQ(word(6076 + 3 * 6 * 28), 11);      // chair 3's first pung, first card
  EXPECT_EQ(word(6076 + 3 * 6 * 28 + 8), 2);   // its claimed tile
  EXPECT_EQ(word(6076 + 3 * 6 * 28 + 16), 0);  // its source
  // 672 = 4 × 6 × 28, the four chairs' tables; the counts follow, 4 bytes per chair.
  EXPECT_EQ(word(6076 + 672 + 12), 1);         // chair 3's pung count
  EXPECT_EQ(word(6076 + 3440), -1);            // chair 0's discard was claimed
  EXPECT_EQ(word(10712), 0);
  std::vector<int32_t> summary(kStateSummarySize / 4, 0x55);
  table->BuildStateSummary(summary.data(), kStateSummarySize);
  // The summary begins with the first 30 characters of the hand id.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(summary.data()), 30), std::string(table->HandId()));
  EXPECT_EQ(summary[32 / 4], 1);   // hand count
  EXPECT_EQ(summary[52 / 4], 3);   // current chair
  EXPECT_EQ(summary[112 / 4], 0);  // velka: no chows
  EXPECT_EQ(summary[124 / 4], 1);  // rule bit 0x80000000
  EXPECT_EQ(summary[128 / 4], kWallStart);
  EXPECT_EQ(summary[156 / 4], 20);
  EXPECT_EQ(summary[160 / 4], 2);
  std::vector<int32_t> small(10, 0x55);
  table->BuildSnapshot(small.data(), 40, 3, 0);  // too small: untouched
  EXPECT_EQ(small[0], 0x55);
}

}  // namespace
}  // namespace table_test
