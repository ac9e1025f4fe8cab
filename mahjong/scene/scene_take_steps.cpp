/*
 * Row-level helpers on the scene's tile records. They take a kong's or an added kong's tiles out
 * of a hand, and set the raised and locked marks that limit which own tiles may be chosen. They
 * also fill and count fixed-size code lists, where -1 marks an empty place, and the flower rows. A
 * hand counts as visible unless place 1 shows kHiddenFace. Every loop clamps the shape's size and
 * slots to 0 through kHandRecords, and flower slots to 0 through kFlowerRecords.
 */
#include "mahjong/scene/scene_take_steps.h"

#include <algorithm>

#include "mahjong/scene/scene_faces.h"
#include "table/tiles.h"

namespace {

int Size(const HandRowShape& s) { return std::min(std::max(s.size, 0), kHandRecords); }
int Slots(const HandRowShape& s) { return std::min(std::max(s.slots, 0), kHandRecords); }
int Flowers(int slots) { return std::min(std::max(slots, 0), kFlowerRecords); }
bool IsView(int v) { return v >= 0 && v < kSceneViews; }
// Present and standing: a tile in the hand rather than in a laid meld.
bool Holds(const TileRecord& r) { return r.bPresent && r.bStanding; }

void StandDrawn(TileRecord* row) {
  row[0].bPresent = 1;
  row[0].bStanding = 1;
}

// A hidden hand's kong: its last three standing places (from 1 up) are given up.
void TakeHidden(TileRecord* row, const HandRowShape& shape) {
  const int last = FindLastStandingTile(row, shape);
  // At most three indices, from the last standing place down, never below 1. Example: last 10
  // visits 10, 9 and 8. Non-standing places among them are skipped, not replaced, so fewer than
  // three may go.
  for (int i = last; i >= 1 && i > last - 3; --i) {
    if (!row[i].bStanding) continue;
    row[i].bPresent = 0;
    row[i].bStanding = 0;
  }
  StandDrawn(row);
}

void TakeKong(TileRecord* row, int view, const HandRowShape& shape, const ActionBody& body,
              const SceneTileRules* insertWith) {
  if (!IsView(view)) return;
  if (!IsHandVisible(row)) {
    TakeHidden(row, shape);
    return;
  }
  // Each of the three listed copies is removed. With insertWith, as for a concealed kong, the
  // kong's own tile leaves too and the drawn tile joins the row. An exposed kong's tile came from
  // a discard and was never in the hand.
  for (int code : body.anCard) RemoveHandTile(row, shape, code);
  if (insertWith) {
    RemoveHandTile(row, shape, body.nTile);
    InsertDrawnTile(row, shape, *insertWith);
  }
  StandDrawn(row);
  row[0].nFaceMode = 1;
  row[0].nFace = body.anSpare[0];  // word 10: the replacement tile
  // Example: view 3 gives direction 1.
  row[0].nDirection = (view + 2) % 4;
}

}  // namespace

// Place 1 is checked because place 0, the drawn place, may be empty.
bool IsHandVisible(const TileRecord* row) { return row[1].nFace != kHiddenFace; }

void TakeAddedKongTile(TileRecord* row, const HandRowShape& shape, const ActionBody& body,
                       const SceneTileRules& rules) {
  // A visible hand swaps the added tile for the replacement in the drawn place.
  if (IsHandVisible(row)) {
    RemoveHandTile(row, shape, body.nTile);
    InsertDrawnTile(row, shape, rules);
    row[0].nFace = body.anSpare[0];
  }
  // A hidden hand: the added tile and the replacement balance.
  StandDrawn(row);
}

void TakeConcealedKongTiles(TileRecord* row, int view, const HandRowShape& shape, const ActionBody& body,
                            const SceneTileRules& rules) {
  TakeKong(row, view, shape, body, &rules);
}

void TakeExposedKongTiles(TileRecord* row, int view, const HandRowShape& shape, const ActionBody& body) {
  TakeKong(row, view, shape, body, nullptr);
}

void RestrictToChowTiles(TileRecord* own, const HandRowShape& shape, const int* found, int nFound) {
  // A negative count gives 0 and a large one stops at kCodeListSize. With none found, every
  // standing tile stays locked.
  const int n = std::min(std::max(nFound, 0), kCodeListSize);
  for (int i = 0; i < Size(shape); ++i)
    if (Holds(own[i])) own[i].bLocked = 1;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < Size(shape); ++i)
      if (Holds(own[i]) && own[i].nFace == found[k]) own[i].bLocked = 0;
}

void RestrictToKongTiles(TileRecord* own, const HandRowShape& shape) {
  int counts[kCountTableSize] = {};
  for (int i = 0; i < Size(shape); ++i)
    if (Holds(own[i])) own[i].bLocked = 1;
  // Standing tiles and those of laid pungs count: four of a face make a kong.
  for (int i = 0; i < Slots(shape); ++i)
    if (own[i].bPresent && own[i].nMeld != 2 && own[i].nMeld != 3) {
      const int index = CardToIndex(own[i].nFace, 0);
      if (InCountTable(index)) ++counts[index];
    }
  for (int i = 0; i < Size(shape); ++i) {
    const int index = CardToIndex(own[i].nFace, 0);
    // Only a face counted exactly four times unlocks.
    if (Holds(own[i]) && InCountTable(index) && counts[index] == 4) own[i].bLocked = 0;
  }
}

int RestrictToFlowers(TileRecord* own, const HandRowShape& shape, const SceneTileRules& rules) {
  int flowers = 0;
  for (int i = 0; i < Size(shape); ++i)
    if (Holds(own[i]) && rules.IsFlower(own[i].nFace)) {
      ++flowers;
      own[i].bLocked = 0;
    }
  // With no flower standing the marks stay as they were. OfferAfterNewTile treats a nonzero count
  // as a signal to hide the buttons.
  if (flowers == 0) return 0;
  for (int i = 0; i < Size(shape); ++i)
    if (Holds(own[i])) {
      own[i].bLocked = rules.IsFlower(own[i].nFace) ? 0 : 1;
      own[i].bRaised = 0;
    }
  return flowers;
}

void ClearTileMarks(TileRecord* own, const HandRowShape& shape) {
  for (int i = 0; i < Size(shape); ++i) {
    own[i].bRaised = 0;
    own[i].bLocked = 0;
  }
}

int CountOwnTiles(const TileRecord* own, const HandRowShape& shape, int* counts) {
  int counted = 0;
  for (int i = 0; i < Size(shape); ++i) {
    const int index = CardToIndex(own[i].nFace, 0);
    // Index 0 is skipped. The counts are added to, not cleared, so the caller zeroes them.
    if (!Holds(own[i]) || index == 0 || !InCountTable(index)) continue;
    ++counts[index];
    ++counted;
  }
  return counted;
}

void ShowStandingFaces(TileRecord* row, int view, const HandRowShape& shape) {
  for (int i = 0; i < Size(shape); ++i)
    if (Holds(row[i])) {
      row[i].nFaceMode = 1;
      row[i].nDirection = (view + 2) % 4;
    }
}

void ClearCodeList(int* list32) { std::fill(list32, list32 + kCodeListSize, -1); }

int CountCodes(const int* list32) {
  // Counts every non -1 entry, wherever it stands.
  return static_cast<int>(kCodeListSize - std::count(list32, list32 + kCodeListSize, -1));
}

// Every entry equal to the code becomes -1.
void RemoveCode(int* list32, int code) { std::replace(list32, list32 + kCodeListSize, code, -1); }

int CollectHandCodes(const TileRecord* row, const HandRowShape& shape, int* out32) {
  ClearCodeList(out32);
  int n = 0;
  for (int i = 0; i < Size(shape) && n < kCodeListSize; ++i)
    if (Holds(row[i])) out32[n++] = row[i].nFace;
  return n;
}

int CollectRaisedCodes(const TileRecord* own, const HandRowShape& shape, int* out32) {
  int n = 0, free = 0;
  for (int i = 0; i < Size(shape); ++i) {
    if (!Holds(own[i]) || !own[i].bRaised) continue;
    while (free < kCodeListSize && out32[free] != -1) ++free;
    if (free == kCodeListSize) break;
    out32[free] = own[i].nFace;
    ++n;
  }
  return n;
}

int GetOtherCopies(int code, int out[3]) {
  int copies[4] = {-1, -1, -1, -1};
  GetFaceCopies(code, copies);
  int k = 0, found = 0;
  // Up to three copies different from the code go to out, -1 included; only non-negative ones
  // count. Example: copies {12, 13, 14, 15} with code 13 gives out {12, 14, 15} and returns 3.
  for (int c : copies)
    if (c != code && k < 3) {
      out[k++] = c;
      found += c >= 0;
    }
  return found;
}

bool AddFlower(SceneTables* tables, int view, int code, int flowerSlots) {
  if (!IsView(view)) return false;
  // Takes the first free place; false for a bad view or when every slot is full.
  for (int i = 0; i < Flowers(flowerSlots); ++i) {
    TileRecord& r = tables->m_aFlower[view][i];
    if (r.bPresent) continue;
    r.bPresent = 1;
    r.nFace = code;
    return true;
  }
  return false;
}

int CountFlowers(const SceneTables& tables, int view, int flowerSlots) {
  if (!IsView(view)) return 0;
  int n = 0;
  for (int i = 0; i < Flowers(flowerSlots); ++i) n += tables.m_aFlower[view][i].bPresent ? 1 : 0;
  return n;
}
