// Per-seat tile updates between two pictures: the kong take steps that empty hand places
// before the kong is laid, which own tiles may be chosen now (chow, kong, flowers), the
// 32-entry code lists and the flower rows.
#pragma once
#include "mahjong/scene/scene_hand_rows.h"

// Record 1 of the row shows a face.
bool IsHandVisible(const TileRecord* row);

// The kong take steps: body words 5 the kong tile, 6-8 the other tiles, 10 the
// replacement. A hidden hand gives up its last three standing places (never place 0, so a
// hand shorter than that gives up only what it has) and holds a hidden drawn tile.
void TakeAddedKongTile(TileRecord* row, const HandRowShape& shape, const ActionBody& body, const SceneTileRules& rules);
void TakeConcealedKongTiles(TileRecord* row, int view, const HandRowShape& shape, const ActionBody& body,
                            const SceneTileRules& rules);
void TakeExposedKongTiles(TileRecord* row, int view, const HandRowShape& shape, const ActionBody& body);

// Own-hand restrictions (bLocked 1: not choosable now). The chow and kong lists are an
// option's aFound with nFound entries (clamped to 32).
void RestrictToChowTiles(TileRecord* own, const HandRowShape& shape, const int* found, int nFound);
void RestrictToKongTiles(TileRecord* own, const HandRowShape& shape);
// The number of flowers standing in the own hand; with any, only they stay choosable and no
// tile stays raised. The caller hides the action buttons when it is not 0.
int RestrictToFlowers(TileRecord* own, const HandRowShape& shape, const SceneTileRules& rules);
void ClearTileMarks(TileRecord* own, const HandRowShape& shape);
// The own present standing tiles below the hand size counted into a count table by face
// (tiles without a face left out); how many were counted.
int CountOwnTiles(const TileRecord* own, const HandRowShape& shape, int* counts);
// The present standing tiles below the hand size turned face up, lying toward the table.
void ShowStandingFaces(TileRecord* row, int view, const HandRowShape& shape);

// Code lists: 32 codes, -1 empty.
void ClearCodeList(int* list32);
int CountCodes(const int* list32);
void RemoveCode(int* list32, int code);
// The present standing codes of the first 14 places of a row; the count.
int CollectHandCodes(const TileRecord* row, const HandRowShape& shape, int* out32);
// Appends the own present, standing, raised codes to the list's first free entries.
int CollectRaisedCodes(const TileRecord* own, const HandRowShape& shape, int* out32);
// The other three codes of the tile's face, in face-copy order (-1 where the face has
// fewer copies); the number of real codes written.
int GetOtherCopies(int code, int out[3]);

// Flower rows use their first flowerSlots places (clamped to the row).
bool AddFlower(SceneTables* tables, int view, int code, int flowerSlots);
int CountFlowers(const SceneTables& tables, int view, int flowerSlots);
