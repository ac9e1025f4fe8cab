// A whole restore of the table scene's rows from a table state (the reset's layout of every
// row, then wall, discards, flowers, melds and hands, the own hand sorted) and the rows'
// summary line. Budget: 5 ms a restore (a frame is 30 ms).
#include <benchmark/benchmark.h>

#include "mahjong/scene/scene_restore.h"
#include "tools/referee/referee.h"

namespace {

// The state chair 0 gets at the fullest table of a seeded referee game: the step with the
// most melds laid.
TableState FullTable(int variant) {
  CReferee referee(variant, 20261215u);
  TableState best{}, s;
  int most = -1;
  referee.SetStepHook([&] {
    referee.Rules().BuildStartRecord(reinterpret_cast<int32_t*>(&s), sizeof s, 0, 0);
    int melds = 0;
    for (const StateMeldFamily& f : s.melds)
      for (int c = 0; c < 4; ++c) melds += f.anCount[c];
    if (melds > most) {
      most = melds;
      best = s;
    }
  });
  for (int h = 0; h < 20; ++h) referee.PlayHand();
  return best;
}

void BM_RestoreScene(benchmark::State& state) {
  const TableState table = FullTable(static_cast<int>(state.range(0)));
  SceneLayoutInput layout;
  layout.worldWidth = 1024;
  layout.worldHeight = 738;
  const CMJSceneGeometry g(layout);
  const CMJSeatMap seats(0, 4);
  const CMJMeldLayout melds(g, 18, nullptr);
  const SceneRowSettings settings;
  static SceneTables tables;
  size_t line = 0;
  for (auto _ : state) {
    ResetSceneRows(g, seats, settings, &tables);
    RestoreSceneRows(&tables, seats, g, melds, table, settings, nullptr);
    line += FormatTableSummary(SummariseSceneRows(tables, seats, settings.shape, table.head.nCurrentChair, 136)).size();
  }
  benchmark::DoNotOptimize(line);
  state.counters["budget_us"] = 5000;
}
BENCHMARK(BM_RestoreScene)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
