/*
 * Hit-tests and reorders the own hand row. A press finds a tile by its box or its column, and one
 * tile at a time is raised. A released drag shifts the tiles between its start and its target by
 * copying faces, locks and joker marks from place to place.
 */
#include "mahjong/gdi/gdi_hand_input.h"

#include <algorithm>

#include "mahjong/gdi/gdi_layout.h"

namespace {

int Slots(const HandRowShape& s) { return std::min(std::max(s.slots, 0), kHandRecords); }
// The hand size never exceeds the clamped slot count.
int Size(const HandRowShape& s) { return std::min(std::max(s.size, 0), Slots(s)); }

bool Holds(int left, int top, int right, int bottom, int x, int y) {
  return x >= left && x < right && y >= top && y < bottom;
}

void TakeTile(TileRecord* to, const TileRecord& from) {
  to->nFace = from.nFace;
  to->bLocked = from.bLocked;
  to->bJoker = from.bJoker;
}

// -1 becomes the place behind the last standing tile when the dragged tile's right edge
// was let go left of that tile's right edge.
int DropBehindLast(const TileRecord* row, const HandRowShape& shape, const TileRecord& dragged) {
  const int last = FindLastStandingTile(row, shape);
  if (last < 0) return -1;
  const int edge = dragged.nX + kGdiTileW;
  // Only the x test matters, since y 10 always lies inside 0..80. A tile at nX 300 has its edge at
  // 342, left of 442 for a last tile at nX 400, so it lands behind that tile.
  return Holds(0, 0, row[last].nX + kGdiTileW, 80, edge, 10) ? last + 1 : -1;
}

}  // namespace

int GdiHitTestHand(const TileRecord* row, const HandRowShape& shape, int x, int y) {
  for (int i = 0; i < Slots(shape); ++i) {
    const TileRecord& r = row[i];
    if (r.bPresent && r.bStanding && r.bLocked != 1 && Holds(r.nX, r.nY, r.nX + kGdiTileW, r.nY + kGdiHitH, x, y))
      return i;
  }
  return -1;
}

int GdiHitTestHandColumn(const TileRecord* row, const HandRowShape& shape, int thickness, int x, int y) {
  for (int i = 0; i < Slots(shape); ++i) {
    const TileRecord& r = row[i];
    if (r.bPresent && r.bStanding && Holds(r.nX, 0, r.nX + kGdiTileW, thickness, x, y)) return i;
  }
  return -1;
}

void GdiRaiseOnly(TileRecord* row, const HandRowShape& shape, int index) {
  for (int i = 0; i < Size(shape); ++i) row[i].bRaised = 0;
  if (index >= 0 && index < Slots(shape)) row[index].bRaised = 1;
}

int GdiFindRaised(const TileRecord* row, const HandRowShape& shape) {
  for (int i = 0; i < Size(shape); ++i)
    if (row[i].bRaised) return i;
  return -1;
}

bool GdiMoveDraggedTile(TileRecord* row, const HandRowShape& shape, DragState* drag, int target) {
  const int from = drag->m_nDragIndex;
  // The drag is cleared before any check, so every return ends it.
  drag->m_bDragging = 0;
  drag->m_nDragIndex = -1;
  if (from < 0 || from >= Slots(shape)) return false;
  TileRecord& dragged = row[from];
  if (target == -1) target = DropBehindLast(row, shape, dragged);
  if (target == 0 && !(row[0].bStanding && row[0].bPresent)) target = 1;
  dragged.bRaised = 0;
  dragged.bDragging = 0;
  dragged.nX = drag->m_nDragX;
  // A target past the row's places is the place behind its last one.
  target = std::min(target, Slots(shape));
  if (target < 0 || target == from) return false;
  int to = target;
  if (target > from) {
    to = target - 1;
    // Moving right, each place takes its right neighbour's tile: from 2 to target 5 fills 2-3 from
    // 3-4 and puts the dragged tile on 4. A target of from + 1 gives to == from and returns false.
    for (int j = from; j < to; ++j) TakeTile(&row[j], row[j + 1]);
  } else {
    for (int j = from; j > to; --j) TakeTile(&row[j], row[j - 1]);
  }
  row[to].nFace = drag->m_nDragFace;
  row[to].bJoker = drag->m_bDragJoker;
  row[to].bLocked = 0;
  return to != from;
}
