// The table scene's rebuilds on a full table (wall, four full hands, 36 discards and 8
// flowers per seat, four last discards), drawing into memory: the whole rebuild after a
// layout change (every binding released first, as a resize does), a refresh of an
// unchanged table, and a second hand-row build on an unchanged row. A frame is 30 ms.
#include <benchmark/benchmark.h>

#include "tests/mahjong/scene/scene_table_fill.h"

namespace {

using scene_test::SceneFixture;

// Draws the frame the refresh asked for outside the timing, as the frame loop would
// between two refreshes (the canvas's lists of changes do not pile up).
void DrawFrame(benchmark::State& state, SceneFixture& f) {
  state.PauseTiming();
  f.S().Present();
  state.ResumeTiming();
}

void BM_RefreshAfterLayout(benchmark::State& state) {
  SceneFixture f(state.range(0) != 0);
  scene_test::FullTable(f.S());
  for (auto _ : state) {
    f.S().ReleaseAllBindings();
    f.S().RefreshScene(100);
    DrawFrame(state, f);
  }
  state.counters["bound"] = f.BoundSlots();
}
BENCHMARK(BM_RefreshAfterLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RefreshUnchanged(benchmark::State& state) {
  SceneFixture f;
  scene_test::FullTable(f.S());
  f.S().RefreshScene(100);
  for (auto _ : state) {
    f.S().RefreshScene(100);
    DrawFrame(state, f);
  }
  state.counters["bound"] = f.BoundSlots();
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SecondOwnHandBuild(benchmark::State& state) {
  SceneFixture f;
  scene_test::FullTable(f.S());
  f.S().RefreshScene(100);
  // An unchanged row commits nothing: no frame is needed between the builds.
  for (auto _ : state) f.S().BuildHandEntities(3);
}
BENCHMARK(BM_SecondOwnHandBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
