// Auto-play's hand score and the choice of the discard.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "mahjong/protocol/auto_play_score.h"
#include "table/tiles.h"

namespace {

// Characters of the given ranks (copy 0, then 1, ...), -1 after them.
struct Hand {
  int tiles[kAutoHandSlots];
  explicit Hand(std::vector<int> ranks) {
    std::fill(std::begin(tiles), std::end(tiles), -1);
    int copies[10] = {};
    for (size_t i = 0; i < ranks.size(); ++i) {
      const int r = ranks[i];
      tiles[i] = r < 0 ? -1 : r >= 31 ? 108 + (copies[r % 10]++) * 7 + (r - 31) : (copies[r]++) * 9 + r - 1;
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
  const int none[kAutoHandSlots] = {0,  40, 80, 110, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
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

// A random hand of every mix: gaps, stray ids of no face, positions past the hand size,
// dead and negative remaining counts, laid-down suits and weights of either sign.
struct RandomCase {
  int hand[kAutoHandSlots];
  Remaining live;
  int suits[kAutoSuitCount] = {};
  AiWeights w;
  int handSize;

  explicit RandomCase(std::mt19937& random) {
    const auto below = [&random](int n) { return static_cast<int>(random() % n); };
    std::fill(std::begin(hand), std::end(hand), -1);
    const int filled = 1 + below(16);
    const int suitsUsed = 1 + below(4);  // few suits: many runs and pairs
    for (int i = 0; i < filled; ++i) {
      const int pick = below(100);
      if (pick < 4) continue;  // a gap
      if (pick < 6) {
        hand[i] = 152 + below(50);
        continue;
      }  // no face
      const int suit = below(suitsUsed);
      hand[i] = suit < 3 ? suit * 36 + below(36) : 108 + below(28);
    }
    for (int& c : live.counts) c = below(5) - (below(8) == 0);
    for (int& c : suits) c = below(3) == 0 ? 3 : 0;
    w.nShape = below(4);
    w.nUse = below(20);
    if (below(4) == 0) {  // scores below 0: an empty position's 0 can be the best
      w.nJiang = -below(150);
      w.nShun = -below(80);
      w.nPnPn = -below(250);
    }
    handSize = filled - below(3);
  }
};

// The pick for the hand's first handSize positions given as faces, as a caller that knows
// them asks it: the faces' pick must be the cards' pick, or -1 when a position holds no face.
void ExpectFacesPickAsCards(const int* hand, const int* remaining, const int* suits, const AiWeights& w, int handSize) {
  const int n = std::max(0, std::min(handSize, kAutoHandSlots));
  int faces[kAutoHandSlots], cards[kAutoHandSlots];
  bool faced = true;
  std::fill(std::begin(cards), std::end(cards), -1);
  for (int i = 0; i < n; ++i) {
    faces[i] = hand[i] == -1 ? 0 : CardToIndex(hand[i], 0);
    faced = faced && faces[i] > 0 && faces[i] < kAutoIndexCount;
    cards[i] = hand[i];
  }
  const int expected = faced ? PickAutoDiscard(cards, remaining, suits, w, handSize) : -1;
  EXPECT_EQ(PickAutoDiscardOfFaces(faces, handSize, remaining, suits, w), expected);
}

TEST(PickAutoDiscardOfFaces, RefusesEntriesThatAreNoFaceIndex) {
  Remaining live;
  const int suits[kAutoSuitCount] = {};
  const std::vector<int> hands[] = {{1, 2, 0}, {1, 2, 49}, {-3, 1}, {5, 5, 1000}, {10, 0}};
  for (const std::vector<int>& faces : hands) {
    EXPECT_EQ(PickAutoDiscardOfFaces(faces.data(), static_cast<int>(faces.size()), live.counts, suits, AiWeights()), -1)
        << faces.back();
  }
}

// The scores reuse the whole hand's parts for each face left out and the discard is chosen
// among faces; both must agree with scoring every position on its own.
TEST(PickAutoDiscard, EveryPositionScoresAsScoringItAlone) {
  for (const unsigned seed : {5u, 11u, 2026u, 77777u}) {
    std::mt19937 random(seed);
    int mismatches = 0, wrongPicks = 0;
    for (int round = 0; round < 3000; ++round) {
      RandomCase c(random);
      int alone[kAutoHandSlots] = {};
      for (int i = 0; i < kAutoHandSlots; ++i) {
        if (c.hand[i] == -1) continue;
        alone[i] = ScoreHand(c.hand, c.live.counts, c.suits, i, c.w, c.handSize);
      }
      int scores[kAutoHandSlots];
      ScoreEveryPosition(c.hand, c.live.counts, c.suits, c.w, c.handSize, scores);
      mismatches += !std::equal(std::begin(scores), std::end(scores), std::begin(alone));
      wrongPicks += PickAutoDiscard(c.hand, c.live.counts, c.suits, c.w, c.handSize) != PickBestScore(alone);
      ExpectFacesPickAsCards(c.hand, c.live.counts, c.suits, c.w, c.handSize);
    }
    EXPECT_EQ(mismatches, 0) << "seed " << seed;
    EXPECT_EQ(wrongPicks, 0) << "seed " << seed;
  }
}

// More copies of a face than the per-face scorer counts, and a full hand of 32 positions.
TEST(PickAutoDiscard, HandsPastTheUsualCountsScoreAsAlone) {
  std::vector<int> many(17, 2);  // seventeen 2s of characters
  many.push_back(3);
  many.push_back(4);
  std::vector<int> full;
  for (int i = 0; i < kAutoHandSlots; ++i) full.push_back(1 + i % 9);
  for (const std::vector<int>& ranks : {many, full}) {
    int hand[kAutoHandSlots];
    std::fill(std::begin(hand), std::end(hand), -1);
    for (size_t i = 0; i < ranks.size(); ++i) hand[i] = ranks[i] - 1 + 9 * static_cast<int>(i % 4);
    Remaining live;
    const int suits[kAutoSuitCount] = {};
    const AiWeights w;
    int alone[kAutoHandSlots] = {};
    for (int i = 0; i < kAutoHandSlots; ++i) {
      if (hand[i] != -1) alone[i] = ScoreHand(hand, live.counts, suits, i, w, kAutoHandSlots);
    }
    int scores[kAutoHandSlots];
    ScoreEveryPosition(hand, live.counts, suits, w, kAutoHandSlots, scores);
    EXPECT_TRUE(std::equal(std::begin(scores), std::end(scores), std::begin(alone)));
    EXPECT_EQ(PickAutoDiscard(hand, live.counts, suits, w, kAutoHandSlots), PickBestScore(alone));
    ExpectFacesPickAsCards(hand, live.counts, suits, w, kAutoHandSlots);
  }
}

// Hands scored one after another whose suit shows the same run counts but differs in a pung
// (a pung's run count is 0, as an absent rank's) or in whether an open sequence's completion
// is live: each must score as scoring every position alone, whichever came first.
TEST(PickAutoDiscard, HandsAlikeInRunCountsScoreApart) {
  struct Case {
    std::vector<int> ranks;
    int deadFace;  // a face with no copies left, 0 for none
  };
  const Case cases[] = {
      {{4, 5, 31, 31}, 5},  {{3, 3, 3, 4, 5}, 5},  // 3-4-5 once a 3 is left out
      {{2, 3, 7, 7}, 0},    {{2, 3, 7, 7}, 4},     // 2-3 open while a 4 is live
      {{5, 6, 6, 7, 9}, 0}, {{5, 6, 6, 7, 9}, 8}, {{5, 5, 5, 6, 6, 6}, 7},
  };
  for (int pass = 0; pass < 2; ++pass) {  // both orders
    for (int c = 0; c < 7; ++c) {
      const Case& one = cases[pass == 0 ? c : 6 - c];
      const Hand h(one.ranks);
      Remaining live;
      if (one.deadFace != 0) live.counts[one.deadFace] = 0;
      const int suits[kAutoSuitCount] = {};
      const int n = static_cast<int>(one.ranks.size());
      int alone[kAutoHandSlots] = {};
      for (int i = 0; i < n; ++i) alone[i] = ScoreHand(h.tiles, live.counts, suits, i, AiWeights(), n);
      int scores[kAutoHandSlots];
      ScoreEveryPosition(h.tiles, live.counts, suits, AiWeights(), n, scores);
      EXPECT_TRUE(std::equal(std::begin(scores), std::end(scores), std::begin(alone)))
          << "case " << c << " pass " << pass;
    }
  }
}

}  // namespace
