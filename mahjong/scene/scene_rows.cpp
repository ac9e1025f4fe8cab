#include "mahjong/scene/scene_rows.h"

#include <algorithm>
#include <cstring>

void InitHandRows(const CMJSceneGeometry& g, int handSlotCount, SceneTables* tables) {
  std::memset(tables->m_aHand, 0, sizeof(tables->m_aHand));
  const int slots = std::min(std::max(handSlotCount, 0), kHandRecords);
  const int size = std::min(std::max(g.Input().handSize, 0), slots);
  const int tileW = g.Metrics().m_nHandTileW;
  for (int v = 0; v < kSceneViews; ++v) {
    TileRecord* row = tables->m_aHand[v];
    // Views 0 and 3 draw the lower places on top, views 1 and 2 the higher ones.
    for (int i = 0; i < slots; ++i) {
      row[i].nView = v;
      row[i].nZ = v == 0 ? 2400 - i : v == 3 ? 2800 - i : 2400 + i;
    }
    for (int i = 0; i < size; ++i) {
      TileRecord& r = row[i];
      r.nFace = kHiddenFace;
      r.bStanding = 1;
      r.nFaceMode = v == 3 ? 1 : 2;
      switch (v) {
        case 0: r.nY = g.GetRowLength(0) - 12 - 26 * (i + 1) - 23; break;
        case 1: r.nX = 26 * i + 10; break;
        case 2: r.nX = g.GetRowThickness(2) - 19; r.nY = 26 * i + 12; break;
        default: r.nX = g.GetRowLength(3) - 12 - (i + 1) * tileW; r.nY = 10;
      }
    }
    // The drawn-tile place stands off the row by a gap.
    if (size > 0) {
      switch (v) {
        case 0: row[0].nY = g.GetRowLength(0) - 26 - 23; break;
        case 1: row[0].nX = 0; break;
        case 2: row[0].nY = 0; break;
        default: row[0].nX = g.GetRowLength(3) - tileW;
      }
    }
  }
}
