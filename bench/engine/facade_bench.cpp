// Facade tick cost with the demonstration scene, natively in memory: one iteration is
// one 1 ms render tick of the host's timer (a frame every 30 ms). Idle: the scene's
// pieces stand still, so most ticks only drain the empty queue. The target for the idle
// tick is below 0.1 ms of CPU.
#include <benchmark/benchmark.h>

#include "tests/engine/demo_scene.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"

namespace {

void RunTicks(benchmark::State& state, bool animate) {
  engine_test::FakeClockSource source;
  engine::EngineClock clock(source, 1);
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  engine::GameLog log(time, appender, "/exe/");
  engine_demo::DemoImages images;
  engine_demo::DemoScene scene(images, std::make_unique<engine::MemoryBackBuffer>(),
                               std::make_unique<engine_test::MemoryFrameBuffers>(), clock, log, animate);
  engine_test::TestHostView host;
  host.Attach(scene);
  host.EnterTable(nullptr, engine_demo::kW, engine_demo::kH);
  std::uint32_t now = 1000;
  for (int i = 0; i < 100; ++i) {  // the first frames draw everything once
    source.tick = now++;
    scene.RenderTick();
  }
  for (auto _ : state) {
    source.tick = now++;
    benchmark::DoNotOptimize(scene.RenderTick());
  }
  scene.Shutdown();
}

void BM_FacadeTickIdle(benchmark::State& state) { RunTicks(state, false); }
void BM_FacadeTickAnimated(benchmark::State& state) { RunTicks(state, true); }

BENCHMARK(BM_FacadeTickIdle);
BENCHMARK(BM_FacadeTickAnimated);

}  // namespace
