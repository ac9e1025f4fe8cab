// The starting layout of the rows: positions and depths of every place, nothing present;
// and the discard rows' filling.
#pragma once
#include "mahjong/scene/scene_geometry.h"

// Clears the four hand rows and lays out their first handSlotCount places (at most 32).
void InitHandRows(const CMJSceneGeometry& geometry, int handSlotCount, SceneTables* tables);

// Clears the discard rows and lays out their 36 places per view in four layers: places 0-9
// nearest the wall, 10-19 behind them, 20-28 lying on both half a tile along, 29-35 on top.
void InitDiscardRows(SceneTables* tables);
// Clears the flower rows and lays out the first flowerSlots places (at most 36).
void InitFlowerRows(int flowerSlots, SceneTables* tables);
// Clears the four last-discard markers: face up, above every row.
void ResetLastDiscards(SceneTables* tables);
// Every discard place of the four rows, or the four last-discard markers, present or not.
void SetDiscardsPresent(SceneTables* tables, int present);
void SetLastDiscardsPresent(SceneTables* tables, int present);
// The first empty place of a view's discard row takes the code, shown as that view's last
// discard is; false for a full row or a view outside 0-3.
bool AddDiscard(SceneTables* tables, int view, int code);
// The highest present place of a view's discard row, -1 none.
int FindLastDiscard(const SceneTables& tables, int view);
