/*
 * Fills whole hand rows from code lists and orders them by a suit-and-rank key. The fills write
 * faces only below the clamped hand size and stop at the first laid meld record. The revealed-hand
 * setters sort what was written and lay it flat at each view's row positions. InsertDrawnTile and
 * FillHandValues keep the standing tiles of the own view and of the view to move in step with
 * draws and with the table state.
 */
#include "mahjong/scene/scene_hand_rows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_faces.h"
#include "table/tiles.h"

namespace {

int Size(const HandRowShape& s) { return std::min(std::max(s.size, 0), kHandRecords); }
int Slots(const HandRowShape& s) { return std::min(std::max(s.slots, 0), kHandRecords); }

// A laid meld is a present, non-standing record that carries a meld kind, and the fills treat it
// as the end of the hand.
bool IsLaidMeld(const TileRecord& r) { return r.bPresent && r.nMeld != 0 && !r.bStanding; }

// Writes the list's codes from place `start` on while places are free for the hand.
int FillFrom(TileRecord* row, const HandRowShape& shape, const int* list, int start) {
  int place = start, written = 0;
  for (int k = 0; k < kCodeListSize; ++k) {
    if (list[k] == -1) continue;
    // A -1 is skipped without using up a place, so the count returned is the number of codes
    // written, which the setters use as the range to sort.
    if (place >= Size(shape) || IsLaidMeld(row[place])) break;
    row[place++].nFace = list[k];
    ++written;
  }
  return written;
}

// Flat face-up tile i of a revealed hand.
void LayRevealed(TileRecord* r, int view, int i, const CMJSceneGeometry& g) {
  const int length = g.GetRowLength(view);
  r->bPresent = 1;
  r->bStanding = 0;
  r->nDirection = (view + 2) % 4;
  switch (view) {
    case 0:
      r->nX = 0;
      r->nY = length - 2 * 11 - 8 - 21 * (i + 1);
      break;
    case 1:
      r->nX = 26 * i + 10;
      r->nY = g.GetMeldY(1);
      break;
    case 2:
      r->nX = g.GetMeldX(2);
      r->nY = 21 * i + 11 + 8;
      break;
    default:
      r->nX = length - 26 * (i + 5) - 12;
      r->nY = g.GetMeldY(3);
  }
}

bool IsView(int v) { return v >= 0 && v < kSceneViews; }

}  // namespace

bool SceneTileRules::IsJoker(int code) const { return IsJokerCard(code, joker1, joker2, rule) != 0; }
bool SceneTileRules::IsFlower(int code) const { return IsFlowerCard(code, joker1, joker2, rule) != 0; }

// Example: a code of suit 2 and rank 5 gets key 25. A substitute is keyed as joker1's code while
// jokers are in play, unless substituteOwnKey is set.
int GetSortKey(int code, const SceneTileRules& rules) {
  // The substitute stands in for the joker's face only while jokers are in play.
  const bool jokers = rules.joker1 >= 0 && (rules.rule & RULE_JOKERS) != 0;
  if (jokers && !rules.substituteOwnKey && IsJokerSubstituteCard(code, rules.joker1, rules.joker2, rules.rule))
    code = rules.joker1;
  return GetTileSuit(code) * 10 + GetTileRank(code);
}

void SortHandRow(TileRecord* row, int from, int to, const SceneTileRules& rules) {
  from = std::max(from, 0);
  to = std::min(to, kHandRecords - 1);
  if (from > to) return;
  // (key, code) pairs: any number of equal keys, hidden faces included.
  std::vector<std::pair<int, int>> keyed;
  int joker = 0;
  for (int i = from; i <= to; ++i) {
    const int code = row[i].nFace;
    const bool apart = !rules.keepJokersInRow && rules.IsJoker(code);
    // Kept-apart jokers get keys -1, -2 and so on in row order, below any non-negative key, so the
    // descending sort puts them after those keys and keeps them in their order.
    keyed.emplace_back(apart ? --joker : GetSortKey(code, rules), code);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (int i = from; i <= to; ++i) row[i].nFace = keyed[static_cast<size_t>(i - from)].second;
}

int FillHandTiles(TileRecord* row, const HandRowShape& shape, const int* list32) {
  return FillFrom(row, shape, list32, 0);
}

int FillConcealedTiles(TileRecord* row, const HandRowShape& shape, const int* list32) {
  return FillFrom(row, shape, list32, 1);
}

void LoadHandRow(TileRecord* row, const HandRowShape& shape, const int* list32) {
  int place = row[0].bPresent ? 0 : 1;
  for (int k = 0; k < kCodeListSize; ++k) {
    if (place >= Size(shape) || IsLaidMeld(row[place])) return;
    // A -1 clears the current place without advancing, so the next code overwrites that place.
    // Example: {5, -1, 7} from place 1 writes 5 at place 1 and 7 at place 2, and only a trailing
    // -1 leaves a place cleared.
    if (list32[k] == -1) {
      row[place].bPresent = 0;
      continue;
    }
    row[place].nFace = list32[k];
    row[place++].bPresent = 1;
  }
}

void SetDrawnTile(TileRecord* row, int view, int code, const CMJSceneGeometry& g) {
  if (!IsView(view)) return;
  TileRecord& r = row[0];
  r.nFaceMode = 1;
  r.bPresent = 1;
  r.nFace = code;
  r.nDirection = (view + 2) % 4;
  r.bStanding = 0;
  const int x[4] = {0, 0, g.GetMeldX(2), g.GetRowLength(3) - 5 * 26};
  const int y[4] = {g.GetRowLength(0) - 11 - 21, g.GetMeldY(1), 0, g.GetMeldY(3)};
  r.nX = x[view];
  r.nY = y[view];
}

void SetHandFromList(TileRecord* row, int view, const int* list32, const HandRowShape& shape,
                     const SceneTileRules& rules, const CMJSceneGeometry& g) {
  if (!IsView(view)) return;
  const int count = FillConcealedTiles(row, shape, list32);
  if (count == 0) return;
  // The range 1..count holds exactly the written codes, because FillFrom writes consecutive places
  // starting at 1.
  SortHandRow(row, 1, count, rules);
  // Face mode is set on every place up to the slot count, meld slots included, before only the
  // written places are laid flat.
  for (int i = 1; i < Slots(shape); ++i) row[i].nFaceMode = 1;
  for (int i = 1; i <= count; ++i) LayRevealed(&row[i], view, i, g);
}

void SetFullHandFromList(TileRecord* row, int view, const int* list32, const HandRowShape& shape,
                         const SceneTileRules& rules, const CMJSceneGeometry& g) {
  if (!IsView(view)) return;
  const int count = FillHandTiles(row, shape, list32);
  if (count == 0) return;
  // After this sort place 0 holds the highest-keyed face, and SetDrawnTile then lays that face
  // apart as the drawn tile.
  SortHandRow(row, 0, count - 1, rules);
  for (int i = 0; i < Slots(shape); ++i) row[i].nFaceMode = 1;
  for (int i = 1; i < count; ++i) LayRevealed(&row[i], view, i, g);
  SetDrawnTile(row, view, row[0].nFace, g);
}

void InsertDrawnTile(TileRecord* row, const HandRowShape& shape, const SceneTileRules& rules) {
  if (!row[0].bPresent) return;
  const int t = row[0].nFace, joker = row[0].bJoker;
  if (t == kNoTile) {  // no replacement came: nothing to sort in
    row[0].bPresent = 0;
    row[0].bStanding = 0;
    return;
  }
  // A row without standing tiles takes the tile at place 1.
  const int a = std::max(FindLastStandingTile(row, shape), 0);
  if (a + 1 >= Size(shape)) return;  // no place left below the hand size
  row[0].bPresent = 0;
  row[0].bStanding = 0;
  row[a + 1].bPresent = 1;
  row[a + 1].bStanding = 1;
  if (!rules.keepJokersInRow && rules.IsJoker(t)) {
    row[a + 1].nFace = t;
    row[a + 1].bJoker = joker;
    return;
  }
  // Keys descend from place 1, so the scan stops under the first non-joker key of at least d, and
  // the new tile goes after its equals. Example: keys 30, 25, 12 at places 1-3 with d = 20 stop
  // the scan at i = 2, shift 12 to place 4 and write the tile at place 3.
  const int d = GetSortKey(t, rules);
  int i = a;
  // Place 0 stops the scan: its key counts as the highest.
  while (i > 0 && (rules.IsJoker(row[i].nFace) || GetSortKey(row[i].nFace, rules) < d)) --i;
  for (int j = a; j > i; --j) row[j + 1].nFace = row[j].nFace;
  row[i + 1].nFace = t;
  // The drawn place is left holding a hidden face. The kept-apart joker path above returns before
  // reaching this step.
  row[0].nFace = kHiddenFace;
}

void FillHandValues(SceneTables* tables, const HandRowShape& shape, const HandValuesInput& in) {
  for (auto& row : tables->m_aHand) {
    row[0].bPresent = 0;
    row[0].bStanding = 0;
  }
  if (in.discardPending && IsView(in.currentView)) {
    tables->m_aHand[in.currentView][0].bPresent = 1;
    tables->m_aHand[in.currentView][0].bStanding = 1;
  }
  TileRecord* own = tables->m_aHand[3];
  // Place 0 is used only when the step above gave view 3 a drawn tile.
  int place = own[0].bPresent ? 0 : 1;
  const int n = std::min(std::max(in.ownCount, 0), kCodeListSize);
  for (int k = 0, written = 0; k < kCodeListSize && written < n; ++k) {
    // A watcher writes hidden faces. Without a list every code is -1 and is skipped, so nothing is
    // written, and skipped codes never count toward ownCount.
    const int code = in.lookOn ? kHiddenFace : in.ownTiles32 ? in.ownTiles32[k] : -1;
    if (code != kHiddenFace && !IsTileCode(code)) continue;
    if (place >= Size(shape) || IsLaidMeld(own[place])) break;
    own[place].nFace = code;
    own[place].bPresent = 1;
    own[place++].bStanding = 1;
    ++written;
  }
}
