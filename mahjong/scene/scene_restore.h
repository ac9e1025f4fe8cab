// Rebuilding a running hand's rows from the table state after entering a table, watching
// one or reconnecting: wall, discards, flowers, melds and hands. Every count, chair and code
// of the state is checked where it is read: a bad one is logged and skipped and the rest of
// the table restores. And the table summary line of the rows, to compare with the state's.
#pragma once
#include "mahjong/scene/scene_meld_dispatch.h"
#include "mahjong/protocol/table_state.h"
#include "mahjong/protocol/table_summary.h"

// The reset's part of the rows: every row laid out and empty, the whole wall present.
void ResetSceneRows(const CMJSceneGeometry& g, const CMJSeatMap& seats, const SceneRowSettings& in,
                    SceneTables* tables);

void LoadDiscardRows(SceneTables* tables, const CMJSeatMap& seats, const TableState& state, int players,
                     const SceneLog& log);
void LoadFlowerRows(SceneTables* tables, const CMJSeatMap& seats, const TableState& state, int players,
                    const SceneLog& log);
// Hands standing hidden, then every chair's pungs, chows and kongs laid with their take steps.
void RestoreMelds(SceneTables* tables, const CMJSeatMap& seats, const CMJMeldLayout& melds, const TableState& state,
                  const SceneRowSettings& in, const SceneLog& log);

// After ResetSceneRows: the whole restore of the rows, the own hand sorted.
void RestoreSceneRows(SceneTables* tables, const CMJSeatMap& seats, const CMJSceneGeometry& g,
                      const CMJMeldLayout& melds, const TableState& state, const SceneRowSettings& in,
                      const SceneLog& log);

// The table summary of the rows as the seat map's own chair sees them.
TableSummary SummariseSceneRows(const SceneTables& tables, const CMJSeatMap& seats, const HandRowShape& shape, int turn,
                                int wallSize);
