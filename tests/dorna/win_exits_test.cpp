// CanWin's quick answers: whenever the first exits rule a hand out, none of the shape tests
// finds a win, and CanWin, which asks the standard reading without the search where there
// are no wild tiles, agrees with the shape tests and the full search on every face, claimed
// or drawn. The claim options on a discard agree with the single tests they are made of,
// and leave the result they are given alone unless they report a win. Hands near a win of
// each shape are dealt from a table of seeds, with random hands beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "dorna/rules/dorna_rules.h"
#include "tests/velka/rules_fixture.h"

namespace rules_test {
namespace {

// One card id per face: 0-26 the suits, 27-33 the honours.
int CardOfFace(int f) { return f < 27 ? Suit(f / 9, f % 9 + 1) : Honour(f - 27); }

// Thirteen or fourteen cards by a kind of hand, at most four of a face.
class Dealer {
 public:
  explicit Dealer(unsigned seed) : random_(seed) {}

  std::vector<int> Hand(int kind) {
    std::fill(std::begin(held_), std::end(held_), 0);
    cards_.clear();
    switch (kind) {
      case 0:
        while (cards_.size() < 13) Add(Pick(34));
        break;
      case 1:
        Melds();
        break;
      case 2:
        for (int k = 0; k < 7; ++k) Add(Pick(34), 2);
        break;
      case 3:
        for (int f : {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33}) Add(f);
        Add(Pick(7) + 27);
        break;
      default: {
        const int suit = Pick(3) * 9;
        Add(suit, 3);
        for (int r = 1; r < 8; ++r) Add(suit + r);
        Add(suit + 8, 3);
        Add(Pick(34));
      }
    }
    // One card out of the complete shapes: a hand that waits, or close to it.
    if (cards_.size() > 13) cards_.erase(cards_.begin() + Pick(static_cast<int>(cards_.size())));
    return cards_;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  void Add(int face, int n = 1) {
    for (int k = 0; k < n && held_[face] < 4; ++k) {
      const int card = CardOfFace(face);
      cards_.push_back(face < 27 ? card + 9 * held_[face] : card + 7 * held_[face]);
      ++held_[face];
    }
  }
  // Four melds (pungs, chows, honour chows where they are played) and a pair.
  void Melds() {
    static const int kHonourChows[5][3] = {{27, 28, 29}, {27, 28, 30}, {28, 29, 30}, {27, 29, 30}, {31, 32, 33}};
    for (int m = 0; m < 4; ++m) {
      const int face = Pick(34);
      if (face < 27 && face % 9 < 7 && Pick(2)) {
        for (int r = 0; r < 3; ++r) Add(face + r);
      } else if (face >= 27 && Pick(2)) {
        for (int f : kHonourChows[Pick(5)]) Add(f);
      } else {
        Add(face, 3);
      }
    }
    Add(Pick(34), 2);
  }

  std::mt19937 random_;
  int held_[34] = {};
  std::vector<int> cards_;
};

template <class Rules>
int FullTests(OpenRules<Rules>& t, const int* counts, int tile, int firstShape, int request) {
  WinResult w;
  ClearWinResult(&w);
  const int first = firstShape == CVelkaRules::SHAPE_SEVEN_PAIRS ? t.IsSevenPairs(counts, tile, request, &w)
                                                                 : t.IsNineGates(counts, tile, 1, &w);
  if (first || t.IsThirteenOrphansShape(counts, tile, 1, &w)) return WIN_FOUND;
  return t.RunSearch(counts, tile, request, 1, &w, 1) ? WIN_FOUND : 0;
}

// A copy of the face that the hand does not hold, -1 when it holds all four.
int FreeCopy(const std::vector<int>& hand, int face) {
  for (int copy = 0; copy < 4; ++copy) {
    const int card = CardOfFace(face) + (face < 27 ? 9 : 7) * copy;
    if (std::find(hand.begin(), hand.end(), card) == hand.end()) return card;
  }
  return -1;
}

// Chair 1 draws the card, CanWin takes it off the counts again, and the card goes back.
template <class Rules>
void CheckDrawn(OpenRules<Rules>& t, int card, int firstShape, int* wins) {
  t.Hold(1, {card});
  int lowered[kCountSlots];
  ASSERT_TRUE(t.PrepareCounts(1, card, REQ_SELF_DRAWN, lowered));
  const int full = FullTests(t, lowered, card, firstShape, REQ_SELF_DRAWN);
  WinResult w;
  ClearWinResult(&w);
  EXPECT_EQ(t.CanWin(1, card, &w, REQ_SELF_DRAWN) != 0, full != 0) << "drawn " << card;
  *wins += full != 0;
  t.RemoveFromCounts(1, card);
  t.SetCardState(card, CARD_IN_WALL);
  t.SetCardOwner(card, -1);
}

// Thirty dealt hands held by chair 1 of a fresh table each: visit(table, hand, index).
template <class Rules, class Visit>
void ForEachDealtHand(int rule, int handTypes, unsigned seed, Visit visit) {
  Seams seams;
  Dealer dealer(seed);
  for (int h = 0; h < 30; ++h) {
    auto t = MakeRules<Rules>(seams.Get(), rule, handTypes, kDornaSecondMask);
    t->OpenWall();
    if (rule & RULE_JOKERS) t->m_nJokerID = Suit(2, 5);
    const std::vector<int> hand = dealer.Hand(h % 5);
    t->Hold(1, hand);
    visit(t, hand, h);
  }
}

template <class Rules>
void CheckQuickAnswers(int rule, int handTypes, int firstShape, unsigned seed, int* ruledOut, int* wins) {
  ForEachDealtHand<Rules>(rule, handTypes, seed, [&](auto& t, const std::vector<int>& hand, int h) {
    for (int face = 0; face < 34; ++face) {
      const int tile = CardOfFace(face);
      int counts[kCountSlots];
      ASSERT_TRUE(t->PrepareCounts(1, tile, REQ_ROB_KONG, counts));
      const int full = FullTests(*t, counts, tile, firstShape, REQ_ROB_KONG);
      const bool quick = t->RulesOutWin(counts, tile, firstShape);
      WinResult w;
      ClearWinResult(&w);
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " hand " << h << " face " << face);
      EXPECT_FALSE(quick && full) << "a win ruled out";
      EXPECT_EQ(t->CanWin(1, tile, &w, REQ_ROB_KONG) != 0, full != 0);
      *ruledOut += quick;
      *wins += full != 0;
      const int drawn = FreeCopy(hand, face);
      if (drawn >= 0) CheckDrawn(*t, drawn, firstShape, wins);
    }
  });
}

// Each option asked alone, the win test on a cleared result.
template <class Rules>
int OptionsOneByOne(OpenRules<Rules>& t, int chair, int tile, int rule) {
  int options = t.CanPungTile(chair, tile) | t.CanKongTile(chair, tile, 1);
  if (!(rule & RULE_NO_CHOW)) options |= t.CanChowTile(chair, tile);
  WinResult w;
  ClearWinResult(&w);
  if (!(rule & RULE_NO_DISCARD_WIN) && t.DiscardMemory(chair, CardToIndex(tile, 0)) == 0 &&
      t.CanWinBasic(chair, tile, &w, REQ_DISCARD))
    options |= CLAIM_WIN;
  return options;
}

template <class Rules>
void CheckClaimOptions(int rule, int handTypes, unsigned seed, int* claims) {
  ForEachDealtHand<Rules>(rule, handTypes, seed, [&](auto& t, const std::vector<int>& hand, int h) {
    for (int face = 0; face < 34; ++face) {
      const int tile = FreeCopy(hand, face);
      if (tile < 0) continue;
      WinResult marked;
      std::memset(&marked, 0x5A, sizeof marked);
      WinResult given = marked;
      const int options = t->GetClaimOptions(1, tile, &given, 15);
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " hand " << h << " face " << face);
      EXPECT_EQ(options, OptionsOneByOne(*t, 1, tile, rule));
      if (!(options & CLAIM_WIN)) {
        EXPECT_EQ(std::memcmp(&given, &marked, sizeof given), 0);
      }
      *claims += options != 0;
    }
  });
}

struct Variant {
  const char* name;
  int rule;
  bool dorna;
  bool quickAnswers;  // without wild tiles the exits answer for most hands
};

TEST(WinExits, QuickAnswerNeverHidesAWin) {
  const Variant variants[] = {
      {"velka", kVelkaRule, false, true},
      {"velka with honour chows", kVelkaRule | RULE_HONOUR_CHOW, false, true},
      {"velka with jokers", kVelkaRule | RULE_JOKERS, false, false},
      {"dorna", kDornaRule, true, true},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    int ruledOut = 0, wins = 0;
    for (unsigned seed : {1u, 2u, 3u, 17u, 99u, 2026u}) {
      if (v.dorna)
        CheckQuickAnswers<CDornaRules>(v.rule, kDornaHandTypes, CVelkaRules::SHAPE_NINE_GATES, seed, &ruledOut, &wins);
      else
        CheckQuickAnswers<CVelkaRules>(v.rule, kVelkaHandTypes, CVelkaRules::SHAPE_SEVEN_PAIRS, seed, &ruledOut, &wins);
    }
    // The dealt hands reach wins of their own, and the exits do answer where they may.
    EXPECT_GT(wins, 50);
    if (v.quickAnswers) {
      EXPECT_GT(ruledOut, 1000);
    } else {
      EXPECT_EQ(ruledOut, 0);
    }
  }
}

TEST(ClaimOptions, AgreeWithTheSingleTestsAndLeaveTheResultAloneWithoutAWin) {
  const Variant variants[] = {
      {"velka", kVelkaRule, false, true},
      {"velka with chows and discard wins", kVelkaRule & ~(RULE_NO_CHOW | RULE_NO_DISCARD_WIN), false, true},
      {"velka with jokers", kVelkaRule | RULE_JOKERS, false, false},
      {"dorna", kDornaRule, true, true},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    int claims = 0;
    for (unsigned seed : {1u, 2u, 3u, 17u}) {
      if (v.dorna)
        CheckClaimOptions<CDornaRules>(v.rule, kDornaHandTypes, seed, &claims);
      else
        CheckClaimOptions<CVelkaRules>(v.rule, kVelkaHandTypes, seed, &claims);
    }
    EXPECT_GT(claims, 100);
  }
}

}  // namespace
}  // namespace rules_test
