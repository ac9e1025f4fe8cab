// Auto-play's hand score and the choice of the discard.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "mahjong/auto_play_score.h"

namespace {

// Characters of the given ranks (copy 0, then 1, ...), -1 after them.
struct Hand {
  int tiles[kAutoHandSlots];
  explicit Hand(std::vector<int> ranks) {
    std::fill(std::begin(tiles), std::end(tiles), -1);
    int copies[10] = {};
    for (size_t i = 0; i < ranks.size(); ++i) {
      const int r = ranks[i];
      tiles[i] = r < 0 ? -1 : r >= 31 ? 108 + (copies[r % 10]++) * 7 + (r - 31)
                                      : (copies[r]++) * 9 + r - 1;
    }
  }
};

struct Remaining {
  int counts[kAutoIndexCount];
  Remaining() { std::fill(std::begin(counts), std::end(counts), 4); }
};

TEST(ScoreHand, PungFirstThenOpenSequenceOnlyWhenTheNextTileIsLive) {
  // 1 1 1 2 3 of characters: the pung scores, then 2 3 waits on a live 4.
  const Hand h({1, 1, 1, 2, 3, 5});
  Remaining live;
  const int suits[kAutoSuitCount] = {};
  AiWeights w;
  w.nShape = 0;
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, 5, w, 13), 200 + 5 + 50);
  live.counts[4] = 0;
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, 5, w, 13), 200 + 5);
}

TEST(ScoreHand, PairsSequencesAndTheOneSuitBonus) {
  const Hand h({1, 2, 3, 7, 7, 9, 9});
  Remaining live;
  int suits[kAutoSuitCount] = {};
  AiWeights w;
  // Two live pairs: the first counts once, the other with the use bonus.
  const int pairs = 100 + 1 * (100 + 5);
  const int sequence = 2 * 50;
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, -1, w, 13), pairs + sequence + 7 * 7);
  live.counts[9] = 0;  // one dead pair: L < P, both count
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, -1, w, 13), 100 + 1 * 105 + sequence + 49);
  suits[2] = 3;  // melds of another suit laid down: no bonus
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, -1, w, 13), 100 + 105 + sequence);
  suits[0] = 3;  // two suits laid down
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, -1, w, 13), 100 + 105 + sequence);
}

TEST(ScoreHand, ZeroWeightsMakePatternsWorthless) {
  const Hand h({1, 1, 1, 2, 3, 4, 9, 9});
  Remaining live;
  const int suits[kAutoSuitCount] = {};
  AiWeights w;
  w.nShape = w.nShun = w.nJiang = w.nPnPn = w.nUse = 0;
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, -1, w, 13), 0);
}

TEST(ScoreHand, HonoursNeverFormSequencesAndPositionsPastTheHandDoNotCount) {
  const Hand h({31, 32, 33, 1, 1});
  Remaining live;
  const int suits[kAutoSuitCount] = {};
  AiWeights w;
  w.nShape = 0;
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, -1, w, 13), 100);
  EXPECT_EQ(ScoreHand(h.tiles, live.counts, suits, -1, w, 3), 0);
}

TEST(PickAutoDiscard, FirstBestWinsAndPositionZeroWhenNothingScores) {
  const int allZero[kAutoHandSlots] = {};
  EXPECT_EQ(PickBestScore(allZero), 0);
  int tie[kAutoHandSlots] = {};
  tie[3] = tie[7] = 9;
  EXPECT_EQ(PickBestScore(tie), 3);

  // Isolated tiles of two suits with melds of two suits laid down: every score is 0.
  const int none[kAutoHandSlots] = {0, 40, 80, 110, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  Remaining live;
  const int suits[kAutoSuitCount] = {3, 3, 0, 0, 0};
  EXPECT_EQ(PickAutoDiscard(none, live.counts, suits, AiWeights(), 13), 0);
  Hand empty({});
  EXPECT_EQ(PickAutoDiscard(empty.tiles, live.counts, suits, AiWeights(), 13), 0);
}

TEST(PickAutoDiscard, GivesAwayTheTileThatBreaksLeast) {
  // 1 1 1 2 3 of characters and a lone North: the North goes.
  const Hand h({1, 1, 1, 2, 3, 34});
  Remaining live;
  const int suits[kAutoSuitCount] = {};
  EXPECT_EQ(PickAutoDiscard(h.tiles, live.counts, suits, AiWeights(), 13), 5);
}

// The scores reuse the whole hand's parts for each face left out; they must equal scoring
// every position on its own, for hands of every mix, with gaps, positions past the hand
// size, dead faces, laid-down suits and the stray ids of no face.
TEST(PickAutoDiscard, EveryPositionScoresAsScoringItAlone) {
  std::mt19937 random(5);
  int mismatches = 0;
  for (int round = 0; round < 4000; ++round) {
    int hand[kAutoHandSlots];
    std::fill(std::begin(hand), std::end(hand), -1);
    const int filled = 1 + static_cast<int>(random() % 16);
    const int suitsUsed = 1 + static_cast<int>(random() % 4);  // few suits: many runs and pairs
    for (int i = 0; i < filled; ++i) {
      const int pick = static_cast<int>(random() % 100);
      if (pick < 4) continue;                                        // a gap
      if (pick < 6) { hand[i] = 152 + static_cast<int>(random() % 50); continue; }  // no face
      const int suit = static_cast<int>(random() % suitsUsed);
      hand[i] = suit < 3 ? suit * 36 + static_cast<int>(random() % 36)
                         : 108 + static_cast<int>(random() % 28);
    }
    Remaining live;
    for (int& c : live.counts) c = static_cast<int>(random() % 5) - (random() % 8 == 0);
    int suits[kAutoSuitCount] = {};
    for (int& c : suits) c = random() % 3 == 0 ? 3 : 0;
    AiWeights w;
    w.nShape = static_cast<int>(random() % 4);
    w.nUse = static_cast<int>(random() % 20);
    const int handSize = filled - static_cast<int>(random() % 3);
    int alone[kAutoHandSlots] = {};
    for (int i = 0; i < kAutoHandSlots; ++i) {
      if (hand[i] != -1) alone[i] = ScoreHand(hand, live.counts, suits, i, w, handSize);
    }
    int scores[kAutoHandSlots];
    ScoreEveryPosition(hand, live.counts, suits, w, handSize, scores);
    mismatches += !std::equal(std::begin(scores), std::end(scores), std::begin(alone));
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
