// The mahjong dispatcher per notification: its check, the options it stores and the hosts it
// calls, with hosts that do nothing and a scene that only reads (the table scene's own work
// is not counted). Budget: 5 us per notification.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/mahjong/mj_notice_fixtures.h"

namespace {

using namespace mj_notice_test;

// One notice of each code, by its index in ValidNotices().
void BM_DispatchNotice(benchmark::State& state) {
  QuietHosts<DornaResultRecord> hosts;
  SeatFour(hosts.lobby);
  CMJNotifyDispatcher dispatcher(&hosts, &hosts);
  const Notice notice = ValidNotices().at(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(dispatcher.Dispatch(notice.code, notice.payload.data(), notice.payload.size()));
  state.SetLabel(std::to_string(notice.code));
}
BENCHMARK(BM_DispatchNotice)->DenseRange(0, static_cast<int>(ValidNotices().size()) - 1);

// A notice that its check drops (one byte short), and a code the framework handles.
void BM_DispatchRefused(benchmark::State& state) {
  QuietHosts<DornaResultRecord> hosts;
  SeatFour(hosts.lobby);
  CMJNotifyDispatcher dispatcher(&hosts, &hosts);
  const Bytes cut = Payload(sizeof(TileDiscardedNotice) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(dispatcher.Dispatch(GM_TILE_DISCARDED, cut.data(), cut.size()));
}
BENCHMARK(BM_DispatchRefused);

// Every code in turn: the time is per notification.
void BM_DispatchMix(benchmark::State& state) {
  QuietHosts<DornaResultRecord> hosts;
  SeatFour(hosts.lobby);
  CMJNotifyDispatcher dispatcher(&hosts, &hosts);
  const auto notices = ValidNotices();
  size_t i = 0;
  for (auto _ : state) {
    const Notice& n = notices[i++ % notices.size()];
    benchmark::DoNotOptimize(dispatcher.Dispatch(n.code, n.payload.data(), n.payload.size()));
  }
}
BENCHMARK(BM_DispatchMix);

}  // namespace
