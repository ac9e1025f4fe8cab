// The wall row: one record per wall position (the tile code count, at most the table's
// 168), laid out in one segment per chair, and restored from the table state's wall words.
#pragma once
#include <functional>
#include <string>

#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_seats.h"
#include "mahjong/protocol/table_state.h"

int WallSize(const CMJSceneGeometry& g);
void SetWallPresent(SceneTables* tables, int present);
// First wall record of the segment shown at a view; 0 for a view without a chair.
int GetWallSegmentStart(const CMJSceneGeometry& g, const CMJSeatMap& seats, int view);
// Clears the wall and lays out every segment's stacks (upper and lower record).
void InitWallRows(const CMJSceneGeometry& g, const CMJSeatMap& seats, SceneTables* tables);
// After SetWallPresent (1): empties the positions the hand has used and turns the joker
// indicator face up. Bad wall words are logged (log may be empty) and leave their part of
// the wall as it is.
void RestoreWall(SceneTables* tables, const TableState& state, int wallSize,
                 const std::function<void(const std::string&)>& log);
