/*
 * Lays out the starting records of the hand, discard, flower and last-discard rows. Each Init
 * function clears its array with memset and then writes each place's view, its offset within its
 * row area and its depth, leaving every present flag zero. The present-flag setters and AddDiscard
 * fill the discard rows afterwards, and FindLastDiscard reads back the highest filled place.
 */
#include "mahjong/scene/scene_rows.h"

#include <algorithm>
#include <cstring>

void InitHandRows(const CMJSceneGeometry& g, int handSlotCount, SceneTables* tables) {
  std::memset(tables->m_aHand, 0, sizeof(tables->m_aHand));
  // The counts are clamped: a negative slot count lays out nothing, and the hand size never
  // exceeds the slots.
  const int slots = std::min(std::max(handSlotCount, 0), kHandRecords);
  const int size = std::min(std::max(g.Input().handSize, 0), slots);
  const int tileW = g.Metrics().m_nHandTileW, step = g.GetOwnTileStep();
  for (int v = 0; v < kSceneViews; ++v) {
    TileRecord* row = tables->m_aHand[v];
    // Views 0 and 3 draw the lower places on top, views 1 and 2 the higher ones.
    for (int i = 0; i < slots; ++i) {
      row[i].nView = v;
      // For example, place 5 gets depth 2395 in view 0, 2795 in view 3 and 2405 in views 1 and 2.
      row[i].nZ = v == 0 ? 2400 - i : v == 3 ? 2800 - i : 2400 + i;
    }
    for (int i = 0; i < size; ++i) {
      TileRecord& r = row[i];
      r.nFace = kHiddenFace;
      r.bStanding = 1;
      // The own view's places stand face up (mode 1) and the others as hidden backs (mode 2),
      // which HandImage draws from different pictures.
      r.nFaceMode = v == 3 ? 1 : 2;
      switch (v) {
        case 0:
          r.nY = g.GetRowLength(0) - 12 - 26 * (i + 1) - 23;
          break;
        case 1:
          r.nX = 26 * i + 10;
          break;
        case 2:
          r.nX = g.GetRowThickness(2) - 19;
          r.nY = 26 * i + 12;
          break;
        default:
          // The own row steps by the own tile step, with place 1 starting two tile widths plus 12
          // back from the far end; place 0 is placed separately below.
          r.nX = g.GetRowLength(3) - 12 - 2 * tileW - (i - 1) * step;
          r.nY = 10;
      }
    }
    // The drawn-tile place stands off the row by a gap.
    if (size > 0) {
      switch (v) {
        case 0:
          // For example, on view 0 place 1 sits at row length minus 87 and place 0 would sit at
          // minus 61, but it is moved to minus 49, 12 pixels further along.
          row[0].nY = g.GetRowLength(0) - 26 - 23;
          break;
        case 1:
          row[0].nX = 0;
          break;
        case 2:
          row[0].nY = 0;
          break;
        default:
          // The own drawn tile sits flush against the far end of the row.
          row[0].nX = g.GetRowLength(3) - tileW;
      }
    }
  }
}

namespace {

struct Place {
  int x, y, z;
};

// A discard place of a view, in the discarder's own left-to-right order per layer.
Place DiscardPlace(int view, int index) {
  // The layers hold 10, 10, 9 and 7 places, and k is the place within its layer; index 23, for
  // example, is layer 2, k 3.
  const int k = index < 10 ? index : index < 20 ? index - 10 : index < 29 ? index - 20 : index - 29;
  const int layer = index < 10 ? 0 : index < 20 ? 1 : index < 29 ? 2 : 3;
  switch (view) {
    case 0: {
      // Every place of layers 2 and 3 shares one depth (200 and 300), above the depths of the two
      // flat layers.
      const Place p[4] = {{33, 21 * k, 100 + k}, {0, 21 * k, 110 + k}, {16, 21 * k + 6, 200}, {16, 21 * k + 17, 300}};
      return p[layer];
    }
    case 1: {
      const Place p[4] = {
          {26 * (9 - k), 25, 100 - k}, {26 * (9 - k), 0, 90 - k}, {26 * (9 - k) - 13, 8, 200}, {26 * (8 - k), 0, 300}};
      return p[layer];
    }
    case 2: {
      const Place p[4] = {{0, 21 * (9 - k), 100 - k},
                          {33, 21 * (9 - k), 90 - k},
                          {16, 21 * (8 - k) + 4, 200},
                          {16, 21 * (7 - k) + 4, 300}};
      return p[layer];
    }
    default: {
      const Place p[4] = {{26 * k, 0, 100 + k}, {26 * k, 25, 110 + k}, {26 * k + 13, 8, 200}, {26 * (k + 1), 0, 300}};
      return p[layer];
    }
  }
}

}  // namespace

void InitDiscardRows(SceneTables* tables) {
  std::memset(tables->m_aDiscard, 0, sizeof(tables->m_aDiscard));
  for (int v = 0; v < kSceneViews; ++v)
    for (int i = 0; i < kDiscardRecords; ++i) {
      TileRecord& r = tables->m_aDiscard[v][i];
      const Place p = DiscardPlace(v, i);
      r.nX = p.x;
      r.nY = p.y;
      r.nZ = p.z;
      r.nView = v;
      // Every discard place starts face up; AddDiscard later copies the face mode from the view's
      // last-discard marker.
      r.nFaceMode = 1;
    }
}

void InitFlowerRows(int flowerSlots, SceneTables* tables) {
  std::memset(tables->m_aFlower, 0, sizeof(tables->m_aFlower));
  // Places past flowerSlots keep only their view, with zero offsets and depth.
  const int n = std::min(std::max(flowerSlots, 0), kFlowerRecords);
  for (int v = 0; v < kSceneViews; ++v)
    for (int i = 0; i < kFlowerRecords; ++i) {
      TileRecord& r = tables->m_aFlower[v][i];
      r.nView = v;
      if (i >= n) continue;
      // Views 1 and 2 count back from the far end; with n at 4, for example, place 0 of view 1
      // sits at x 78.
      const Place p[4] = {{0, 21 * i, 1000 + i},
                          {(n - 1 - i) * 26, 0, 1000 - i},
                          {0, (n - 1 - i) * 21, 1000 - i},
                          {26 * i, 0, 1000 + i}};
      r.nX = p[v].x;
      r.nY = p[v].y;
      r.nZ = p[v].z;
    }
}

void ResetLastDiscards(SceneTables* tables) {
  std::memset(tables->m_aLastDiscard, 0, sizeof(tables->m_aLastDiscard));
  for (int v = 0; v < kSceneViews; ++v) {
    tables->m_aLastDiscard[v].nView = v;
    // Depth 3000 lies above every depth the other rows use.
    tables->m_aLastDiscard[v].nZ = 3000;
    tables->m_aLastDiscard[v].nFaceMode = 1;
  }
}

void SetDiscardsPresent(SceneTables* tables, int present) {
  for (auto& row : tables->m_aDiscard)
    for (TileRecord& r : row) r.bPresent = present;
}

void SetLastDiscardsPresent(SceneTables* tables, int present) {
  for (TileRecord& r : tables->m_aLastDiscard) r.bPresent = present;
}

bool AddDiscard(SceneTables* tables, int view, int code) {
  if (view < 0 || view >= kSceneViews) return false;
  // The lowest empty place is filled, even one that lies before a present place.
  for (TileRecord& r : tables->m_aDiscard[view]) {
    if (r.bPresent) continue;
    r.bPresent = 1;
    r.nFace = code;
    r.nFaceMode = tables->m_aLastDiscard[view].nFaceMode;
    return true;
  }
  return false;
}

int FindLastDiscard(const SceneTables& tables, int view) {
  if (view < 0 || view >= kSceneViews) return -1;
  // The scan runs from the top, so a gap lower in the row does not end the search.
  for (int i = kDiscardRecords - 1; i >= 0; --i)
    if (tables.m_aDiscard[view][i].bPresent) return i;
  return -1;
}
