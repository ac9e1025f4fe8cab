// velka's scene drawing into memory: the settlement panel of a referee hand with a winner
// (the horse box, four rows, the winner's tiles and names, the columns), and one auto-play
// decision on the own turn (the discard chosen over a full hand and a busy table).
#include <benchmark/benchmark.h>

#include "tests/velka/variant_scene_fixture.h"
#include "tools/referee/referee.h"

namespace {

using Fixture = variant_test::VariantFixture<CVelkaScene, CVelkaGameOptions>;

std::vector<int32_t> WinningHand() {
  CReferee referee(1, 20261215u);
  while (referee.PlayHand()) {
    const auto* r = reinterpret_cast<const HandResultCommon*>(referee.LastResult().data());
    if (r->table.nWinners > 0) return referee.LastResult();
  }
  return {};
}

void BM_ShowSettlement(benchmark::State& state) {
  Fixture f;
  f.S().fillMissing = false;
  f.text.real = nullptr;
  const std::vector<int32_t> words = WinningHand();
  f.options.GetTableState()->nVariantWord = 4;
  f.Store(words.data(), words.size() * 4);
  for (auto _ : state) {
    f.S().OnExtraCommand(CMD_SETTLE_OK, nullptr, 0);  // the stamps are shown anew
    f.S().ShowSettlement(nullptr);
    state.PauseTiming();
    f.text.texts.clear();
    f.S().drawn.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowSettlement)->Unit(benchmark::kMicrosecond);

void BM_AutoPlayTickDecision(benchmark::State& state) {
  Fixture f;
  SceneTables& t = f.S().Tables();
  for (int i = 0; i < 14; ++i) t.m_aHand[3][i] = variant_test::Placed(i * 9 % 136, 1, 1);
  for (int v = 0; v < 4; ++v)
    for (int i = 0; i < 12; ++i) t.m_aDiscard[v][i] = variant_test::Placed((v * 31 + i * 7) % 136, 1, 0);
  f.S().Turn().nPointTo = CMJSceneBase::kClockAtOwnSeat;
  for (auto _ : state) {
    f.S().AutoPlayTick();  // the period's waiting tick
    f.S().AutoPlayTick();  // the discard
    state.PauseTiming();
    f.S().actions.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AutoPlayTickDecision)->Unit(benchmark::kMicrosecond);

}  // namespace
