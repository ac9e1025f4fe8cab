/*
 * Places the GDI view's own spots from the shared scene geometry. The flower row grows from the
 * end where each view starts, and wall tiles and the joker indicator have fixed sizes. The claim
 * buttons are offset from the bottom right.
 */
#include "mahjong/gdi/gdi_layout.h"

#include "mahjong/scene/scene_wall.h"

namespace {

// A flower steps 21 along a side row and 26 along a flat one.
constexpr int kFlowerStepSide = 21, kFlowerStepFlat = 26, kFlowerSideEnd = 11;

}  // namespace

SceneLayoutInput GdiLayoutInput(SceneLayoutInput in) {
  in.gdiTable = true;
  in.stripHeight = 0;
  in.plateHeight = 24;
  return in;
}

bool GetFlowerRowRect(const CMJSceneGeometry& g, int view, int present, SceneRect* out) {
  SceneRect a;
  if (!g.GetFlowerArea(view, &a)) return false;
  const int n = g.Input().flowerSlots;
  switch (view) {
    case 0:
      a.bottom = a.top + kFlowerStepSide * present + kFlowerSideEnd;
      break;
    case 1:
      // View 1 fills from the right edge: with 8 slots and 3 flowers the left edge moves right by
      // 5 * 26 = 130.
      a.left += (n - present) * kFlowerStepFlat;
      break;
    case 2:
      a.top += (n - present) * kFlowerStepSide;
      break;
    default:
      a.right = a.left + kFlowerStepFlat * present;
  }
  *out = a;
  return true;
}

bool GetWallTileRect(const CMJSceneGeometry& g, const TileRecord& record, SceneRect* out) {
  SceneRect w;
  if (!g.GetWallRect(record.nView, &w)) return false;
  const bool flat = record.nView == 1 || record.nView == 3;
  const int left = w.left + record.nX, top = w.top + record.nY;
  *out = SceneRect{left, top, left + (flat ? 17 : 22), top + (flat ? 26 : 13)};
  return true;
}

SceneRect GetJokerIndicatorRect(const CMJSceneGeometry& g, const SceneTables& tables, int position) {
  SceneRect tile;
  if (position < 0 || position >= WallSize(g)) return SceneRect{};
  const TileRecord& r = tables.m_aWall[position];
  if (!r.bPresent || r.nFaceMode == 0 || !GetWallTileRect(g, r, &tile)) return SceneRect{};
  // Integer centring: a 17 x 26 tile at (100, 200) has its centre at (108, 213), so the cell
  // starts at (87, 183).
  const int left = (tile.left + tile.right) / 2 - kGdiTileW / 2, top = (tile.top + tile.bottom) / 2 - kGdiTileH / 2;
  return SceneRect{left, top, left + kGdiTileW, top + kGdiTileH};
}

GdiControlRects LayoutControlRects(int width, int height, int plateHeight) {
  GdiControlRects c;
  c.ask = SceneRect{0, height - plateHeight, 70, height};
  c.start = SceneRect{width / 2 - 40, height - 160, width / 2 + 40, height - 130};
  return c;
}

bool GetActionButtonRect(int width, int height, bool smallScreen, bool chowAllowed, int button, SceneRect* out) {
  // Distances of the buttons' left edges from x0, by number 1-5.
  static const int kFive[5] = {120, 150, 90, 180, 220};
  static const int kFour[5] = {90, 120, 0, 150, 190};
  // Without chow the table's third entry is never read, since button 3 is refused here.
  if (button < 1 || button > 5 || (!chowAllowed && button == 3)) return false;
  const int x0 = smallScreen ? width : width - 20;
  const int y = smallScreen ? height - 10 - 102 : height - 20 - 102;
  // Width 800 on a normal screen with chow allowed: x0 is 780, so button 1 starts at 660 and
  // button 5 at 560.
  const int left = x0 - (chowAllowed ? kFive : kFour)[button - 1];
  *out = SceneRect{left, y, left + kGdiActionButton, y + kGdiActionButton};
  return true;
}
