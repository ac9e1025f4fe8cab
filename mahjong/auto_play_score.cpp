#include "mahjong/auto_play_score.h"

#include <algorithm>
#include <iterator>

#include "table/tiles.h"

namespace {

// Face index of a hand tile, or 0 for no tile and tiles outside the table.
int IndexOfTile(int card) {
  if (card == -1) return 0;
  const int k = CardToIndex(card, 0);
  return k > 0 && k < kAutoIndexCount ? k : 0;
}

int PairScore(const int* cnt, const int* remaining, const AiWeights& w) {
  int pairs = 0, live = 0;
  for (int k = 1; k < kAutoIndexCount; ++k) {
    if (cnt[k] != 2) continue;
    ++pairs;
    if (remaining[k] > 0) ++live;
  }
  if (pairs == 0) return 0;
  const int counted = live == pairs ? live - 1 : live;
  return w.nJiang + counted * (w.nJiang + w.nUse);
}

int PungScore(int* cnt, const int* remaining, const AiWeights& w) {
  int score = 0;
  for (int k = 1; k < kAutoIndexCount; ++k) {
    if (cnt[k] != 3) continue;
    cnt[k] = 0;
    score += w.nPnPn + (remaining[k] != 0 ? w.nUse : 0);
  }
  return score;
}

// Sequences never cross a suit: indices 10, 20 and 30 hold no tile.
int SequenceScore(int* cnt, const int* remaining, const AiWeights& w) {
  int score = 0;
  for (int k = 0; k <= 30; ++k) {
    while (cnt[k] > 0 && cnt[k + 1] > 0 && cnt[k + 2] > 0) {
      --cnt[k];
      --cnt[k + 1];
      --cnt[k + 2];
      score += 2 * w.nShun;
    }
  }
  for (int k = 0; k <= 30; ++k) {
    while (cnt[k] > 0 && cnt[k + 1] > 0 && remaining[k + 2] > 0) {
      --cnt[k];
      --cnt[k + 1];
      score += w.nShun;
    }
  }
  return score;
}

// The score over face indices (0 where a position takes no part), n positions.
int ScoreIndices(const int* index, int n, const int* remaining, const int* suitCount, int skip,
                 const AiWeights& w) {
  int laidSuits = 0, only = -1;
  for (int s = 0; s < kAutoSuitCount; ++s) {
    if (suitCount[s] == 0) continue;
    ++laidSuits;
    only = s;
  }
  int cnt[kAutoIndexCount + 2] = {};
  int perSuit[kAutoSuitCount] = {};
  for (int i = 0; i < n; ++i) {
    if (i == skip || index[i] == 0) continue;
    ++cnt[index[i]];
    ++perSuit[index[i] / 10];
  }
  int bonus = 0;
  for (int i = 0; i < n; ++i) {
    const int k = i == skip ? 0 : index[i];
    if (k != 0 && (laidSuits == 0 || (laidSuits == 1 && k / 10 == only)))
      bonus += perSuit[k / 10] * w.nShape;
  }
  int score = PairScore(cnt, remaining, w);
  score += PungScore(cnt, remaining, w);
  score += SequenceScore(cnt, remaining, w);
  return score + bonus;
}

int Positions(int handSize) {
  return handSize < 0 ? 0 : (handSize > kAutoHandSlots ? kAutoHandSlots : handSize);
}

}  // namespace

int ScoreHand(const int* hand, const int* remaining, const int* suitCount, int skip,
              const AiWeights& w, int handSize) {
  const int n = Positions(handSize);
  int index[kAutoHandSlots];
  for (int i = 0; i < n; ++i) index[i] = IndexOfTile(hand[i]);
  return ScoreIndices(index, n, remaining, suitCount, skip, w);
}

int PickBestScore(const int* scores) {
  int best = 0;
  for (int k = 1; k < kAutoHandSlots; ++k) {
    if (scores[k] > scores[best]) best = k;
  }
  return best;
}

int PickAutoDiscard(const int* hand, const int* remaining, const int* suitCount,
                    const AiWeights& w, int handSize) {
  const int n = Positions(handSize);
  int index[kAutoHandSlots];
  for (int i = 0; i < n; ++i) index[i] = IndexOfTile(hand[i]);
  // Leaving out any copy of a face leaves the same tiles: one score per face.
  int byFace[kAutoIndexCount];
  std::fill(std::begin(byFace), std::end(byFace), -1);
  int scores[kAutoHandSlots] = {};
  for (int i = 0; i < kAutoHandSlots; ++i) {
    if (hand[i] == -1) continue;
    const int k = i < n ? index[i] : 0;
    if (k != 0 && byFace[k] >= 0) {
      scores[i] = byFace[k];
      continue;
    }
    scores[i] = ScoreIndices(index, n, remaining, suitCount, i, w);
    if (k != 0) byFace[k] = scores[i];
  }
  return PickBestScore(scores);
}
