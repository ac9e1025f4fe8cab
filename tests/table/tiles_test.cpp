/*
 * Tests for tile encoding, count tables and joker handling. Cards 0..151 map to a suit, a rank and
 * a face index suit * 10 + rank (card 36 is suit 1 rank 1, so 11), and any other card maps to -10.
 * Count tables indexed by face are built from card lists and passed to ExtractJokers, which moves
 * joker faces into two pools that TakeJokers and TakeOneJoker spend. The hook tests swap suit and
 * rank functions through SetHandHooks, so the order of the steps inside each test matters, and
 * each of them ends by reinstalling DefaultHandHooks.
 */
#include "table/tiles.h"

#include <gtest/gtest.h>

#include "tests/table/hand_test_util.h"

using namespace handtest;

namespace {

constexpr int kJ = RULE_JOKERS;

TEST(TileEncoding, SuitRankAndIndexOfCards) {
  struct Case {
    int card, suit, rank, index;
  };
  // Ranks repeat within a suit (card 9 is rank 1 again). Honours are suit 3 from card 108, and
  // flowers are suit 4 with ranks up to 16. Anything outside 0..151 gets suit -1 and rank 0, which
  // gives index -1 * 10 + 0 = -10.
  const Case cases[] = {
      {0, 0, 1, 1},     {8, 0, 9, 9},     {9, 0, 1, 1},      {35, 0, 9, 9},        {36, 1, 1, 11},   {71, 1, 9, 19},
      {72, 2, 1, 21},   {107, 2, 9, 29},  {108, 3, 1, 31},   {112, 3, 5, 35},      {135, 3, 7, 37},  {136, 4, 1, 41},
      {151, 4, 16, 56}, {-1, -1, 0, -10}, {152, -1, 0, -10}, {100000, -1, 0, -10}, {-7, -1, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    EXPECT_EQ(SuitOfCard(c.card, 0), c.suit);
    EXPECT_EQ(RankOfCard(c.card, 0), c.rank);
    EXPECT_EQ(CardToIndex(c.card, 0), c.index);
  }
}

TEST(TileEncoding, IndexToCardFindsTheFirstCopy) {
  EXPECT_EQ(IndexToCard(1, 0), 0);
  // Finds the lowest card with that face; rank 7 of the honours starts at 108 + 6 = 114.
  EXPECT_EQ(IndexToCard(37, 0), 114);
  EXPECT_EQ(IndexToCard(21, 0), 72);
  EXPECT_EQ(IndexToCard(56, 0), 151);
  // Rank-0 faces, faces in the gaps between suits and faces past 56 have no card.
  for (int none : {0, 10, 20, 30, 38, 40, 57, 63, 1000}) EXPECT_EQ(IndexToCard(none, 0), -1);
}

TEST(TileEncoding, MakeIndexAndSameFace) {
  EXPECT_EQ(MakeIndex(2, 5), 25);
  // A negative suit or a zero rank gives 0 here, not -10.
  EXPECT_EQ(MakeIndex(-1, 5), 0);
  EXPECT_EQ(MakeIndex(1, 0), 0);
  EXPECT_EQ(SameFace(0, 9, 0), 1);
  // Cards 0 and 9 both have face 1; card 36 has face 11.
  EXPECT_EQ(SameFace(0, 36, 0), 0);
}

TEST(CountTables, CountsListEntriesAndSkipsCardsWithoutFace) {
  int table[kCountTableSize] = {};
  table[5] = 1;  // not cleared first
  const int cards[] = {0, 9, -1, 4, 152, -5, 135, 151, 99999};
  // Counts are added to the table, and the return is the number of cards with a face: 0, 9, 4, 135
  // and 151 make 5. So table[5] ends at 1 + 1.
  EXPECT_EQ(CountTableFromCards(cards, 9, table, 0), 5);
  EXPECT_EQ(table[1], 2);
  EXPECT_EQ(table[5], 2);
  EXPECT_EQ(table[37], 1);
  EXPECT_EQ(table[56], 1);
  const int none[] = {-1, -1, -1};
  int empty[kCountTableSize] = {};
  EXPECT_EQ(CountTableFromCards(none, 3, empty, 0), 0);
  EXPECT_EQ(SumCounts(empty), 0);
}

TEST(CountTables, PickCardsInListOrderUpToTheMaximum) {
  const int cards[] = {-1, 18, 0, 27, 9, 1};
  int out[4] = {-1, -1, -1, -1};
  // The third argument is a card: card 9 has face 1, as do 18, 0 and 27. A maximum of 2 keeps the
  // first two in list order, skips the -1 and leaves out[2] alone.
  EXPECT_EQ(PickCardsOfFace(cards, 6, 9, out, 2, 0), 2);
  EXPECT_EQ(out[0], 18);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], -1);
  // Index 2 matches only card 1, which overwrites out[0].
  EXPECT_EQ(PickCardsOfIndex(cards, 6, 2, out, 4, 0), 1);
  EXPECT_EQ(out[0], 1);
  int slots[4] = {1, 2, 3, 4};
  // No length is passed; the test checks that all four slots become -1.
  ClearTileSlots(slots);
  for (int s : slots) EXPECT_EQ(s, -1);
}

TEST(DefaultHooks, FlowerHonourWindDragon) {
  EXPECT_EQ(IsFlowerIndex(40), 1);
  EXPECT_EQ(IsFlowerIndex(63), 1);
  EXPECT_EQ(IsFlowerIndex(39), 0);
  // Wind and dragon checks return the index itself on a match, not 1.
  EXPECT_EQ(IsWindIndex(33), 33);
  EXPECT_EQ(IsWindIndex(35), 0);
  EXPECT_EQ(IsDragonIndex(37), 37);
  EXPECT_EQ(IsDragonIndex(38), 0);
  EXPECT_NE(IsHonourIndex(31), 0);
  EXPECT_EQ(IsHonourIndex(30), 0);
  // Only ranks 2, 5 and 8 of a number suit count: 15 is the 5 of suit 1, 35 is an honour and 3 has
  // rank 3.
  EXPECT_EQ(IsTwoFiveEight(15), 1);
  EXPECT_EQ(IsTwoFiveEight(35), 0);
  EXPECT_EQ(IsTwoFiveEight(3), 0);
}

TEST(Jokers, IsJokerIndexNeedsTheRuleAndJokerOne) {
  EXPECT_EQ(IsJokerIndex(5, 4, -1, kJ), 1);    // card 4 is the 5 of characters
  EXPECT_EQ(IsJokerIndex(5, 4, -1, 0), 0);     // jokers off
  // Joker 2 has face 5 but cannot match while joker 1 is absent.
  EXPECT_EQ(IsJokerIndex(5, -1, 4, kJ), 0);    // joker 1 absent
  EXPECT_EQ(IsJokerIndex(37, 4, 135, kJ), 1);  // joker 2's face
  EXPECT_EQ(IsJokerIndex(0, -1, -1, kJ), 0);
  EXPECT_EQ(IsJokerIndex(0, 500, -1, kJ), 0);  // joker without a face never matches 0
  EXPECT_EQ(IsJokerCard(-1, 4, -1, kJ), 0);
  // Card 13 has rank 13 % 9 + 1 = 5, joker 1's face.
  EXPECT_EQ(IsJokerCard(13, 4, -1, kJ), 1);
  EXPECT_EQ(IsJokerCard(200, 4, -1, kJ), 0);
}

TEST(Jokers, CountJokersAndIndices) {
  Counts t = Table("555m 77z");
  int extra = 0;
  // Joker 1 (card 4, face 5) and joker 2 (card 135, face 37): the three fives are returned, and
  // the two 37s go to *extra.
  EXPECT_EQ(CountJokers(t.data(), 4, 135, kJ, &extra), 3);
  EXPECT_EQ(extra, 2);
  extra = 0;
  EXPECT_EQ(CountJokers(t.data(), 4, 135, 0, &extra), 0);
  EXPECT_EQ(CountJokers(t.data(), -1, 135, kJ, &extra), 0);
  EXPECT_EQ(extra, 0);
  int i1 = 99, i2 = 99;
  // The rule is 0 here, yet the index is still written. Only joker 2 is present, so only i2 gets
  // 21 and the return is 1.
  EXPECT_EQ(GetJokerIndices(-1, 72, 0, &i1, &i2), 1);
  EXPECT_EQ(i1, 99);
  EXPECT_EQ(i2, 21);
  EXPECT_EQ(GetJokerIndices(-1, -1, 0, &i1, &i2), 0);
}

TEST(Flowers, FlowerCardsAndCounts) {
  EXPECT_NE(IsFlowerCard(140, -1, -1, 0), 0);
  EXPECT_EQ(IsFlowerCard(135, -1, -1, 0), 0);
  EXPECT_EQ(IsFlowerCard(-1, -1, -1, 0), 0);
  Counts t = Table("123m");
  t[41] = 2;
  t[56] = 1;
  // Only flower faces count: 2 + 1 = 3, and the suited tiles add nothing.
  EXPECT_EQ(CountFlowers(t.data(), -1, -1, 0), 3);
}

TEST(Substitute, WhiteDragonIsTheSubstituteWhateverTheRule) {
  EXPECT_EQ(JokerSubstituteIndexOf(4, -1, 0), 37);
  // Cards 114 and 135 both have face 37 and return it whatever the rule; card 113 has face 36.
  EXPECT_EQ(IsJokerSubstituteCard(114, 4, -1, 0), 37);
  EXPECT_EQ(IsJokerSubstituteCard(135, -1, -1, 0xFFFF), 37);
  EXPECT_EQ(IsJokerSubstituteCard(113, 4, -1, 0), 0);
  EXPECT_EQ(IsJokerSubstituteIndex(36, 4, -1, 0), 0);
}

TEST(ExtractJokers, WithoutJokersOnlyAddsTheTile) {
  Counts t = Table("55m");
  int tileIndex = -1, pool2 = -1;
  // Rule 0 means no jokers. The tile (card 4, face 5) is added, so t[5] goes from 2 to 3, and pool
  // 2 is set to 0.
  EXPECT_EQ(ExtractJokers(t.data(), 4, 4, -1, &tileIndex, 0, 0, &pool2), 0);
  EXPECT_EQ(tileIndex, 5);
  EXPECT_EQ(pool2, 0);
  EXPECT_EQ(t[5], 3);
  // A tile of -1 sets tileIndex to 0 and adds nothing.
  EXPECT_EQ(ExtractJokers(t.data(), -1, 4, -1, &tileIndex, 0, 0, &pool2), 0);
  EXPECT_EQ(tileIndex, 0);
  EXPECT_EQ(SumCounts(t.data()), 3);
}

TEST(ExtractJokers, MovesJokerFacesIntoPools) {
  Counts t = Table("55m 11p 23s");
  int tileIndex = 0, pool2 = 0;
  // Joker 1 = 5 of characters, joker 2 = 1 of dots; the tile is a third 5.
  EXPECT_EQ(ExtractJokers(t.data(), 13, 4, 72, &tileIndex, kJ, 0, &pool2), 3);
  // The three fives (two in the table plus the tile) form pool 1, the return value. The two 1s of
  // dots go to pool 2, leaving only the 2 and 3 of bamboo.
  EXPECT_EQ(pool2, 2);
  EXPECT_EQ(t[5], 0);
  EXPECT_EQ(t[21], 0);
  EXPECT_EQ(SumCounts(t.data()), 2);
}

TEST(ExtractJokers, KeepFlagKeepsJokersOnlyAsThemselves) {
  Counts t = Table("55m");
  int tileIndex = 0, pool2 = 0;
  EXPECT_EQ(ExtractJokers(t.data(), -1, 4, -1, &tileIndex, kJ | RULE_JOKER_AS_ITSELF, 1, &pool2), 0);
  EXPECT_EQ(t[5], 2);
  // Without RULE_JOKER_AS_ITSELF the keep argument alone does not keep them: both fives are
  // extracted.
  EXPECT_EQ(ExtractJokers(t.data(), -1, 4, -1, &tileIndex, kJ, 1, &pool2), 2);
  EXPECT_EQ(t[5], 0);
}

TEST(ExtractJokers, SameFaceJokersFillPoolOneOnly) {
  Counts t = Table("555m");
  int tileIndex = 0, pool2 = 9;
  EXPECT_EQ(ExtractJokers(t.data(), -1, 4, 13, &tileIndex, kJ, 0, &pool2), 3);
  // Joker 2 (card 13) has joker 1's face, so every five goes to pool 1 and pool 2 is reset from 9
  // to 0.
  EXPECT_EQ(pool2, 0);
}

TEST(ExtractJokers, SubstituteTilesTakeJokerOnesPlace) {
  Counts t = Table("55m 77z");
  int tileIndex = 0, pool2 = 0;
  EXPECT_EQ(ExtractJokers(t.data(), -1, 4, -1, &tileIndex, kJ | RULE_JOKER_SUBSTITUTE, 0, &pool2), 2);
  EXPECT_EQ(t[5], 2);  // the two white dragons now stand for the 5
  // The call returns 2 and leaves face 5 at 2 with face 37 emptied, so the substitute counts end
  // up on joker 1's face.
  EXPECT_EQ(t[37], 0);
}

TEST(JokerPools, SpendingOrder) {
  struct Case {
    int p1, p2, n, taken, left1, left2;
  };
  // Pools are first saved into s1 and s2. Then up to n are taken from the smaller pool (pool 1 on
  // a tie), then from the other. Worked: pools 2 and 1 with n 2 take the 1 from pool 2, then 1
  // from pool 1, leaving 1 and 0. A zero or negative n takes nothing.
  const Case cases[] = {
      {2, 1, 2, 2, 1, 0},  // smaller pool first, then the other
      {2, 1, 5, 3, 0, 0},  // stops when both are empty
      {1, 1, 1, 1, 0, 1},  // tie: pool 1
      {0, 3, 2, 2, 0, 1}, {3, 3, 0, 0, 3, 3}, {3, 3, -2, 0, 3, 3},
  };
  for (const Case& c : cases) {
    int p1 = c.p1, p2 = c.p2, s1 = -1, s2 = -1;
    EXPECT_EQ(TakeJokers(&s1, &s2, &p1, &p2, c.n), c.taken);
    EXPECT_EQ(s1, c.p1);
    EXPECT_EQ(s2, c.p2);
    EXPECT_EQ(p1, c.left1);
    EXPECT_EQ(p2, c.left2);
  }
}

TEST(JokerPools, TakeOneJokerNamesThePoolFace) {
  int p1 = 2, p2 = 1;
  // Each call takes from the smaller non-empty pool and names its face: first pool 2 (21), then
  // pool 1 twice (5), then 0 once both are empty.
  EXPECT_EQ(TakeOneJoker(&p1, &p2, 5, 21), 21);
  EXPECT_EQ(TakeOneJoker(&p1, &p2, 5, 21), 5);
  EXPECT_EQ(TakeOneJoker(&p1, &p2, 5, 21), 5);
  EXPECT_EQ(TakeOneJoker(&p1, &p2, 5, 21), 0);
  EXPECT_EQ(SumPools(2, 3), 5);
  // A negative pool makes the sum 0 instead of 2.
  EXPECT_EQ(SumPools(-1, 3), 0);
  int a = 0, b = 0;
  EXPECT_EQ(SavePools(4, 7, &a, &b), 1);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 7);
}

// Moves suit 0 to suit 2, so card 0 indexes as 21.
int ShiftedSuit(int card, int rule) { return SuitOfCard(card, rule) == 0 ? 2 : SuitOfCard(card, rule); }
int NoHonours(int, int, int, int) { return 0; }

TEST(RuleHooks, ReplacedHooksAreUsedAndDefaultsComeBack) {
  HooksGuard guard;
  HandHooks hooks = DefaultHandHooks();
  hooks.suit = ShiftedSuit;
  hooks.isHonour = NoHonours;
  hooks.jokerSubstitute = nullptr;  // keeps the default
  const HandHooks old = SetHandHooks(hooks);
  // SetHandHooks returns the hooks that were installed before, here the defaults.
  EXPECT_EQ(old.suit, &SuitOfCard);
  EXPECT_EQ(CardToIndex(0, 0), 21);
  // IndexToCard goes through the hooks: with suit 0 shifted away, no card has face 1.
  EXPECT_EQ(IndexToCard(1, 0), -1);
  // A null hook is replaced by the default when the set is installed.
  EXPECT_EQ(CurrentHandHooks().jokerSubstitute, &GetJokerSubstituteIndex);
  SetHandHooks(DefaultHandHooks());
  EXPECT_EQ(CardToIndex(0, 0), 1);
}

// A pure pair that moves characters to bamboo; declared pure, its faces come from the table.
int PureBambooSuit(int card, int rule) { return SuitOfCard(card, rule) == 0 ? 1 : SuitOfCard(card, rule); }
int PureRank(int card, int rule) { return RankOfCard(card, rule); }

TEST(RuleHooks, DeclaredPureHooksAnswerLikeTheHooksAndFollowEveryChange) {
  HooksGuard guard;
  HandHooks hooks = DefaultHandHooks();
  hooks.suit = PureBambooSuit;
  hooks.rank = PureRank;
  SetHandHooks(hooks);
  // Card 0 is suit 1 rank 1 under the hook, so 11.
  EXPECT_EQ(CardToIndex(0, 0), 11);                // asked before the pair is declared
  DeclarePureFaceHooks(PureBambooSuit, PureRank);  // rebuilds for the installed pair
  struct Case {
    int card, index, face;
    bool named;
  };
  // Cards without a face give index -10 but face 0. Card 40 is suit 1 rank 40 % 9 + 1 = 5, so 15.
  // An id equal to kFaceCacheIds is treated like card 155.
  const Case cases[] = {{0, 11, 11, true},    {40, 15, 15, true},  {151, 56, 56, true},
                        {155, -10, 0, false}, {-1, -10, 0, false}, {kFaceCacheIds, -10, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CardToIndex(c.card, 0), c.index) << c.card;
    EXPECT_EQ(FaceIndexOf(c.card, 0), c.face) << c.card;
    EXPECT_EQ(HasSuitAndRank(c.card, 0), c.named) << c.card;
  }
  hooks.suit = ShiftedSuit;  // not declared: asked, not read from the old table
  SetHandHooks(hooks);
  EXPECT_EQ(CardToIndex(0, 0), 21);
  EXPECT_TRUE(HasSuitAndRank(0, 0));
  // The live hook is asked, and it still gives card 155 no face.
  EXPECT_FALSE(HasSuitAndRank(155, 0));
  SetHandHooks(DefaultHandHooks());
  EXPECT_EQ(CardToIndex(0, 0), 1);
  // Under the defaults, too, a card without a face reads as face 0.
  EXPECT_EQ(FaceIndexOf(155, 0), 0);
  hooks.suit = PureBambooSuit;
  SetHandHooks(hooks);  // declared earlier: tabled again on installation
  // Card 1 is rank 2 of suit 1 under the pure pair, so 12.
  EXPECT_EQ(CardToIndex(1, 0), 12);
}

// Makes every face index far larger than the count table.
int HugeRank(int, int) { return 1000000; }

TEST(RuleHooks, HookIndexOutsideTheTableCountsAsNone) {
  HooksGuard guard;
  HandHooks hooks = DefaultHandHooks();
  hooks.rank = HugeRank;
  SetHandHooks(hooks);
  int table[kCountTableSize] = {};
  const int cards[] = {0, 1, 2};
  // Out-of-table indices count as no face, so nothing is counted.
  EXPECT_EQ(CountTableFromCards(cards, 3, table, 0), 0);
  int tileIndex = 7, pool2 = 0;
  // Even with jokers on and joker 1 being card 0, the out-of-table tile sets tileIndex to 0 and
  // adds nothing.
  ExtractJokers(table, 0, 0, -1, &tileIndex, kJ, 0, &pool2);
  EXPECT_EQ(tileIndex, 0);
  EXPECT_EQ(SumCounts(table), 0);
}

}  // namespace
