#include "table/hand_claims.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "tests/table/hand_test_util.h"

using namespace handtest;

namespace {

constexpr int kJ = RULE_JOKERS;
constexpr int kJokerFive = 4;  // a card of the 5 of characters

TEST(Claims, PungAndExposedKongNeedTwoOrThreeHeld) {
  const Counts one = Table("5m"), two = Table("55m"), three = Table("555m");
  const int five = Card("5m");
  EXPECT_EQ(CanPung(one.data(), five, -1, -1, 0), 0);
  EXPECT_EQ(CanPung(two.data(), five, -1, -1, 0), CLAIM_PUNG);
  EXPECT_EQ(CanExposedKong(two.data(), five, -1, -1, 0), 0);
  EXPECT_EQ(CanExposedKong(three.data(), five, -1, -1, 0), CLAIM_KONG);
  // A joker tile is claimed only as itself.
  EXPECT_EQ(CanPung(two.data(), five, kJokerFive, -1, kJ), 0);
  EXPECT_EQ(CanPung(two.data(), five, kJokerFive, -1, kJ | RULE_JOKER_AS_ITSELF), CLAIM_PUNG);
  EXPECT_EQ(CanExposedKong(three.data(), five, kJokerFive, -1, kJ), 0);
  // Tiles without a face claim nothing.
  EXPECT_EQ(CanPung(two.data(), -1, -1, -1, 0), 0);
  EXPECT_EQ(CanPung(two.data(), 152, -1, -1, 0), 0);
}

TEST(Claims, ChowCases) {
  struct Case {
    const char* held;
    const char* tile;
    int rule;
    int expected;
  };
  const Case cases[] = {
      {"78m", "9m", 0, CLAIM_CHOW},
      {"8m", "9m", 0, 0},
      {"9m", "1s", 0, 0},  // no chow across suits: 9m, 1s are not neighbours
      {"89m", "1s", 0, 0},
      {"13m", "2m", 0, CLAIM_CHOW},
      {"46p", "5p", RULE_NO_CHOW, 0},
      {"14z", "3z", RULE_HONOUR_CHOW, CLAIM_CHOW},
      {"14z", "3z", 0, 0},
      {"6z", "5z", RULE_HONOUR_CHOW, 0},
      {"67z", "5z", RULE_HONOUR_CHOW, CLAIM_CHOW},
      {"46p", "5p", RULE_HONOUR_CHOW | RULE_JOKER_SUBSTITUTE | kJ, 0},
      {"46p", "5p", RULE_JOKER_AS_ITSELF, 0},   // as-itself without jokers
      {"46p", "5p", RULE_JOKER_SUBSTITUTE, 0},  // substitute without jokers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " + " + c.tile);
    EXPECT_EQ(CanChow(Table(c.held).data(), Card(c.tile), -1, -1, c.rule), c.expected);
  }
}

TEST(Claims, ChowWithJokers) {
  // Jokers leave the table: 4-6 with the 5 as joker face cannot use it.
  EXPECT_EQ(CanChow(Table("46m").data(), Card("3m"), kJokerFive, -1, kJ), 0);
  EXPECT_EQ(CanChow(Table("46m").data(), Card("5m"), kJokerFive, -1, kJ), 0);
  EXPECT_EQ(CanChow(Table("46m").data(), Card("5m"), kJokerFive, -1, kJ | RULE_JOKER_AS_ITSELF), CLAIM_CHOW);
  // Substitute mode: a white dragon stands for the joker's face (5m).
  EXPECT_EQ(CanChow(Table("46m").data(), Card("7z"), kJokerFive, -1, kJ | RULE_JOKER_SUBSTITUTE), CLAIM_CHOW);
}

TEST(Claims, ConcealedKongTakesTheLowestQuadAndSkipsWildJokers) {
  int index = -1;
  EXPECT_EQ(FindConcealedKong(Table("2222p 1111s").data(), -1, -1, -1, 0, &index), CLAIM_KONG);
  EXPECT_EQ(index, 11);
  EXPECT_EQ(FindConcealedKong(Table("222p").data(), -1, -1, -1, 0, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(FindConcealedKong(Table("5555m").data(), -1, kJokerFive, -1, kJ, &index), 0);
  EXPECT_EQ(FindConcealedKong(Table("5555m").data(), -1, kJokerFive, -1, kJ | RULE_JOKER_AS_ITSELF, &index),
            CLAIM_KONG);
}

TEST(Claims, FlowerNeedsAHeldFlowerFace) {
  Counts t{};
  t[43] = 1;
  EXPECT_EQ(CanFlower(t.data(), 138, -1, -1, 0), CLAIM_FLOWER);
  EXPECT_EQ(CanFlower(t.data(), 139, -1, -1, 0), 0);
  EXPECT_EQ(CanFlower(Table("1m").data(), 0, -1, -1, 0), 0);
}

// Without jokers CanChow reads the table with the tile's face raised instead of copying it:
// it must answer as the copy that ExtractJokers adds the tile to, on tables with odd counts
// (-1, the largest) and for ids without a face.
TEST(Claims, ChowWithoutJokersAnswersAsTheCopiedTable) {
  const int counts[] = {0, 0, 0, 1, 1, 2, 3, 4, -1, INT_MAX};
  int chows = 0;
  for (unsigned seed : {1u, 5u, 9u, 77u}) {
    std::mt19937 random(seed);
    for (int round = 0; round < 40; ++round) {
      Counts table{};
      for (int& c : table) c = counts[random() % (sizeof counts / sizeof counts[0])];
      for (int rule : {0, RULE_HONOUR_CHOW}) {
        for (int tile = -2; tile < 156; ++tile) {
          Counts copy = table;
          int tileIndex = 0, pool2 = 0;
          ExtractJokers(copy.data(), tile, -1, -1, &tileIndex, rule, 1, &pool2);
          const int expected = CanChowThrough(copy.data(), CardToIndex(tile, rule), -1, -1, rule) ? CLAIM_CHOW : 0;
          ASSERT_EQ(CanChow(table.data(), tile, -1, -1, rule), expected)
              << "seed " << seed << " round " << round << " rule " << rule << " tile " << tile;
          chows += expected != 0;
        }
      }
    }
  }
  EXPECT_GT(chows, 100);
}

TEST(Claims, SuitedChowThroughEachRank) {
  const Counts t = Table("123456789m");
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(IsSuitedChowThrough(t.data(), i), 1) << i;
  EXPECT_EQ(IsSuitedChowThrough(Table("12m").data(), 2), 0);
  // Index 63 reads past the last face as empty.
  Counts edge{};
  edge[61] = edge[62] = edge[63] = 1;
  EXPECT_EQ(IsSuitedChowThrough(edge.data(), 63), 1);
  EXPECT_EQ(IsSuitedChowThrough(edge.data(), -3), 0);
}

// Card lists are the scene's 32-entry hand lists padded with -1.
std::vector<int> HandList(const std::string& hand) {
  std::vector<int> list = Cards(hand);
  list.resize(32, -1);
  return list;
}

TEST(Finders, PungAndKongCardsInListOrder) {
  std::vector<int> list = HandList("5m 1p 5m 5m");
  std::vector<int> out(32, 7);
  EXPECT_EQ(FindPungCards(list.data(), 32, Card("5m"), -1, -1, 0, out.data()), CLAIM_PUNG);
  EXPECT_EQ(out[0], list[0]);
  EXPECT_EQ(out[1], list[2]);
  for (int i = 2; i < 32; ++i) EXPECT_EQ(out[i], -1);
  EXPECT_EQ(FindExposedKongCards(list.data(), 32, Card("5m"), -1, -1, 0, out.data()), CLAIM_KONG);
  EXPECT_EQ(out[2], list[3]);
  EXPECT_EQ(out[3], -1);
  EXPECT_EQ(FindPungCards(list.data(), 32, Card("1p"), -1, -1, 0, out.data()), 0);
  for (int v : out) EXPECT_EQ(v, -1);
}

TEST(Finders, ChowPairsInListOrder) {
  const std::vector<int> list = HandList("3m 4m 6m 7m");
  std::vector<int> out(32, 7);
  EXPECT_EQ(FindChowPairs(list.data(), 32, Card("5m"), -1, -1, 0, out.data()), CLAIM_CHOW);
  const std::vector<int> expected = {list[0], list[1], list[1], list[2], list[2], list[3]};
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 6), expected);
  for (int i = 6; i < 32; ++i) EXPECT_EQ(out[i], -1);
  // An output of two takes the first pair and nothing past it.
  int first[3] = {7, 7, 7};
  EXPECT_EQ(FindChowPairsUpTo(list.data(), 32, Card("5m"), -1, -1, 0, first, 2), CLAIM_CHOW);
  EXPECT_EQ(std::vector<int>(first, first + 3), (std::vector<int>{list[0], list[1], 7}));
}

TEST(Finders, ChowPairsStopAtTheOutputCapacity) {
  // Four copies each of 4 and 6 around a 5: 16 + 6 + 6 pairs would need 56 entries.
  std::vector<int> list = Cards("4444m 6666m 3333m 7777m");
  std::vector<int> out(list.size() + 4, 12345);
  const int n = static_cast<int>(list.size());
  EXPECT_EQ(FindChowPairs(list.data(), n, Card("5m"), -1, -1, 0, out.data()), CLAIM_CHOW);
  for (int i = 0; i < n; ++i) EXPECT_NE(out[i], -1) << i;
  for (int i = n; i < n + 4; ++i) EXPECT_EQ(out[i], 12345) << "written past the output";
  // An odd capacity leaves the last entry empty rather than half a pair.
  std::vector<int> odd = {list[0], list[4], list[5]};
  std::vector<int> oddOut(4, 12345);
  EXPECT_EQ(FindChowPairs(odd.data(), 3, Card("5m"), -1, -1, 0, oddOut.data()), CLAIM_CHOW);
  EXPECT_EQ(oddOut[2], -1);
  EXPECT_EQ(oddOut[3], 12345);
}

TEST(Finders, ChowPairsWithFewerThanTwoCards) {
  const int one[] = {Card("4m")};
  int out[1] = {9};
  EXPECT_EQ(FindChowPairs(one, 1, Card("5m"), -1, -1, 0, out), 0);
  EXPECT_EQ(out[0], -1);
}

TEST(Finders, ConcealedKongCards) {
  std::vector<int> list = HandList("9s 2222p 1111s");
  std::vector<int> out(32, 7);
  EXPECT_EQ(FindConcealedKongCards(list.data(), 32, -1, -1, 0, out.data()), CLAIM_KONG);
  const std::vector<int> expected = {list[5], list[6], list[7], list[8]};  // the 1s: lowest face
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 4), expected);
  EXPECT_EQ(out[4], -1);
}

TEST(Finders, BadCardIdsAreIgnored) {
  std::vector<int> list = {-1, 152, 99999, -77, 0, 9, 160};
  std::vector<int> out(list.size(), 7);
  EXPECT_EQ(FindPungCards(list.data(), 7, 200, -1, -1, 0, out.data()), 0);
  EXPECT_EQ(FindPungCards(list.data(), 7, 18, -1, -1, 0, out.data()), CLAIM_PUNG);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 9);
}

TEST(Replacement, PositionsRunBackFromTheTailInStacks) {
  int counter = 0, skipped = 9;
  for (int expected : {18, 19, 16, 17}) {
    EXPECT_EQ(NextReplacementPos(20, -1, 136, &counter, &skipped), expected);
    EXPECT_EQ(skipped, 0);
  }
  EXPECT_EQ(counter, 4);
  counter = 0;
  EXPECT_EQ(NextReplacementPos(1, -1, 136, &counter, &skipped), 135);
  counter = 0;
  EXPECT_EQ(NextReplacementPos(20, 18, 136, &counter, &skipped), 19);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(counter, 2);
}

}  // namespace
