// The pieces of the auto-play score shared by the plain scorer and the per-face one: the
// face index of a hand's tiles and the values of pairs, pungs and run counts.
#pragma once

#include "mahjong/protocol/auto_play_score.h"
#include "table/tiles.h"

namespace auto_play_detail {

// Tile ids whose face index is kept in the per-thread table; others are asked each time.
constexpr int kCachedCards = 160;

// Face indices of the tile ids 0-159 under the current suit and rank hooks; 0 for ids
// without a face or with one outside the score's range.
const int* CardIndexTable();

// Face index of a hand tile, or 0 for no tile and tiles outside the score's range.
inline int IndexOfTile(int card, const int* table) {
  if (card == -1) return 0;
  if (card >= 0 && card < kCachedCards) return table[card];
  const int k = CardToIndex(card, 0);
  return k > 0 && k < kAutoIndexCount ? k : 0;
}

// The plain score of a hand given as face indices (0 for a tile without one), less the
// skip position.
int ScoreIndexed(const int* index, int n, const int* remaining, const int* suitCount, int skip, const AiWeights& w);

// The positions that count as the hand.
inline int Positions(int handSize) {
  return handSize < 0 ? 0 : (handSize > kAutoHandSlots ? kAutoHandSlots : handSize);
}

// The pairs' part: the first pair counts once, every other with the use bonus, and when
// every pair is live one of them counts as the first.
inline int PairPart(int pairs, int live, const AiWeights& w) {
  if (pairs == 0) return 0;
  const int counted = live == pairs ? live - 1 : live;
  return w.nJiang + counted * (w.nJiang + w.nUse);
}

inline int PungValue(int k, const int* remaining, const AiWeights& w) {
  return w.nPnPn + (remaining[k] != 0 ? w.nUse : 0);
}

// The suit classes whose tiles earn the shape bonus, as bits by class: every class while no
// melds are laid down, the one class when all laid melds are of it, none otherwise.
inline unsigned BonusSuits(const int* suitCount) {
  int laid = 0, only = -1;
  for (int s = 0; s < kAutoSuitCount; ++s) {
    if (suitCount[s] == 0) continue;
    ++laid;
    only = s;
  }
  return laid == 0 ? (1u << kAutoSuitCount) - 1 : laid == 1 ? 1u << only : 0u;
}

// Every tile of a bonus class earns the class's size: size squared per class.
inline int ShapeBonus(int size, const AiWeights& w) { return size * size * w.nShape; }

// A face's count as the runs read it: a pung, taken out before, as 0.
constexpr int RunCount(int c) { return c == 3 ? 0 : c; }

}  // namespace auto_play_detail
