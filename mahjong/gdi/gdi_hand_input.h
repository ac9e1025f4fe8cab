// The own hand row under the GDI view's mouse: which tile a point hits, the raise of one
// tile, and where a right-dragged tile lands. Points are relative to the row's rectangle.
#pragma once
#include "mahjong/scene/scene_hand_ops.h"

// The first present, standing, choosable (bLocked not 1) place whose 42 x 70 box holds the
// point; -1 none.
int GdiHitTestHand(const TileRecord* row, const HandRowShape& shape, int x, int y);
// The first present standing place whose column (42 wide, the row's thickness high) holds
// the point; -1 none.
int GdiHitTestHandColumn(const TileRecord* row, const HandRowShape& shape, int thickness, int x, int y);
// Lowers places 0 to the hand size - 1, then raises place `index` (when inside the row).
void GdiRaiseOnly(TileRecord* row, const HandRowShape& shape, int index);
// The raised place among 0 to the hand size - 1, -1 none.
int GdiFindRaised(const TileRecord* row, const HandRowShape& shape);

// Drops the dragged tile (drag->m_nDragIndex) at a target place: -1 behind the last
// standing tile when the tile was let go left of it, else back home; 0 only while place 0
// holds the drawn tile, else 1. A tile moved right lands just before the target, one moved
// left on it; the tiles between shift with their faces, locks and joker marks. The dragged
// place is lowered and put back at its x. The drag ends (index -1, not dragging) in every
// case; true when the row's order changed.
bool GdiMoveDraggedTile(TileRecord* row, const HandRowShape& shape, DragState* drag, int target);
