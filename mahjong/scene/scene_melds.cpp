/*
 * Lays melds into the meld slots above a view's hand tiles. FindFreeSlot picks a slot by its top
 * record, Lay writes each record's kind, face and direction, and PlaceRow then positions the three
 * row records along the view's edge. A kong stacks a fourth record over the middle one, offset by
 * a tile's thickness, so PlaceRow must run before the stacked record copies its position.
 */
#include "mahjong/scene/scene_melds.h"

#include <string>

#include "mahjong/scene/mj_scene_host.h"

namespace {

bool IsView(int view) { return view >= 0 && view < kSceneViews; }

}  // namespace

int CMJMeldLayout::FindFreeSlot(const TileRecord* row) const {
  // A slot's four records lie above place 0, the drawn-tile place.
  for (int n = slots_ - 1; n - 3 >= 1; n -= 4)
    if (!row[n].bPresent) return n;
  return -1;
}

CMJMeldLayout::Turn CMJMeldLayout::TurnFor(int view, int discarder) const {
  if (discarder == (view + 1) % 4) return kTurnFirst;
  if (discarder == (view + 3) % 4) return kTurnLast;
  // The opposite view is laid untwisted without a log, while -1 or the melder's own view is
  // logged.
  if (discarder != (view + 2) % 4 && log_)
    log_->Log("meld of view " + std::to_string(view) + " claimed from view " + std::to_string(discarder) +
              ": laid untwisted");
  return kTurnNone;
}

void CMJMeldLayout::Lay(TileRecord* record, int view, int kind, int face, int faceMode) const {
  record->bPresent = 1;
  record->bStanding = 0;
  record->nFaceMode = faceMode;
  record->nMeld = kind;
  record->nDirection = (view + 2) % 4;
  record->nFace = face;
}

void CMJMeldLayout::PlaceRow(TileRecord* row, int view, int n, const int order[3], Turn turn) const {
  const SceneMetrics& m = g_.Metrics();
  const bool side = view == 0 || view == 2;
  const int upright = m.m_aLying[view].nAlong;
  const int turned = side ? m.m_aLying[3].nAcross : m.m_aLying[0].nAcross;
  // A slot spans one turned tile and two upright ones, so slot k begins stride * k from its end of
  // the edge.
  const int stride = turned + 2 * upright;
  // Example: 18 slots and n = 13 give k = 1.
  const int k = (slots_ - 1 - n) / 4;
  int along = 0, previousStep = 0;
  for (int i = 0; i < 3; ++i) {
    TileRecord& r = row[order[i]];
    const bool isTurned = (turn == kTurnFirst && i == 0) || (turn == kTurnLast && i == 2);
    const int step = isTurned ? turned : upright;
    // Views 0 and 3 advance by the previous tile's width, while views 1 and 2 count back from the
    // row length by each tile's own width.
    switch (view) {
      case 0:  // downward from the top edge
        along = i == 0 ? stride * k : along + previousStep;
        r.nX = g_.GetMeldX(0);
        r.nY = along;
        break;
      case 1:  // leftward from the right edge
        along = (i == 0 ? g_.GetRowLength(1) - stride * k : along) - step;
        r.nX = along;
        r.nY = g_.GetMeldY(1);
        break;
      case 2:  // upward from the bottom edge; one tile's thickness lies under the next
        along = i == 0 ? g_.GetRowLength(2) - stride * k - (step + m.m_aLying[2].nThick) : along - step;
        r.nX = g_.GetMeldX(2) + (isTurned ? m.m_aLying[0].nAcross - m.m_aLying[1].nAlong : 0);
        r.nY = along;
        break;
      default:  // rightward from the left edge
        along = i == 0 ? stride * k : along + previousStep;
        r.nX = along;
        r.nY = g_.GetMeldY(3) + (isTurned ? m.m_aLying[3].nAcross - m.m_aLying[0].nAlong : 0);
    }
    previousStep = step;
  }
}

bool CMJMeldLayout::LayThree(TileRecord* row, int view, const ActionBody& body, int discarder, int kind) const {
  if (!IsView(view)) return false;
  const int n = FindFreeSlot(row);
  if (n < 0) return false;
  const Turn turn = TurnFor(view, discarder);
  const int claimed = body.nTile, a = body.anCard[0], b = body.anCard[1];
  // The claimed tile sits in the middle when untwisted, first when turned toward the previous
  // player and last when turned toward the next.
  const int faces[3][3] = {{a, claimed, b}, {claimed, a, b}, {a, b, claimed}};
  const int* f = faces[turn == kTurnFirst ? 1 : turn == kTurnLast ? 2 : 0];
  // Record n - 3 is not written here, and LayAddedKong fills it later.
  const int order[3] = {n, n - 1, n - 2};
  for (int i = 0; i < 3; ++i) Lay(&row[order[i]], view, kind, f[i], 1);
  if (turn == kTurnFirst) row[n].nDirection = discarder;
  if (turn == kTurnLast) row[n - 2].nDirection = discarder;
  PlaceRow(row, view, n, order, turn);
  return true;
}

namespace {

// The kong's row records in row order and the stacked one: the stacked record is the one
// drawn topmost by the row's depth order.
void KongRecords(int view, int n, int order[3], int* stacked) {
  const bool topLast = view == 0 || view == 3;
  // Views 0 and 3 use records n down to n - 2 and stack n - 3, while views 1 and 2 use n - 1 down
  // to n - 3 and stack n.
  for (int i = 0; i < 3; ++i) order[i] = topLast ? n - i : n - 1 - i;
  *stacked = topLast ? n - 3 : n;
}

}  // namespace

bool CMJMeldLayout::LayExposedKong(TileRecord* row, int view, const ActionBody& body, int discarder) const {
  if (!IsView(view)) return false;
  const int n = FindFreeSlot(row);
  if (n < 0) return false;
  const Turn turn = TurnFor(view, discarder);
  int order[3], stacked;
  KongRecords(view, n, order, &stacked);
  const int faces[4] = {body.anCard[0], body.anCard[1], body.anCard[2], body.nTile};
  for (int i = 0; i < 3; ++i) Lay(&row[order[i]], view, kMeldKong, faces[i], 1);
  Lay(&row[stacked], view, kMeldKong, faces[3], 1);
  if (turn == kTurnFirst) row[order[0]].nDirection = discarder;
  if (turn == kTurnLast) row[order[2]].nDirection = discarder;
  // The stacked record copies the middle record's position, so PlaceRow must run first.
  PlaceRow(row, view, n, order, turn);
  row[stacked].nX = row[order[1]].nX;
  row[stacked].nY = row[order[1]].nY - g_.Metrics().m_aLying[view].nThick;
  return true;
}

bool CMJMeldLayout::LayConcealedKong(TileRecord* row, int view, const ActionBody& body, int stackedFaceUp) const {
  if (!IsView(view)) return false;
  const int n = FindFreeSlot(row);
  if (n < 0) return false;
  int order[3], stacked;
  KongRecords(view, n, order, &stacked);
  const int claimed = body.nTile, a = body.anCard[0], b = body.anCard[1], c = body.anCard[2];
  // View 0 keeps the body's order: the first tile leads its row.
  const int bodyOrder[4] = {claimed, a, b, c}, firstStacked[4] = {a, b, c, claimed};
  // The row records get face mode 0. The stacked record gets face mode 1, with its face shown,
  // only when stackedFaceUp is set.
  const int* faces = view == 0 ? bodyOrder : firstStacked;
  for (int i = 0; i < 3; ++i) Lay(&row[order[i]], view, kMeldKong, faces[i], 0);
  Lay(&row[stacked], view, kMeldKong, faces[3], stackedFaceUp ? 1 : 0);
  PlaceRow(row, view, n, order, kTurnNone);
  row[stacked].nX = row[order[1]].nX;
  row[stacked].nY = row[order[1]].nY - g_.Metrics().m_aLying[view].nThick;
  return true;
}

bool CMJMeldLayout::LayAddedKong(TileRecord* row, int view, const ActionBody& body,
                                 const std::function<int(int)>& sortKey) const {
  if (!IsView(view)) return false;
  const int key = sortKey(body.nTile);
  for (int n = slots_ - 1; n - 3 >= 1; n -= 4) {
    TileRecord& top = row[n];
    // Only the slot's top record is compared, and by sort key rather than by code.
    if (!top.bPresent || top.nMeld != kMeldPung || sortKey(top.nFace) != key) continue;
    // All four records become a kong, including n - 3, which LayThree never writes and which now
    // takes the added tile.
    for (int i = 0; i < 4; ++i) row[n - i].nMeld = kMeldKong;
    TileRecord& fourth = row[n - 3];
    Lay(&fourth, view, kMeldKong, body.nTile, 1);
    fourth.nX = row[n - 1].nX;
    fourth.nY = row[n - 1].nY - g_.Metrics().m_aLying[view].nThick;
    // Views 1 and 2 draw the added tile one depth above the slot's top record.
    if (view == 1 || view == 2) fourth.nZ = top.nZ + 1;
    return true;
  }
  return false;
}
