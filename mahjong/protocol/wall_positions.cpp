#include "mahjong/protocol/wall_positions.h"

#include "table/hand_claims.h"

namespace {

bool InWall(int position, int wallSize) { return position >= 0 && position < wallSize; }

// The deal takes every chair's tiles from the head, so a hand in play holds tiles.
bool TilesDealt(const TableState& state) {
  for (int count : state.anHandCount)
    if (count > 0) return true;
  return false;
}

}  // namespace

WallUse FindUsedWallPositions(const TableState& state, int wallSize) {
  const StateSnapshot& head = state.head;
  WallUse w;
  if (wallSize < 1) return w;
  w.used.assign(static_cast<size_t>(wallSize), 0);
  w.nRemaining = wallSize;
  if (!InWall(head.nWallStart, wallSize)) {
    w.bHeadOutside = true;
    return w;
  }
  auto take = [&](int p) {
    if (!InWall(p, wallSize) || w.used[static_cast<size_t>(p)]) return;
    w.used[static_cast<size_t>(p)] = 1;
    --w.nRemaining;
  };
  // Head draws first: where a replacement position was drawn from the head already, the
  // table took the position after it (the last tile of the wall is then the one beside it).
  if (!InWall(head.nNextDrawPos, wallSize)) {
    w.bNextOutside = true;
  } else {
    // The next draw position equals the head before the deal and again once the draws have
    // gone the whole way round to the head: then every position is taken.
    const bool roundTheWall = head.nNextDrawPos == head.nWallStart && TilesDealt(state);
    for (int i = 0; i < wallSize; ++i) {
      const int p = (head.nWallStart + i) % wallSize;
      if (p == head.nNextDrawPos && !roundTheWall) break;
      take(p);
    }
  }
  // Replacement tiles come off the tail. The counter rises by two where it steps over the
  // indicator, so it may pass the word without meeting it; a whole wall of steps ends it.
  int counter = 0;
  while (counter < head.nReplacementCount && w.nReplacementSteps < wallSize) {
    int skipped = 0;
    int p = NextReplacementPos(head.nWallStart, head.nJokerIndicatorPos, wallSize, &counter, &skipped);
    if (InWall(p, wallSize) && w.used[static_cast<size_t>(p)]) p = (p + 1) % wallSize;
    take(p);
    ++w.nReplacementSteps;
  }
  w.bCounterUnreached = counter != head.nReplacementCount;
  return w;
}
