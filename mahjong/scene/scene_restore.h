// Rebuilding a running hand's rows from the table state after entering a table, watching
// one or reconnecting: wall, discards, flowers, melds and hands. Every count, chair and code
// of the state is checked where it is read: a bad one is logged and skipped and the rest of
// the table restores. And the table summary line of the rows, to compare with the state's.
#pragma once
#include <functional>
#include <string>

#include "mahjong/scene/scene_hand_rows.h"
#include "mahjong/scene/scene_melds.h"
#include "mahjong/scene/scene_seats.h"
#include "mahjong/table_state.h"
#include "mahjong/table_summary.h"

using SceneLog = std::function<void(const std::string&)>;

struct SceneRestoreInput {
  int players = 4;  // m_nPlayers
  bool lookOn = false;
  HandRowShape shape;
  int flowerSlots = 8;
  SceneTileRules rules;
  bool concealedFaceUp = false;  // the table shows concealed kongs' fourth tile to all
};

// The reset's part of the rows: every row laid out and empty, the whole wall present.
void ResetSceneRows(const CMJSceneGeometry& g, const CMJSeatMap& seats, const SceneRestoreInput& in,
                    SceneTables* tables);

void LoadDiscardRows(SceneTables* tables, const CMJSeatMap& seats, const TableState& state, int players,
                     const SceneLog& log);
void LoadFlowerRows(SceneTables* tables, const CMJSeatMap& seats, const TableState& state, int players,
                    const SceneLog& log);
// Hands standing hidden, then every chair's pungs, chows and kongs laid with their take steps.
void RestoreMelds(SceneTables* tables, const CMJSeatMap& seats, const CMJMeldLayout& melds, const TableState& state,
                  const SceneRestoreInput& in, const SceneLog& log);

// After ResetSceneRows: the whole restore of the rows, the own hand sorted.
void RestoreSceneRows(SceneTables* tables, const CMJSeatMap& seats, const CMJSceneGeometry& g,
                      const CMJMeldLayout& melds, const TableState& state, const SceneRestoreInput& in,
                      const SceneLog& log);

// The table summary of the rows as the seat map's own chair sees them.
TableSummary SummariseSceneRows(const SceneTables& tables, const CMJSeatMap& seats, const HandRowShape& shape, int turn,
                                int wallSize);
