// The face index of a hand's tiles as the auto-play score reads them, shared by the plain
// scorer and the per-face one.
#pragma once

#include "mahjong/auto_play_score.h"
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

// The positions that count as the hand.
inline int Positions(int handSize) {
  return handSize < 0 ? 0 : (handSize > kAutoHandSlots ? kAutoHandSlots : handSize);
}

}  // namespace auto_play_detail
