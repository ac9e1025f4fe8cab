// Hand rows as whole lists: the sort key and the sort of a row's places, filling a row from
// a 32-entry code list, the hands revealed at a hand's end, the drawn-tile place and the
// own hand restored from the table state. Fills write only places below the hand size and
// stop at a laid meld record, so a long or bad list never reaches a meld.
#pragma once
#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_hand_ops.h"

constexpr int kCodeListSize = 32;
constexpr int kLastTileCode = 151;  // tile codes run 0-151
inline bool IsTileCode(int code) { return code >= 0 && code <= kLastTileCode; }

// The joker rules the sort and the restrictions read (from the options).
struct SceneTileRules {
  int joker1 = -1, joker2 = -1;   // GetJokerId, GetJokerId2
  int rule = 0;                   // the table's rule word
  bool keepJokersInRow = false;   // rule bit 30: jokers sort by their faces
  bool substituteOwnKey = false;  // rule bit 31: a joker substitute sorts by its own face
  bool IsJoker(int code) const;
  bool IsFlower(int code) const;
};

// Suit x 10 + rank; a joker substitute takes the key of joker 1's tile unless rule bit 31
// is set. A hidden face (200) has key -10.
int GetSortKey(int code, const SceneTileRules& rules);
// Sorts the faces of places from..to (clamped to the row) in descending key order; jokers
// go last in their order unless rule bit 30 is set, equal keys keep their order. Only nFace
// moves.
void SortHandRow(TileRecord* row, int from, int to, const SceneTileRules& rules);

// Codes other than -1 into nFace of places from record 0 (FillHandTiles) or 1
// (FillConcealedTiles) on; the number written.
int FillHandTiles(TileRecord* row, const HandRowShape& shape, const int* list32);
int FillConcealedTiles(TileRecord* row, const HandRowShape& shape, const int* list32);
// From place 0 when the row holds a drawn tile, else 1: a code is written (present) and the
// place advances, a -1 clears the current place's bPresent.
void LoadHandRow(TileRecord* row, const HandRowShape& shape, const int* list32);

// The revealed hands of a hand's end, laid flat face up at the view's row positions.
void SetDrawnTile(TileRecord* row, int view, int code, const CMJSceneGeometry& g);
void SetHandFromList(TileRecord* row, int view, const int* list32, const HandRowShape& shape,
                     const SceneTileRules& rules, const CMJSceneGeometry& g);
void SetFullHandFromList(TileRecord* row, int view, const int* list32, const HandRowShape& shape,
                         const SceneTileRules& rules, const CMJSceneGeometry& g);
// Sorts the drawn tile of place 0 into the standing tiles (a kept-apart joker goes last); a
// place 0 that holds no tile (-1) is only emptied.
void InsertDrawnTile(TileRecord* row, const HandRowShape& shape, const SceneTileRules& rules);

// What FillHandValues reads of the table state.
struct HandValuesInput {
  int currentView = -1;  // the view of the chair to move, -1 none
  bool discardPending = false;
  bool lookOn = false;
  int ownCount = 0;  // the own chair's tile count
  const int* ownTiles32 = nullptr;
};
// Empties every view's drawn place, gives the chair to move its drawn tile while a discard
// is pending, then ownCount own concealed tiles (hidden ones for a watcher) into view 3's
// places; a code outside 0-151 is skipped.
void FillHandValues(SceneTables* tables, const HandRowShape& shape, const HandValuesInput& in);
