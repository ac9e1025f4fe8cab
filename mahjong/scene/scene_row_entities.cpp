/*
 * Turns the scene's tile records into drawn entities. Each row builder first calls
 * ReleaseStaleBindings and then walks one row's records. It skips a record that is absent, already
 * bound or outside the layout, binds the rest to a pooled slot with BindRecord, and shows each
 * with ShowBound at the row area's corner plus the record's offset. RefreshScene picks builders by
 * record kind, with 100 meaning the whole table, and then commits the entities of that kind.
 * OnLayout releases every binding before its full refresh, so every record binds afresh.
 */
#include "mahjong/scene/scene_row_entities.h"

#include <algorithm>

#include "mahjong/scene/scene_faces.h"

using engine::Entity;
using engine::kNoColor;

namespace {

constexpr char kBadHand0[] = "错误的游戏数据，0号位手上的麻将nFace不能为0";
constexpr char kBadHand1[] = "错误的游戏数据，1号位手上的麻将nFace不能为0";

// Lying tiles: the cell of the strips of views 0 and 2, and of views 1 and 3.
constexpr int kSideCellW = 33, kSideCellH = 32;
// The size of one tile in a lying strip picture; a face's source x is the cell width times its
// face index.
constexpr int kFlatCellW = 26, kFlatCellH = 36;
// Views 0 and 2 use the side cell, views 1 and 3 the flat one.
bool IsSideView(int view) { return view == 0 || view == 2; }

// The view's standing hidden tile: width and height of "mj_side<v>.bmp".
constexpr int kStandingSide[3][2] = {{19, 49}, {26, 37}, {19, 49}};

// Tints for the own hand: a locked tile is also drawn at alpha 0.6, a joker at 0.7.
constexpr uint32_t kLockedTint = 0, kJokerTint = 0x120AF5;

}  // namespace

// Builds a fresh geometry on every call from the layout input, the current world size and the
// strip height, so a resize or SetStripHeight takes effect at the next call.
CMJSceneGeometry CMJSceneRowEntities::Geometry() {
  SceneLayoutInput in = LayoutInput();
  in.worldWidth = GetWorldWidth();
  in.worldHeight = GetWorldHeight();
  in.stripHeight = m_nStripHeight;
  return CMJSceneGeometry(in);
}

// ---- Row builders ----

bool CMJSceneRowEntities::HandImage(const TileRecord& r, uint32_t* image, int* sourceX, int* width, int* height) {
  const int view = r.nView;
  *sourceX = 0;
  // The own standing hand uses the large picture at the metrics' hand tile size.
  if (r.bStanding && view == kOwnView) {
    *image = m_aImage[kImageLarge];
    *width = m_metrics.m_nHandTileW;
    *height = m_metrics.m_nHandTileH;
    *sourceX = *width * GetFaceIndex(r.nFace);
    return true;
  }
  // Face mode 2 is another view's standing hidden back: one whole picture drawn from x 0.
  if (r.bStanding && r.nFaceMode == 2) {
    *image = m_aImage[kImageSide0 + view];
    *width = kStandingSide[view][0];
    *height = kStandingSide[view][1];
    return true;
  }
  // A lying face shows the strip of the side it faces: direction d uses view (d + 2) mod 4.
  int strip = view;
  // For example, a tile lying in direction 1 takes strip 3 and a flat 26 by 36 cell.
  if (!r.bStanding) strip = (r.nDirection + 2) & 3;
  // Only a standing record of another view with face mode 1 gets past this check; it is drawn face
  // up from its own view's strip.
  if (r.bStanding && r.nFaceMode != 1) {
    Trace(view == 1 ? kBadHand1 : kBadHand0);
    return false;
  }
  *width = IsSideView(strip) ? kSideCellW : kFlatCellW;
  *height = IsSideView(strip) ? kSideCellH : kFlatCellH;
  // A lying back (face mode 0) uses one of two back pictures, chosen by side or flat strip, drawn
  // from x 0.
  if (!r.bStanding && r.nFaceMode == 0) {
    *image = m_aImage[kImageBack0 + (IsSideView(strip) ? 0 : 1)];
    return true;
  }
  *image = m_aImage[kImageMiddle0 + strip];
  *sourceX = *width * GetFaceIndex(r.nFace);
  return true;
}

void CMJSceneRowEntities::BuildHandEntities(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  SceneRect panel;
  if (!Geometry().GetSeatPanelRect(view, &panel)) return;
  // No place is read beyond both the scene's hand slot count and the record array.
  const int places = std::min(GetHandSlotCount(), kHandRecords);
  for (int i = 0; i < places; ++i) {
    TileRecord& r = m_t.m_aHand[view][i];
    // A place without a tile (a kong's missing replacement) shows nothing and takes no click.
    if (!r.bPresent || r.nObject || !IsSceneView(r.nView) || r.nFace == kNoTile) continue;
    uint32_t image = 0;
    int sourceX = 0, width = 0, height = 0;
    if (!HandImage(r, &image, &sourceX, &width, &height)) return;  // bad data stops the build
    // A failed bind (slot 0) skips only this record.
    const int s = BindRecord(&r, r.bStanding ? kKindStanding : kKindLaid, i);
    if (!s) continue;
    // Only the own standing tiles get a free control slot wired to them so that they take clicks;
    // without a free control the tile still shows.
    if (view == kOwnView && r.bStanding) {
      const int c = FindFreeControlSlot();
      if (c) {
        BindControl(ControlOf(c), SlotEntity(s), 0);
        m_aSlot[s].nControl = c;
        WireTileControl(s);
      }
    }
    uint32_t tint = kNoColor;
    double alpha = 1.0;
    if (view == kOwnView && r.bLocked) {
      tint = kLockedTint, alpha = 0.6;
    } else if (view == kOwnView && r.bJoker) {
      tint = kJokerTint, alpha = 0.7;
    }
    if (Entity* e = SlotEntity(s)) e->SetAlpha(alpha);
    // The point passed is the picture's centre: the panel corner plus the record offset plus half
    // the picture.
    ShowBound(s, image, sourceX, width, height, panel.left + r.nX + width / 2, panel.top + r.nY + height / 2, tint);
  }
  // Once the whole own row is built, its tile controls are rewired together.
  if (view == kOwnView) RewireTileControls();
}

void CMJSceneRowEntities::BuildWallEntities() {
  ReleaseStaleBindings();
  const CMJSceneGeometry g = Geometry();
  // Only the first GetTileCodeCount wall records are walked, capped by the array size.
  const int count = std::min(GetTileCodeCount(), kWallRecords);
  for (int i = 0; i < count; ++i) {
    TileRecord& r = m_t.m_aWall[i];
    SceneRect area;
    if (!r.bPresent || r.nObject || !g.GetWallRect(r.nView, &area)) continue;
    const int s = BindRecord(&r, kKindWall, i);
    if (!s) continue;
    const bool side = IsSideView(r.nView);
    // Wall pictures have their own sizes: 23 by 22 on a side view with a 22-pixel face cell, and
    // 16 by 27 on a flat view with a 17-pixel cell.
    const int width = side ? 23 : 16, height = side ? 22 : 27, cell = side ? 22 : 17;
    const bool face = r.nFaceMode != 0;
    const uint32_t image = m_aImage[(face ? kImageWallFace0 : kImageWallBack0) + (side ? 0 : 1)];
    // The one extra pixel past the area's corner is the same in the flower, discard and
    // last-discard rows.
    ShowBound(s, image, face ? cell * GetFaceIndex(r.nFace) : 0, width, height, area.left + r.nX + width / 2 + 1,
              area.top + r.nY + height / 2 + 1);
  }
}

void CMJSceneRowEntities::BuildFlowerEntities(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  const CMJSceneGeometry g = Geometry();
  for (int i = 0; i < kFlowerRecords; ++i) {
    TileRecord& r = m_t.m_aFlower[view][i];
    SceneRect area;
    if (!r.bPresent || r.nObject || !g.GetFlowerArea(r.nView, &area)) continue;
    const int s = BindRecord(&r, kKindFlower, i);
    if (!s) continue;
    const bool side = IsSideView(r.nView);
    const int width = side ? kSideCellW : kFlatCellW, height = side ? kSideCellH : kFlatCellH;
    // Flowers always show their face from the view's strip, whatever their face mode.
    ShowBound(s, m_aImage[kImageMiddle0 + r.nView], width * GetFaceIndex(r.nFace), width, height,
              area.left + r.nX + width / 2 + 1, area.top + r.nY + height / 2 + 1);
  }
}

void CMJSceneRowEntities::ShowDiscards(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  const CMJSceneGeometry g = Geometry();
  for (int i = 0; i < kDiscardRecords; ++i) {
    TileRecord& r = m_t.m_aDiscard[view][i];
    SceneRect area;
    if (!r.bPresent || r.nObject || !g.GetDiscardRect(r.nView, &area)) continue;
    const int s = BindRecord(&r, kKindDiscard, i);
    if (!s) continue;
    const bool side = IsSideView(r.nView);
    const int width = side ? kSideCellW : kFlatCellW, height = side ? kSideCellH : kFlatCellH;
    const bool face = r.nFaceMode != 0;
    // Face mode 0 shows a back, chosen as in HandImage.
    const uint32_t image = face ? m_aImage[kImageMiddle0 + r.nView] : m_aImage[kImageBack0 + (side ? 0 : 1)];
    ShowBound(s, image, face ? width * GetFaceIndex(r.nFace) : 0, width, height, area.left + r.nX + width / 2 + 1,
              area.top + r.nY + height / 2 + 1);
  }
}

void CMJSceneRowEntities::ShowLastDiscard(int view) {
  if (!IsSceneView(view)) return;
  ReleaseStaleBindings();
  TileRecord& r = m_t.m_aLastDiscard[view];
  SceneRect spot;
  if (!r.bPresent || r.nObject || !Geometry().GetLastDiscardRect(r.nView, &spot)) return;
  const int s = BindRecord(&r, kKindLastDiscard, 0);
  if (!s) return;
  // The last discard is drawn at hand tile size, at the spot's corner rather than at a record
  // offset.
  const int w = m_metrics.m_nHandTileW, h = m_metrics.m_nHandTileH;
  // The win badge is one picture: it shows from its left edge.
  if (r.bWinMark)
    ShowBound(s, m_aImage[kImageWinMark], 0, w, h, spot.left + w / 2 + 1, spot.top + h / 2 + 1);
  else
    ShowBound(s, m_aImage[kImageLarge], w * GetFaceIndex(r.nFace), w, h, spot.left + w / 2 + 1, spot.top + h / 2 + 1);
}

void CMJSceneRowEntities::RefreshScene(int what) {
  // 100 stands for the whole table: background, every row, the clock and the seat names.
  const bool all = what == 100;
  if (all) RedrawBackground();
  if (all || what == kKindWall) BuildWallEntities();
  if (all || what == kKindStanding)
    for (int c = 0; c < m_nPlayers; ++c) BuildHandEntities(ChairToView(c));
  if (all || what == kKindDiscard)
    for (int v = 0; v < kSceneViews; ++v) ShowDiscards(v);
  if (all || what == kKindFlower)
    for (int v = 0; v < kSceneViews; ++v) BuildFlowerEntities(v);
  if (all || what == kKindLastDiscard)
    for (int v = 0; v < kSceneViews; ++v) ShowLastDiscard(v);
  if (all) {
    DrawClock();
    for (int c = 0; c < m_nPlayers; ++c) DrawSeatName(ChairToView(c));
  }
  // Commits run after every builder and only for slots whose kind equals the refreshed one, among
  // the first GetTileCodeCount slots capped by kEntitySlots.
  const int committed = std::min(GetTileCodeCount(), kEntitySlots);
  for (int i = 0; i < committed; ++i)
    if (m_aSlot[i].nKind == what)
      if (Entity* e = SlotEntity(i)) e->Commit();
}

void CMJSceneRowEntities::OnLayout() {
  const engine::ViewportRecord view = GetViewport();
  SetViewCenter(view.centreX, view.centreY);
  LayoutScene();
  // Releasing every binding first leaves all records unbound, so the refresh rebinds and redraws
  // each one at its new place.
  ReleaseAllBindings();
  RefreshScene(100);
  InvalidateScreen();
}
