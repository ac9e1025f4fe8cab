/*
 * Draws the GDI table from the scene's tile records using strips of bitmap cells. Each record's
 * view, direction, face mode and flags pick a strip, and its face picks a cell. The drawing order
 * of places, layers and wall stacks decides which tiles overlap which. The dice, last discard,
 * large joker indicator and turn clock are drawn from their own inputs. Bitmap names and cell
 * sizes are looked up by the same bitmap number.
 */
#include "mahjong/gdi/gdi_painter.h"

#include <algorithm>

#include "mahjong/gdi/gdi_clock.h"
#include "mahjong/gdi/gdi_layout.h"
#include "mahjong/scene/scene_faces.h"
#include "mahjong/scene/scene_wall.h"

namespace {

const char* const kNames[kGdiBitmapCount] = {
    "CLOCK",      "CLOCK_HAND", "CLOCK_DIGIT", "MJ_SMALLBACK0", "MJ_SMALLBACK1", "MJ_SMALL0", "MJ_SMALL1",
    "MJ_BACK0",   "MJ_BACK1",   "MJ_SIDE0",    "MJ_SIDE1",      "MJ_SIDE2",      "MJ_LARGE1", "MJ_LARGE2",
    "MJ_MIDDLE0", "MJ_MIDDLE1", "MJ_MIDDLE2",  "MJ_MIDDLE3",    "MJ_JOKER",      "MJ_HU",     "DICE1",
    "DICE2",      "DICE3",      "DICE4",       "DICE5",         "DICE6",         "DICE7",     "DICE8",
    "DICE9",      "DICE10",     "DICE11",      "DICE12"};

// Cell sizes for every bitmap before the dice; all dice strips share one 106 x 99 cell, given in
// GetGdiCellSize.
const GdiCellSize kCells[kBmpDice1] = {{65, 65}, {56, 56}, {8, 17},  {22, 23}, {17, 26}, {22, 23}, {17, 26},
                                       {33, 32}, {26, 36}, {19, 49}, {26, 37}, {19, 49}, {42, 60}, {42, 60},
                                       {33, 32}, {26, 36}, {33, 32}, {26, 36}, {42, 60}, {42, 60}};

bool IsView(int view) { return view >= 0 && view < kSceneViews; }
int Slots(const HandRowShape& s) { return std::min(std::max(s.slots, 0), kHandRecords); }

// The face strip of lying tiles turned toward a direction (MJ_MIDDLE0 lies for direction 2).
int MiddleStrip(int direction) {
  static const int kByDirection[4] = {kBmpMiddle2, kBmpMiddle3, kBmpMiddle0, kBmpMiddle1};
  return direction >= 0 && direction < 4 ? kByDirection[direction] : -1;
}

// A place without a tile (a kong's missing replacement) shows nothing.
void Face(GdiSurface& s, int bitmap, const TileRecord& r, int x, int y) {
  // A bitmap of -1 comes from MiddleStrip for a direction outside 0-3, and it also draws nothing.
  if (bitmap >= 0 && r.nFace != kNoTile) s.BlitCell(bitmap, GetFaceIndex(r.nFace), x, y);
}

// A record of views 0-2: the standing back, a standing tile shown face up toward the
// table, a lying tile face down or face up in the directions the view allows.
void PaintSideTile(GdiSurface& s, int view, const TileRecord& r, int x, int y) {
  static const int kSide[3] = {kBmpSide0, kBmpSide1, kBmpSide2};
  static const int kOwnDirection[3] = {2, 3, 0};
  static const int kBack[3] = {kBmpBack0, kBmpBack1, kBmpBack0};
  // Per view, the directions in which a lying tile shows its face; view 0 shows directions 2, 1
  // and 3 but not 0.
  static const int kFaceUp[3][3] = {{2, 1, 3}, {2, 0, 3}, {0, 1, 3}};
  const bool own = r.nDirection == kOwnDirection[view];
  if (r.bStanding) {
    if (r.nFaceMode == 2) s.BlitCell(kSide[view], 0, x, y);
    if (r.nFaceMode == 1 && own) Face(s, MiddleStrip(r.nDirection), r, x, y);
    return;
  }
  // A lying face-down tile shows its back only in the view's own direction.
  if (r.nFaceMode == 0 && own) s.BlitCell(kBack[view], 0, x, y);
  if (r.nFaceMode == 1 && std::count(kFaceUp[view], kFaceUp[view] + 3, r.nDirection))
    Face(s, MiddleStrip(r.nDirection), r, x, y);
}

int OwnStandingStrip(const TileRecord& r) {
  return r.bJoker == 1 ? kBmpJoker : r.bLocked == 1 ? kBmpLarge2 : kBmpLarge1;
}

void PaintOwnRow(GdiSurface& s, const TileRecord* row, int slots, const SceneRect& p) {
  const TileRecord* dragged = nullptr;
  // Goes from the last place down, so lower places are drawn last and lie on top. A raised tile is
  // drawn at the row's top edge instead of its own y.
  for (int i = slots - 1; i >= 0; --i) {
    const TileRecord& r = row[i];
    if (!r.bPresent) continue;
    const int x = p.left + r.nX, y = p.top + r.nY;
    if (!r.bStanding) {
      if (r.nFaceMode == 1 && r.nDirection >= 0 && r.nDirection <= 2) Face(s, MiddleStrip(r.nDirection), r, x, y);
      if (r.nFaceMode == 0 && r.nDirection == 1) s.BlitCell(kBmpBack1, 0, x, y);
    } else if (r.bDragging && r.bRaised) {
      dragged = &r;  // on top of its neighbours
    } else {
      Face(s, OwnStandingStrip(r), r, x, r.bRaised ? p.top : y);
    }
  }
  // The dragged tile is drawn after the whole row with the joker or plain strip, never the locked
  // one.
  if (dragged) Face(s, dragged->bJoker == 1 ? kBmpJoker : kBmpLarge1, *dragged, p.left + dragged->nX, p.top);
}

}  // namespace

const char* GdiBitmapName(int bitmap) { return bitmap >= 0 && bitmap < kGdiBitmapCount ? kNames[bitmap] : nullptr; }

GdiCellSize GetGdiCellSize(int bitmap) {
  if (bitmap >= kBmpDice1 && bitmap < kGdiBitmapCount) return {106, 99};
  return bitmap >= 0 && bitmap < kBmpDice1 ? kCells[bitmap] : GdiCellSize{0, 0};
}

void PaintHandRow(GdiSurface& s, const GdiPaintInput& in, int view) {
  SceneRect p;
  if (!in.geometry->GetSeatPanelRect(view, &p)) return;
  const TileRecord* row = in.tables->m_aHand[view];
  const int slots = Slots(in.shape);
  // The last view is the own hand, which is drawn by its own rules.
  if (view == kSceneViews - 1) return PaintOwnRow(s, row, slots, p);
  // View 0 draws from the last place so that the lower places lie on top.
  for (int k = 0; k < slots; ++k) {
    const TileRecord& r = row[view == 0 ? slots - 1 - k : k];
    if (r.bPresent) PaintSideTile(s, view, r, p.left + r.nX, p.top + r.nY);
  }
}

void PaintDiscardRow(GdiSurface& s, const GdiPaintInput& in, int view) {
  SceneRect d;
  if (!in.geometry->GetDiscardRect(view, &d)) return;
  int order[kDiscardRecords];
  for (int i = 0; i < kDiscardRecords; ++i) order[i] = i;
  if (view == 1) {
    // The second layer (10-19) lies behind the first: each pair back to front.
    for (int k = 0; k < 10; ++k) order[2 * k] = 10 + k, order[2 * k + 1] = k;
  } else if (view == 2) {
    // View 2 draws each of the segments 0-19, 20-28 and 29-35 in reverse.
    std::reverse(order, order + 20);
    std::reverse(order + 20, order + 29);
    std::reverse(order + 29, order + 36);
  }
  const TileRecord* row = in.tables->m_aDiscard[view];
  // Discards of view v use the strip kBmpMiddle0 + v.
  for (int i : order)
    if (row[i].bPresent) Face(s, kBmpMiddle0 + view, row[i], d.left + row[i].nX, d.top + row[i].nY);
}

void PaintFlowerRow(GdiSurface& s, const GdiPaintInput& in, int view) {
  SceneRect a;
  if (!in.geometry->GetFlowerArea(view, &a)) return;
  const int n = std::min(std::max(in.flowerSlots, 0), kFlowerRecords);
  const TileRecord* row = in.tables->m_aFlower[view];
  for (int k = 0; k < n; ++k) {
    // View 2 draws its flowers from the last place to the first.
    const TileRecord& r = row[view == 2 ? n - 1 - k : k];
    if (r.bPresent) Face(s, kBmpMiddle0 + view, r, a.left + r.nX, a.top + r.nY);
  }
}

void PaintWall(GdiSurface& s, const GdiPaintInput& in) {
  const CMJSceneGeometry& g = *in.geometry;
  // Views are drawn in the order 1, 2, 3, 0, and view 0 walks its stacks backwards.
  for (int v : {1, 2, 3, 0}) {
    SceneRect w;
    if (!g.GetWallRect(v, &w)) continue;
    const int stacks = g.GetViewWallStacks(v), first = GetWallSegmentStart(g, in.seats, v);
    const bool flat = v == 1 || v == 3;
    for (int k = 0; k < stacks; ++k) {
      const int j = v == 0 ? stacks - 1 - k : k;
      // The lower record first, so that the upper lies on top.
      for (int p : {first + 2 * j + 1, first + 2 * j}) {
        if (p < 0 || p >= kWallRecords || !in.tables->m_aWall[p].bPresent) continue;
        const TileRecord& r = in.tables->m_aWall[p];
        if (r.nFaceMode != 0)
          Face(s, flat ? kBmpSmall1 : kBmpSmall0, r, w.left + r.nX, w.top + r.nY);
        else
          s.BlitCell(flat ? kBmpSmallBack1 : kBmpSmallBack0, 0, w.left + r.nX, w.top + r.nY);
      }
    }
  }
  // At most one large indicator is drawn: the first present face-up record marked large. It shows
  // the joker indicator card's face rather than the record's.
  for (int p = 0; p < WallSize(g); ++p) {
    const TileRecord& r = in.tables->m_aWall[p];
    if (!r.bPresent || r.nFaceMode == 0 || !r.bIndicatorLarge) continue;
    const SceneRect big = GetJokerIndicatorRect(g, *in.tables, p);
    s.BlitCell(kBmpLarge1, GetFaceIndex(in.jokerIndicatorCard), big.left, big.top);
    break;
  }
}

void PaintLastDiscard(GdiSurface& s, const GdiPaintInput& in, int view) {
  SceneRect spot;
  if (!IsView(view) || !in.geometry->GetLastDiscardRect(view, &spot)) return;
  const TileRecord& r = in.tables->m_aLastDiscard[view];
  if (!r.bPresent) return;
  const int x = spot.left + r.nX, y = spot.top + r.nY;
  // A win mark replaces the tile's face with the win bitmap.
  if (r.bWinMark)
    s.BlitCell(kBmpHu, 0, x, y);
  else
    Face(s, kBmpLarge1, r, x, y);
}

void PaintDice(GdiSurface& s, const SceneRect& area, int first, int second, int frame) {
  if (frame < 0 || frame >= kGdiDiceFrames) return;
  const int width = GetGdiCellSize(kBmpDice1).width;
  int left = area.left, strips = kBmpDice1;
  for (int value : {first, second}) {
    // The second die draws from the six strips after the first die's, one cell width (106) to the
    // right. A value outside 1-6 leaves its place empty. A first die of 3 uses strip kBmpDice1 +
    // 2, and a second die of 4 uses kBmpDice1 + 9.
    if (value >= 1 && value <= 6) s.BlitCell(strips + value - 1, frame, left, area.top);
    left += width;
    strips += 6;
  }
}

void PaintClock(GdiSurface& s, const SceneTurnWords& turn, const SceneRect& clock) {
  if (turn.m_bClockShown) {
    s.BlitCell(kBmpClock, 0, clock.left, clock.top);
    // The hand's cell is the position it points to.
    s.BlitCell(kBmpClockHand, turn.nPointTo, clock.left + kGdiClockHandX, clock.top + kGdiClockHandY);
  }
  if (!turn.m_bClockStarted) return;
  int digits[2];
  // Countdown 7 gives digits 0 and 7, drawn 24 and 33 pixels from the clock's left. The digits
  // show only once the clock has started, even when the dial is hidden.
  GdiClockDigits(turn.m_nCountdown, digits);
  for (int k = 0; k < 2; ++k)
    s.BlitCell(kBmpClockDigit, digits[k], clock.left + kGdiClockDigitX + k * kGdiClockDigitStep,
               clock.top + kGdiClockDigitY);
}
