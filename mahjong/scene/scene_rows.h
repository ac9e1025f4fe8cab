// The starting layout of the hand rows: positions, depths and hidden standing faces of every
// place, nothing present.
#pragma once
#include "mahjong/scene/scene_geometry.h"

// Clears the four hand rows and lays out their first handSlotCount places (at most 32).
void InitHandRows(const CMJSceneGeometry& geometry, int handSlotCount, SceneTables* tables);
