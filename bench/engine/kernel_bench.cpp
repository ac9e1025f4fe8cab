// Kernel tick cost (1,000 entities, 500 active timed requests) and engine message
// queue throughput. Target: a tick under 0.2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/apply_steps.h"
#include "engine/game_kernel.h"
#include "engine/message_pump.h"

namespace {

using namespace engine;

// Hands out increasing entry ids and ignores every other call, so the tick cost excludes drawing;
// Render always returns -1.
class NullCanvas : public CanvasPort {
 public:
  std::uint32_t next = 1;
  std::uint32_t AddEntry(int, std::uint32_t, EntityGeometry*, double, int, void*) override { return next++; }
  void UpdateEntry(int, std::uint32_t, int, double) override {}
  void UpdateEntryGeometry(int, std::uint32_t, int, double, EntityGeometry*) override {}
  void RemoveEntry(int, std::uint32_t) override {}
  int SetEntryHitTest(int, std::uint32_t, std::uint32_t) override { return 1; }
  std::uint32_t FindEntity(int, std::uint32_t) override { return 0; }
  Point ScreenToWorld(int, int x, int y) override { return {x, y}; }
  void SetCapture(std::uint32_t) override {}
  void ReleaseCapture(std::uint32_t) override {}
  std::uint32_t GetCaptureEntity() override { return 0; }
  int Render(std::uint32_t, void*) override { return -1; }
  void FreeBuffers() override {}
};

// The benchmark sets tick by hand; the counter equals the tick at 1000 per second, so it also
// reads in milliseconds.
class DrivenClock : public Clock {
 public:
  std::uint32_t tick = 0;
  std::uint32_t NowMs() override { return tick; }
  std::int64_t PerfCounter() override { return tick; }
  std::int64_t PerfFrequency() override { return 1000; }
};

// Answers every command with 1 and does nothing else.
class NullScene : public SceneCommandSink {
 public:
  int OnCommand(std::uint32_t, void*, std::uint32_t) override { return 1; }
};

// 1,000 placed entities; 500 requests that never finish (moves back and forth, fades,
// long waits), stepping every 30 ms tick.
void BM_KernelTick(benchmark::State& state) {
  DrivenClock source;
  EngineClock clock(source, 1);
  GameKernel kernel(std::make_unique<NullCanvas>(), clock);
  auto* canvas = kernel.GetCanvas();
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 1000; ++i) {
    Entity* e = kernel.CreateEntity(0, i % 800, i % 600, 26, 36, 0, i, 1, 1.0);
    // Entities are spread over layers 1 to 4 in turn.
    e->AddToLayer(canvas, 1 + i % 4);
    ids.push_back(e->GetId());
  }
  for (int i = 0; i < 500; ++i) {
    ApplyParams p = InitApplyParams(clock, 30, 0, nullptr, 0);
    StepFn step = MoveStep;
    // By i % 3 the 500 requests split into 167 moves, 167 fades and 166 waits.
    switch (i % 3) {
      case 0:
        p.Word(4) = 100000;  // far away: moves for the whole run
        p.Word(5) = 50000;
        p.Word(7) = 100;
        break;
      case 1:
        step = FadeStep;
        p.Word(7) = -1;  // a tiny step toward an unreachable target
        p.Word(8) = -100000;
        break;
      default:
        step = WaitStep;
        // 0x7FFFFFFF is the largest 32-bit signed value.
        p.value = 0x7FFFFFFF;
        break;
    }
    // Moves and fades attach to the first 500 entities' ids; waits pass 0 in place of an id.
    kernel.CreateApply(step == WaitStep ? 0 : ids[static_cast<std::size_t>(i)], p, step, 0, 0, 0, 2);
  }
  // One untimed step runs before the measured loop.
  kernel.StepApplies();
  for (auto _ : state) {
    // Each iteration advances the driven clock by 30 ms, then steps every active request.
    source.tick += 30;
    benchmark::DoNotOptimize(kernel.StepApplies());
  }
  // Reports how many requests are still active after the last tick.
  state.counters["active"] = static_cast<double>(kernel.GetActiveApplyCount());
}
BENCHMARK(BM_KernelTick)->Unit(benchmark::kMicrosecond);

// Queue then drain 1,000 untargeted messages per iteration.
void BM_MessageQueueThroughput(benchmark::State& state) {
  DrivenClock source;
  EngineClock clock(source, 1);
  GameKernel kernel(std::make_unique<NullCanvas>(), clock);
  NullScene scene;
  MessagePump pump(kernel, scene);
  for (auto _ : state) {
    // Each iteration queues 1,000 messages cycling through ids 100 to 107, with no target, then
    // pumps the queue.
    for (std::uint32_t i = 0; i < 1000; ++i) kernel.QueueMessage(100 + (i & 7), nullptr);
    benchmark::DoNotOptimize(pump.PumpMessages());
  }
  // Items counted are the 1,000 messages queued per iteration.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MessageQueueThroughput);

}  // namespace
