// Canvas::Render cost against the dirty fraction of a 1024 x 768 view (1 %, 10 %, 100 %)
// and the entry count (50, 300, 1,000 tile sprites of 26 x 36 with alpha), plus a frame
// with nothing dirty. Targets: a full redraw with 150 sprites under 4 ms, an idle frame
// under 0.1 ms, a frame with 1 % dirty under 10 % of a full redraw (BM_CanvasDirtyShare).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <memory>

#include "engine/canvas.h"
#include "tests/engine/canvas_fakes.h"

namespace {

using namespace engine;

constexpr int kW = 1024, kH = 768;

struct Table {
  explicit Table(int entries) : target(kW, kH, 32), tile(26, 36, 0xC0A08060) {
    images.images[1] = &tile.record;
    content = engine_test::ImageContent(1, 26, 36);
    canvas = std::make_unique<Canvas>(&images, &reader, std::make_unique<MemoryBackBuffer>());
    canvas->InitScreen(&target, kW, kH);
    for (int i = 0; i < entries; ++i) {
      // Rows of tiles over the whole table, overlapping a little like a wall.
      geos.push_back(
          engine_test::Geo(20 + (i * 24) % (kW - 40), 20 + ((i * 24) / (kW - 40)) * 30 % (kH - 40), 26, 36, i % 7));
      canvas->AddEntry(1 + i % 3, std::uint32_t(i + 1), &geos.back(), 1.0, 1, &content);
    }
    canvas->Render(0, &target);
  }
  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  MemoryTarget target;
  engine_test::OwnedImage tile;
  engine_test::FakeContent content;
  std::deque<EntityGeometry> geos;
  std::unique_ptr<Canvas> canvas;
};

void BM_CanvasRender(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  const double fraction = state.range(1) / 100.0;
  const int w = static_cast<int>(kW * std::sqrt(fraction)), h = static_cast<int>(kH * std::sqrt(fraction));
  const int left = (kW - w) / 2, top = (kH - h) / 2;
  std::uint32_t now = 1;
  for (auto _ : state) {
    table.canvas->AddDirtyRect(left, top, left + w, top + h);
    benchmark::DoNotOptimize(table.canvas->Render(now++, &table.target));
  }
  state.counters["Mpixel/s"] = benchmark::Counter(double(w) * h, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CanvasRender)
    ->ArgNames({"entries", "dirty%"})
    ->ArgsProduct({{50, 150, 300, 1000}, {1, 10, 100}})
    ->Unit(benchmark::kMicrosecond);

// A frame with 1 % of the view dirty, with its cost as a share of a full redraw of the same
// table measured alongside ("share_of_full_%").
void BM_CanvasDirtyShare(benchmark::State& state) {
  Table table(150);
  using Clock = std::chrono::steady_clock;
  auto frame = [&](int left, int top, int right, int bottom, std::uint32_t now) {
    table.canvas->AddDirtyRect(left, top, right, bottom);
    benchmark::DoNotOptimize(table.canvas->Render(now, &table.target));
  };
  const int w = kW / 10, h = kH / 10, left = (kW - w) / 2, top = (kH - h) / 2;
  std::uint32_t now = 1;
  constexpr int kFullFrames = 50;
  const auto fullStart = Clock::now();
  for (int i = 0; i < kFullFrames; ++i) frame(0, 0, kW, kH, now++);
  const double full = std::chrono::duration<double>(Clock::now() - fullStart).count() / kFullFrames;
  const auto dirtyStart = Clock::now();
  for (auto _ : state) frame(left, top, left + w, top + h, now++);
  const double dirty = std::chrono::duration<double>(Clock::now() - dirtyStart).count() / double(state.iterations());
  state.counters["share_of_full_%"] = 100.0 * dirty / full;
}
BENCHMARK(BM_CanvasDirtyShare)->Unit(benchmark::kMicrosecond);

void BM_CanvasIdleFrame(benchmark::State& state) {
  Table table(300);
  std::uint32_t now = 1;
  for (auto _ : state) benchmark::DoNotOptimize(table.canvas->Render(now++, &table.target));
}
BENCHMARK(BM_CanvasIdleFrame)->Unit(benchmark::kMicrosecond);

// One sprite moving each frame: its old and new places are redrawn.
void BM_CanvasMoveOne(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  EntityGeometry& g = table.geos[table.geos.size() / 2];
  std::uint32_t now = 1;
  int step = 1;
  for (auto _ : state) {
    g.x += step;
    step = -step;
    table.canvas->UpdateEntryGeometry(1 + int(table.geos.size() / 2) % 3, std::uint32_t(table.geos.size() / 2 / 3 + 1),
                                      1, 1.0, &g);
    benchmark::DoNotOptimize(table.canvas->Render(now++, &table.target));
  }
}
BENCHMARK(BM_CanvasMoveOne)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
