// Robbing a kong and waiting for other winners: the collection of robbers, the kong that
// waits for them, the win that waits for another, and a robbing request that the table
// judges as an ordinary win on the discard.
#include <gtest/gtest.h>

#include <vector>

#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

using Velka = OpenRules<CVelkaRules>;
constexpr int kDornaRule = static_cast<int>(0x900C2000u);
const int kFive = Suit(2, 5);  // the 5 of dots everybody waits on

// 123 456 789 of characters, 5 5 of bamboo, 4 and 6 of dots: waits on a 5 of dots.
std::vector<int> WaitsOnFiveDots(int copy) {
  std::vector<int> cards;
  for (int rank = 1; rank <= 9; ++rank) cards.push_back(Suit(0, rank, copy));
  return cards.insert(cards.end(),
                      {Suit(1, 5, 2 * copy), Suit(1, 5, 2 * copy + 1), Suit(2, 4, copy), Suit(2, 6, copy)}),
         cards;
}

class Robbing : public ::testing::Test {
 protected:
  void Make(int rule) {
    t_ = MakeRules<CVelkaRules>(seams_.Get(), rule, kVelkaHandTypes, 0);
    t_->OpenWall();
    t_->m_nBanker = 0;
    t_->SetStatusBits(STATUS_PLAYING);
  }
  void DiscardFrom(int chair, int card) { ASSERT_EQ(t_->DiscardAndOpenClaims(chair, card), 4); }
  // Chair 0 has laid a pung of 5 dots and adds the fourth; chair 1 could rob it.
  ActionBody AddedKongWithARobber(int rule) {
    Make(rule);
    t_->Hold(1, WaitsOnFiveDots(0));
    t_->Hold(0, {kFive});
    t_->Lay(MELD_PUNGS, 0, {Suit(2, 5, 1), Suit(2, 5, 2), Suit(2, 5, 3)}, 2);
    return table_test::Action(0, 0, kFive, Suit(2, 5, 1), Suit(2, 5, 2), Suit(2, 5, 3), KONG_OF_OWN_TILES);
  }
  Seams seams_;
  std::unique_ptr<Velka> t_;
};

TEST_F(Robbing, CollectWinnersNeedsTheRuleBitOfTheKongsKind) {
  struct Case {
    const char* name;
    int rule;
    int source;  // 0: a kong of own tiles; 3: a kong made from chair 3's discard
    int count;
  } cases[] = {
      {"own tiles, allowed", kDornaRule, 0, 2},
      {"own tiles, not allowed", kDornaRule & ~RULE_ROB_OWN_KONG, 0, 0},
      {"from a discard, not allowed", kDornaRule, 3, 0},
      {"from a discard, allowed", kDornaRule | RULE_ROB_EXPOSED_KONG, 3, 1},
  };
  for (const Case& c : cases) {
    Make(c.rule);
    t_->Hold(1, WaitsOnFiveDots(0));
    t_->Hold(3, WaitsOnFiveDots(1));  // could win too, but is the source or not asked
    t_->m_Pass[1] = 1;
    const int kind = c.source == 0 ? KONG_OF_OWN_TILES : KONG_ON_DISCARD;
    const ActionBody body = table_test::Action(0, c.source, kFive, -1, -1, -1, kind);
    int32_t out[8] = {};
    EXPECT_EQ(t_->CollectWinners(body, out, 8), c.count) << c.name;
    // The kong request's own word follows its actor, source and tile.
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{0, c.source, kFive, kind})) << c.name;
    EXPECT_EQ(out[4 + 1], c.count ? WIN_FOUND : 0) << c.name;
    EXPECT_EQ(out[4 + 2], 0) << c.name;
    EXPECT_EQ(t_->Passed(1), c.count ? 0 : 1) << c.name;  // a robber must answer again
    // Chair 3 is asked only when it is not the source.
    EXPECT_EQ(out[4 + 3], c.source == 0 && c.count ? WIN_FOUND : 0) << c.name;
  }
}

TEST_F(Robbing, AddedKongWaitsForARobberUntilTheWindowCloses) {
  const ActionBody kong = AddedKongWithARobber(kDornaRule);
  seams_.clock.now = 5000;
  t_->RequestKong(kong);
  EXPECT_EQ(t_->IsRobKongWinPendingAfterKong(kong), 1);
  EXPECT_EQ(t_->WaitOpe(0), 300);  // the kong's priority, the actor being the source
  EXPECT_EQ(t_->Passed(0), 1);
  EXPECT_EQ(t_->IsClaimWindowOver(2), 0);
  seams_.clock.now = 5000 + 18999;
  EXPECT_EQ(t_->IsRobKongWinPendingAfterKong(kong), 1);
  seams_.clock.now = 5000 + 19000;
  EXPECT_EQ(t_->IsRobKongWinPendingAfterKong(kong), 0);
  EXPECT_EQ(t_->WaitOpe(0), 0);

  struct Case {
    const char* name;
    int rule;
    bool robberPassed;
    int tile;
  } none[] = {
      {"robbing own kongs not allowed", kDornaRule & ~RULE_ROB_OWN_KONG, false, kFive},
      {"the robber has answered", kDornaRule, true, kFive},
      {"nobody wins on the tile", kDornaRule, false, Suit(2, 7)},
  };
  for (const Case& c : none) {
    ActionBody body = AddedKongWithARobber(c.rule);
    body.nTile = c.tile;
    seams_.clock.now = 5000;
    t_->RequestKong(body);
    t_->m_Pass[1] = c.robberPassed ? 1 : 0;
    EXPECT_EQ(t_->IsRobKongWinPendingAfterKong(body), 0) << c.name;
    EXPECT_EQ(t_->WaitOpe(0), 0) << c.name;
  }
}

TEST_F(Robbing, WinWaitsForAnotherWinnerWhereAllWinsAreEqual) {
  struct Case {
    const char* name;
    int rule;
    int request;
    bool otherPassed, hold;
    uint32_t after;  // ms after the discard
    int waits, otherWait, otherPassedAfter;
  } cases[] = {
      {"within the window", kDornaRule, REQ_DISCARD, false, false, 18999, 1, 400, 1},
      {"after the window", kDornaRule, REQ_DISCARD, false, false, 19000, 0, 0, 1},
      {"self-drawn", kDornaRule, REQ_SELF_DRAWN, false, false, 0, 0, 0, 0},
      {"wins not equal", kDornaRule & ~RULE_ALL_WINS_EQUAL, REQ_DISCARD, false, false, 0, 0, 0, 0},
      {"the other has passed", kDornaRule, REQ_DISCARD, true, false, 0, 0, 0, 1},
      {"table on hold", kDornaRule, REQ_DISCARD, false, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Make(c.rule);
    t_->Hold(1, WaitsOnFiveDots(0));
    t_->Hold(3, WaitsOnFiveDots(1));
    seams_.clock.now = 1000;
    DiscardFrom(2, kFive);
    ASSERT_EQ(t_->ClaimOptions(3) & CLAIM_WIN, CLAIM_WIN) << c.name;
    if (c.otherPassed) t_->Pass(3);
    if (c.hold) t_->m_dwStatus |= STATUS_HOLD;
    seams_.clock.now = 1000 + c.after;
    EXPECT_EQ(t_->IsOtherWinPending(table_test::Win(1, 2, kFive, c.request)), c.waits) << c.name;
    EXPECT_EQ(t_->WaitOpe(3), c.otherWait) << c.name;
    EXPECT_EQ(t_->Passed(3), c.otherPassedAfter) << c.name;
  }
}

// Chair 2 discards a 5 of dots, chair 3 makes a kong of it, chair 1 asks to rob the kong.
class RobbingADiscardKong : public Robbing {
 protected:
  void Deal(int rule) {
    Make(rule);
    t_->Hold(1, WaitsOnFiveDots(0));
    t_->Hold(3, {Suit(2, 5, 1), Suit(2, 5, 2), Suit(2, 5, 3)});
    DiscardFrom(2, kFive);
    t_->RequestKong(table_test::Action(3, 2, kFive, Suit(2, 5, 1), Suit(2, 5, 2), Suit(2, 5, 3), KONG_ON_DISCARD));
  }
};

TEST_F(RobbingADiscardKong, BecomesAnOrdinaryWinOnTheDiscard) {
  Deal(kDornaRule);  // such kongs may not be robbed here
  WinBody win = table_test::Win(1, 2, kFive, REQ_ROB_KONG, KONG_ON_DISCARD);
  // A caller that knows only the mahjong table (as a server does) meets the conversion.
  CMahjongTable& table = *t_;
  EXPECT_NE(table.CheckWinRequest(win), 0);
  EXPECT_EQ(win.nRequest, REQ_DISCARD);
  ASSERT_GT(table.ResolveWin(win), 0);
  EXPECT_EQ(t_->m_win.nFirstWinner, 1);
  EXPECT_EQ(t_->m_win.nLosingChair, 2);  // the discarder pays, not the kong's maker
  EXPECT_EQ(t_->m_winResults[1].nFlags & (REQ_DISCARD | REQ_ROB_KONG), REQ_DISCARD);
}

TEST_F(RobbingADiscardKong, RequestKeptWhenNotJudgedAsADiscardWin) {
  struct Case {
    const char* name;
    int rule, chair;
  } cases[] = {
      {"the chair cannot win", kDornaRule, 0},
      // Where such kongs may be robbed, this request is not the way to it.
      {"robbing allowed", kDornaRule | RULE_ROB_EXPOSED_KONG, 1},
  };
  for (const Case& c : cases) {
    Deal(c.rule);
    WinBody win = table_test::Win(c.chair, 2, kFive, REQ_ROB_KONG, KONG_ON_DISCARD);
    EXPECT_EQ(t_->CheckWinRequest(win), 0) << c.name;
    EXPECT_EQ(win.nRequest, REQ_ROB_KONG) << c.name;
  }
}

}  // namespace
}  // namespace rules_test
