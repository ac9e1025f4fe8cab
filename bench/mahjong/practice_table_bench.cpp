// Hands per second of the practice server's table played by bots alone, per variant, with
// no delay and no record: the table's own cost (rules, bots, checks, notices built).
#include <benchmark/benchmark.h>

#include "tools/practice_server/mj_table.h"

namespace {

class FakeClock : public Clock {
 public:
  uint32_t NowMs() override { return now; }
  uint32_t now = 1000;
};

class NoLink : public IMJTableLink {
 public:
  void Notice(int, int, const std::vector<uint8_t>&) override {}
  void Record(const std::string&) override {}
  bool Recording() const override { return false; }
};

void BM_PracticeTableHands(benchmark::State& state) {
  MJTableOptions options;
  options.variant = static_cast<int>(state.range(0));
  options.seed = 7;
  options.botDelayMs = 0;
  options.dealPauseMs = 0;
  FakeClock clock;
  NoLink link;
  CMJPracticeTable table(options, link, clock);
  table.StartBotsOnly();
  for (auto _ : state) {
    const int hands = table.HandsPlayed();
    while (table.HandsPlayed() == hands) table.Tick();
  }
  state.counters["hands/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["failures"] = static_cast<double>(table.Stats().failures.size());
}
BENCHMARK(BM_PracticeTableHands)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
