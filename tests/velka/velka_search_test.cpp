// The win search's wild tiles, the best value over every face, and meld comparison.
#include <gtest/gtest.h>

#include <vector>

#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

using Velka = OpenRules<CVelkaRules>;

const int kJoker = Suit(2, 5);  // every 5 of dots is wild where the rule word has jokers

// The thirteen terminal and honour faces, one card each.
std::vector<int> Orphans() {
  std::vector<int> cards;
  for (int suit = 0; suit < 3; ++suit) {
    cards.push_back(Suit(suit, 1));
    cards.push_back(Suit(suit, 9));
  }
  for (int k = 0; k < 7; ++k) cards.push_back(Honour(k));
  return cards;
}

class VelkaSearch : public ::testing::Test {
 protected:
  void Make(int rule) {
    t_ = MakeRules<CVelkaRules>(seams_.Get(), rule, kVelkaHandTypes, 0);
    t_->OpenWall();
    t_->m_nBanker = 0;
    t_->m_discards[3].push_back(Suit(2, 9, 3));  // under way: no heavenly hand
    t_->m_nJokerID = kJoker;
  }
  // Chair 1 holds the cards, the last one drawn; the value of its best self-drawn reading.
  int SelfDrawn(int rule, const std::vector<int>& cards, WinResult* w) {
    Make(rule);
    t_->Hold(1, cards);
    ClearWinResult(w);
    return t_->FindBestWin(1, cards.back(), w, REQ_SELF_DRAWN);
  }
  Seams seams_;
  std::unique_ptr<Velka> t_;
};

TEST_F(VelkaSearch, ThirteenOrphansWithAJoker) {
  const std::vector<int> all = Orphans();
  std::vector<int> missingOne(all.begin() + 1, all.end());  // no 1 of characters
  // A joker for a missing face makes the hand type too (and not four concealed pungs, which
  // the reading without melds would otherwise pass).
  struct Case {
    const char* name;
    std::vector<int> cards;
    int value, orphansCell;
  } cases[] = {
      {"joker as the pair",
       [&] {
         auto c = all;
         c.insert(c.begin(), kJoker);
         return c;
       }(),
       4, 4},
      {"joker for a face",
       [&] {
         auto c = missingOne;
         c.push_back(kJoker);
         c.push_back(Honour(kEast, 1));
         return c;
       }(),
       4, 4},
      {"two pairs",
       [&] {
         auto c = missingOne;
         c.pop_back();
         c.push_back(kJoker);
         c.push_back(Honour(kEast, 1));
         c.push_back(Honour(kSouth, 1));
         return c;
       }(),
       0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.cards.size(), 14u) << c.name;
    WinResult w;
    EXPECT_EQ(SelfDrawn(kVelkaRule | RULE_JOKERS, c.cards, &w), c.value) << c.name;
    EXPECT_EQ(w.anValue[VC_ORPHANS], c.orphansCell) << c.name;
    EXPECT_EQ(t_->CanWin(1, c.cards.back(), &w, REQ_SELF_DRAWN), c.value ? WIN_FOUND : 0) << c.name;
    // Without the joker bit the 5 of dots is a plain tile and spoils the shape.
    EXPECT_EQ(SelfDrawn(kVelkaRule, c.cards, &w), 0) << c.name;
  }
}

TEST_F(VelkaSearch, HonourChowsCompletedByAJoker) {
  // 111 222 333 of bamboo, a pair of 9 characters, and three honour-chow tiles.
  const std::vector<int> rest = {Suit(1, 1), Suit(1, 1, 1), Suit(1, 1, 2), Suit(1, 2), Suit(1, 2, 1), Suit(1, 2, 2),
                                 Suit(1, 3), Suit(1, 3, 1), Suit(1, 3, 2), Suit(0, 9), Suit(0, 9, 1)};
  struct Case {
    const char* name;
    std::vector<int> honours;
    bool wins;
    std::vector<int> chow;  // the chow's slots in the best reading
  } cases[] = {
      {"east south joker", {Honour(kEast), Honour(kSouth), kJoker}, true, {31, 32, -25}},
      {"south north joker", {Honour(kSouth), kJoker, Honour(kNorth)}, true, {32, 34, -25}},
      {"red white joker", {kJoker, Honour(kRed), Honour(kWhite)}, true, {35, 37, -25}},
      {"east south west", {Honour(kEast), Honour(kSouth), Honour(kWest)}, true, {31, 32, 33}},
      {"east red joker", {Honour(kEast), Honour(kRed), kJoker}, false, {}},
  };
  const int rule = kVelkaRule | RULE_JOKERS | RULE_HONOUR_CHOW;
  for (const Case& c : cases) {
    std::vector<int> cards = rest;
    cards.insert(cards.end(), c.honours.begin(), c.honours.end());
    WinResult w;
    EXPECT_EQ(SelfDrawn(rule, cards, &w) > 0, c.wins) << c.name;
    EXPECT_EQ(t_->CanWin(1, cards.back(), &w, REQ_SELF_DRAWN), c.wins ? WIN_FOUND : 0) << c.name;
    if (c.wins) {
      ClearWinResult(&w);
      t_->FindBestWin(1, cards.back(), &w, REQ_SELF_DRAWN);
      bool found = false;
      for (int m = 0; m < w.nMeldCount; ++m) {
        const WinMeld& meld = w.melds[m];
        found |= meld.nKind == MELD_CHOW && std::vector<int>(meld.anSlot, meld.anSlot + 3) == c.chow;
      }
      EXPECT_TRUE(found) << c.name;
    }
    // No honour chows without their bit.
    EXPECT_EQ(SelfDrawn(kVelkaRule | RULE_JOKERS, cards, &w), 0) << c.name;
  }
}

TEST_F(VelkaSearch, LoneTilesWithoutJokers) {
  // Without wild tiles a tile with no neighbour and no twin ends the question early; the
  // drawn tile counts as held, and honour chows take lone honours. The full search agrees.
  const std::vector<int> bamboo = {Suit(1, 1),    Suit(1, 1, 1), Suit(1, 1, 2), Suit(1, 2),   Suit(1, 2, 1),
                                   Suit(1, 2, 2), Suit(1, 3),    Suit(1, 3, 1), Suit(1, 3, 2)};
  struct Case {
    const char* name;
    int rule;
    std::vector<int> rest;  // after the bamboo; the last card is the one drawn
    bool wins;
  } cases[] = {
      {"drawn tile pairs a lone one",
       kVelkaRule,
       {Suit(0, 4), Suit(0, 5), Suit(0, 6), Suit(2, 5), Suit(2, 5, 1)},
       true},
      {"drawn tile fills a gap", kVelkaRule, {Suit(0, 4), Suit(0, 6), Suit(2, 9), Suit(2, 9, 1), Suit(0, 5)}, true},
      {"lone tiles a rank apart", kVelkaRule, {Suit(0, 4), Suit(0, 5), Suit(0, 6), Suit(2, 7), Suit(2, 9)}, false},
      {"lone honours", kVelkaRule, {Suit(0, 9), Suit(0, 9, 1), Honour(kEast), Honour(kSouth), Honour(kWest)}, false},
      {"lone honours in an honour chow",
       kVelkaRule | RULE_HONOUR_CHOW,
       {Suit(0, 9), Suit(0, 9, 1), Honour(kEast), Honour(kSouth), Honour(kWest)},
       true},
  };
  for (const Case& c : cases) {
    std::vector<int> cards = bamboo;
    cards.insert(cards.end(), c.rest.begin(), c.rest.end());
    WinResult w;
    EXPECT_EQ(SelfDrawn(c.rule, cards, &w) > 0, c.wins) << c.name;
    ClearWinResult(&w);
    EXPECT_EQ(t_->CanWin(1, cards.back(), &w, REQ_SELF_DRAWN), c.wins ? WIN_FOUND : 0) << c.name;
  }
}

// Six pairs and a lone 9 of dots, waiting on the second 9 of dots.
std::vector<int> SevenPairsWait() {
  return {Suit(0, 1),    Suit(0, 1, 1), Suit(0, 4),    Suit(0, 4, 1), Suit(0, 7),    Suit(0, 7, 1), Suit(1, 2),
          Suit(1, 2, 1), Suit(1, 5),    Suit(1, 5, 1), Suit(1, 8),    Suit(1, 8, 1), Suit(2, 9)};
}

TEST_F(VelkaSearch, WinsOnADiscardUnderTheNoDiscardWinBit) {
  // Seven pairs and the standard reading obey the bit; thirteen orphans has no such exit.
  struct Case {
    const char* name;
    std::vector<int> hand;
    int tile;
    bool winsUnderTheBit;
  } cases[] = {
      {"seven pairs", SevenPairsWait(), Suit(2, 9, 1), false},
      {"thirteen orphans", Orphans(), Honour(kEast, 1), true},
      {"standard",
       {Suit(0, 1), Suit(0, 2), Suit(0, 3), Suit(0, 4), Suit(0, 5), Suit(0, 6), Suit(1, 7), Suit(1, 8), Suit(1, 9),
        Suit(2, 2), Suit(2, 2, 1), Suit(2, 3), Suit(2, 4)},
       Suit(2, 5),
       false},
  };
  for (const Case& c : cases) {
    for (int rule : {kVelkaRule, kVelkaRule & ~RULE_NO_DISCARD_WIN}) {
      const bool wins = rule != kVelkaRule || c.winsUnderTheBit;
      Make(rule);
      t_->Hold(1, c.hand);
      ASSERT_EQ(t_->DiscardAndOpenClaims(2, c.tile), 4) << c.name;
      WinResult w;
      ClearWinResult(&w);
      EXPECT_EQ(t_->CanWin(1, c.tile, &w, REQ_DISCARD), wins ? WIN_FOUND : 0) << c.name << rule;
      WinBody win = table_test::Win(1, 2, c.tile, REQ_DISCARD);
      EXPECT_EQ(t_->CheckWinRequest(win) != 0, wins) << c.name << rule;
      ClearWinResult(&w);
      EXPECT_EQ(t_->FindBestWin(1, c.tile, &w, REQ_DISCARD) > 0, wins) << c.name << rule;
    }
  }
}

TEST_F(VelkaSearch, SevenPairsWithAJoker) {
  // The joker drawn pairs the lone 9 of dots.
  std::vector<int> cards = SevenPairsWait();
  cards.push_back(kJoker);
  WinResult w;
  EXPECT_EQ(SelfDrawn(kVelkaRule | RULE_JOKERS, cards, &w), 2);
  EXPECT_EQ(w.anValue[VC_SEVEN_PAIRS], 2);
  EXPECT_EQ(t_->CanWin(1, kJoker, &w, REQ_SELF_DRAWN), WIN_FOUND);
  // Without the joker bit the 5 of dots is a plain lone tile.
  EXPECT_EQ(SelfDrawn(kVelkaRule, cards, &w), 0);
}

TEST_F(VelkaSearch, BestValueOverEveryFace) {
  Make(kVelkaRule);
  // Thirteen orphans waiting on any of its faces: worth 4 on a discard.
  const std::vector<int> orphans = Orphans();
  t_->Hold(1, orphans);
  WinResult out;
  ClearWinResult(&out);
  EXPECT_EQ(t_->FindBestWinAnyTile(1, &out), 4);
  EXPECT_EQ(out.anValue[VC_ORPHANS], 4);
  EXPECT_EQ(out.nFlags & REQ_DISCARD, REQ_DISCARD);
  // A standard hand ready on two faces: this rule word takes no standard win on a discard,
  // so no face is worth anything and the result is left as it was.
  const std::vector<int> ready = {Suit(0, 1), Suit(0, 2), Suit(0, 3), Suit(0, 4),    Suit(0, 5), Suit(0, 6), Suit(1, 7),
                                  Suit(1, 8), Suit(1, 9), Suit(2, 2), Suit(2, 2, 1), Suit(2, 3), Suit(2, 4)};
  t_->Hold(2, ready);
  ClearWinResult(&out);
  out.anValue[VC_CHICKEN] = 77;
  EXPECT_EQ(t_->FindBestWinAnyTile(2, &out), 0);
  EXPECT_EQ(out.anValue[VC_CHICKEN], 77);
  // Where the rule word allows it, the same hand wins on either face.
  Make(kVelkaRule & ~RULE_NO_DISCARD_WIN);
  t_->Hold(2, ready);
  EXPECT_EQ(t_->FindBestWinAnyTile(2, &out), 1);
  EXPECT_EQ(out.anValue[VC_CHICKEN], 1);
}

TEST_F(VelkaSearch, MeldsEqual) {
  Make(kVelkaRule);
  const auto meld = [](int kind, int a, int b, int c) { return WinMeld{kind, {a, b, c, 0}, {0, 0}}; };
  struct Case {
    WinMeld a, b;
    int equal;
  } cases[] = {
      {meld(MELD_CHOW, 1, 2, 3), meld(MELD_CHOW, 3, 1, 2), 1},  // chows compare sorted
      {meld(MELD_CHOW, 1, 2, 3), meld(MELD_CHOW, 2, 3, 4), 0},
      {meld(MELD_CHOW, 31, 32, -25), meld(MELD_CHOW, -25, 31, 32), 1},
      {meld(MELD_PUNG, 5, 5, 5), meld(MELD_PUNG, 5, 0, 0), 1},  // the first face decides
      {meld(MELD_PUNG, 5, 5, 5), meld(MELD_PUNG, 6, 6, 6), 0},
      {meld(MELD_PUNG, 5, 5, 5), meld(MELD_PAIR, 5, 5, 0), 0},  // kinds differ
      {meld(MELD_PAIR, 7, 7, 0), meld(MELD_PAIR, 7, 7, 0), 1},
      {meld(MELD_QUAD, 7, 7, 7), meld(MELD_QUAD, 8, 8, 8), 0},
      {meld(MELD_CHOW, 5, 5, 5), meld(MELD_PUNG, 5, 5, 5), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t_->MeldsEqual(c.a, c.b), c.equal) << c.a.nKind << " " << c.a.anSlot[0];
    EXPECT_EQ(t_->MeldsEqual(c.b, c.a), c.equal) << c.a.nKind << " " << c.a.anSlot[0];
  }
}

}  // namespace
}  // namespace rules_test
