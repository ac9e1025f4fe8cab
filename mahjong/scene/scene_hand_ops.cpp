/*
 * Takes tiles out of one view's hand row and closes the gaps they leave. The finders scan down
 * from the top slot, removal shifts the standing run above a removed tile down one place, and
 * refilling place 0 shifts the whole run down into it. The shape's counts are clamped so every
 * index stays inside the row.
 */
#include "mahjong/scene/scene_hand_ops.h"

#include <algorithm>

namespace {

int Slots(const HandRowShape& s) { return std::min(std::max(s.slots, 0), kHandRecords); }
// Standing places lie below the hand size, and a shift reads one place above it.
int Size(const HandRowShape& s) { return std::min(std::max(s.size, 0), kHandRecords - 1); }

// Copies only the face and the lock and joker marks, while presence, the standing flag and the
// position stay with the place, so a shift moves a tile's identity and not its record.
void TakeTile(TileRecord* to, const TileRecord& from) {
  to->nFace = from.nFace;
  to->bLocked = from.bLocked;
  to->bJoker = from.bJoker;
}

void Empty(TileRecord* r) {
  r->bPresent = 0;
  r->bStanding = 0;
}

}  // namespace

int FindHandTile(const TileRecord* row, const HandRowShape& shape, int code) {
  for (int i = Slots(shape) - 1; i >= 0; --i)
    if (row[i].bPresent && row[i].nFace == code) return i;
  return -1;
}

int FindLastStandingTile(const TileRecord* row, const HandRowShape& shape) {
  for (int i = Slots(shape) - 1; i >= 0; --i)
    if (row[i].bPresent && row[i].bStanding) return i;
  return -1;
}

bool RemoveHandTile(TileRecord* row, const HandRowShape& shape, int code) {
  const int found = FindHandTile(row, shape, code);
  if (found < 0) return false;
  row[found].bRaised = 0;
  const int size = Size(shape);
  // The removal runs its own scan over the standing places below the hand size. FindHandTile only
  // gates the call and clears bRaised, so the place emptied need not be the place it returned.
  for (int j = size - 1; j >= 0; --j) {
    if (!row[j].bStanding || row[j].nFace != code) continue;
    if (j == 0) {
      Empty(&row[0]);
      return true;
    }
    int last = j;
    // Each standing place above j takes its neighbour's tile. Example: with standing places 1-5
    // and j = 3, place 3 takes 4, place 4 takes 5, and place 5 is emptied.
    for (; last + 1 < size && row[last + 1].bStanding; ++last) TakeTile(&row[last], row[last + 1]);
    Empty(&row[last]);
    return true;
  }
  return false;
}

void FillDrawnSlot(TileRecord* row, const HandRowShape& shape) {
  if (row[0].bPresent) return;
  row[0].bPresent = 1;
  row[0].bStanding = 1;
  row[0].nFaceMode = row[1].nFaceMode;
  row[0].nDirection = row[1].nDirection;
  for (int i = 0; i < Size(shape); ++i) {
    if (!row[i + 1].bStanding) {
      Empty(&row[i]);
      return;
    }
    TakeTile(&row[i], row[i + 1]);
  }
}

void TakePungChowTiles(TileRecord* row, const HandRowShape& shape, const ActionBody& body) {
  if (row[1].nFace != kHiddenFace) {
    RemoveHandTile(row, shape, body.anCard[0]);
    RemoveHandTile(row, shape, body.anCard[1]);
    FillDrawnSlot(row, shape);
    return;
  }
  const int last = FindLastStandingTile(row, shape);
  // A hidden hand gives up places by position: up to three standing places counting down from the
  // last one, never going below place 1. If no place stands, nothing is emptied.
  for (int i = last; i >= 1 && i > last - 3; --i)
    if (row[i].bStanding) Empty(&row[i]);
  row[0].bPresent = 1;
  row[0].bStanding = 1;
}
