// The GDI table view's layout: the scene's row geometry over the view's client size with
// the fixed GDI tile sizes, the spots that only this view has (the flower row's filled
// part, a wall tile, the large joker indicator) and the places of the view's buttons.
#pragma once
#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_records.h"

// Own standing tiles and the last-discard spot: one cell of the large strip.
constexpr int kGdiTileW = 42, kGdiTileH = 60;
// A hit on an own tile covers the tile and the 10 pixels it rises.
constexpr int kGdiHitH = 70;
// The claim buttons are square.
constexpr int kGdiActionButton = 28;

// The input filled in for the GDI view: its client size, the fixed 24-pixel offset of the
// last-discard spots and no system strip.
SceneLayoutInput GdiLayoutInput(SceneLayoutInput in);

// The part of a view's flower area that its first `present` flowers fill; false for a view
// outside 0-3.
bool GetFlowerRowRect(const CMJSceneGeometry& g, int view, int present, SceneRect* out);
// A wall record's tile in view coordinates: 17 x 26 at the top and bottom, 22 x 13 at the
// sides; false for a record whose view is outside 0-3.
bool GetWallTileRect(const CMJSceneGeometry& g, const TileRecord& record, SceneRect* out);
// The large indicator, one 42 x 60 cell centred on the indicator's wall tile; an empty
// rectangle (0, 0, 0, 0) while that record is not present and face up or the position lies
// outside the wall.
SceneRect GetJokerIndicatorRect(const CMJSceneGeometry& g, const SceneTables& tables, int position);

// The start and ask buttons of a W x H view (the ask button as high as a seat plate).
struct GdiControlRects {
  SceneRect start, ask;
};
GdiControlRects LayoutControlRects(int width, int height, int plateHeight);

// The claim buttons by number (1 pung, 2 kong, 3 chow, 4 win, 5 pass) on the row above
// the own hand, right-aligned; false (out unchanged) for the chow button while chow is not
// allowed, and for another number.
bool GetActionButtonRect(int width, int height, bool smallScreen, bool chowAllowed, int button, SceneRect* out);
