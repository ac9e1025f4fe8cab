// Operations on one view's hand row: place 0 holds the tile just drawn, places from 1 up
// the standing tiles, the meld slots above them. A shifted tile takes its lock and joker
// marks along.
#pragma once
#include "mahjong/scene/scene_records.h"
#include "table/table_records.h"

struct HandRowShape {
  int slots = 18;  // places a row uses (at most 32)
  int size = 14;   // places of a full hand
};

// The highest present place holding the code, -1 none.
int FindHandTile(const TileRecord* row, const HandRowShape& shape, int code);
// The highest present standing place, -1 none.
int FindLastStandingTile(const TileRecord* row, const HandRowShape& shape);
// Removes one standing tile of the code: place 0 is only emptied, a place above it closes
// the gap. False when the row holds no such tile.
bool RemoveHandTile(TileRecord* row, const HandRowShape& shape, int code);
// After a claim: the standing tiles move down one place so that place 0 holds the first.
void FillDrawnSlot(TileRecord* row, const HandRowShape& shape);
// The take step of a chow or pung: a hand whose faces are known gives up the body's two
// hand tiles; a hidden hand its last three standing tiles (never place 0) and holds a
// hidden tile at place 0, to discard next.
void TakePungChowTiles(TileRecord* row, const HandRowShape& shape, const ActionBody& body);
