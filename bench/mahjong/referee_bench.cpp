// Hands per second of the in-memory referee per variant, FindBestWin calls per second on a
// hand with many readings, and the largest decomposition search seen.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dorna/rules/dorna_rules.h"
#include "tests/velka/rules_fixture.h"
#include "tools/referee/referee.h"

namespace {

// The referee is built once with seed 7, so each iteration plays the next hand of one continuing
// game, not a fresh one.
void BM_RefereeHands(benchmark::State& state) {
  CReferee referee(static_cast<int>(state.range(0)), 7);
  for (auto _ : state) referee.PlayHand();
  // kIsRate divides the iteration count by elapsed seconds; one iteration is one hand, so this is
  // hands per second.
  state.counters["hands/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["largest_search"] = CVelkaRules::LargestSearch();
  // Read after the loop, so it counts failures over every hand played in the run.
  state.counters["failures"] = static_cast<double>(referee.Stats().failures.size());
}
BENCHMARK(BM_RefereeHands)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Chair 1 holds 111 222 333 444 5 of bamboo and wins on another 5 by robbing a kong.
template <class Rules>
void BM_FindBestWin(benchmark::State& state, int rule, int handTypes, int mask) {
  rules_test::Seams seams;
  auto rules = rules_test::MakeRules<Rules>(seams.Get(), rule, handTypes, mask);
  rules->OpenWall();
  std::vector<int> hand;
  // Ranks 1 to 4 of suit 1, three copies each, give twelve tiles; the single 5 added next makes
  // thirteen.
  for (int rank = 1; rank <= 4; ++rank)
    for (int copy = 0; copy < 3; ++copy) hand.push_back(rules_test::Suit(1, rank, copy));
  hand.push_back(rules_test::Suit(1, 5));
  rules->Hold(1, hand);
  int total = 0;
  for (auto _ : state) {
    WinResult w;
    // Cleared each iteration so no result from the previous call carries into the next.
    ClearWinResult(&w);
    // The winning tile is copy 1 of the 5, a different copy from the one held; summing the returns
    // and passing the total to DoNotOptimize keeps the calls from being optimised away.
    total += rules->FindBestWin(1, rules_test::Suit(1, 5, 1), &w, REQ_ROB_KONG);
  }
  benchmark::DoNotOptimize(total);
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["largest_search"] = CVelkaRules::LargestSearch();
}
void BM_FindBestWinVelka(benchmark::State& state) {
  BM_FindBestWin<CVelkaRules>(state, kVelkaRule, kVelkaHandTypes, 0);
}
void BM_FindBestWinDorna(benchmark::State& state) {
  BM_FindBestWin<CDornaRules>(state, kDornaRule, kDornaHandTypes, kDornaSecondMask);
}
BENCHMARK(BM_FindBestWinVelka);
BENCHMARK(BM_FindBestWinDorna);

// The auto-play choice of a discard on fourteen-tile hands of two suits and honours.
void BM_PickAutoDiscard(benchmark::State& state) {
  std::mt19937 random(3);
  std::vector<std::vector<int>> hands;
  for (int h = 0; h < 64; ++h) {
    std::vector<int> hand(kAutoHandSlots, -1);
    // Slots 0, 5 and 10 get 64 added, so their values fall in 64 to 135, the others in 0 to 71;
    // slots past 14 stay -1.
    for (int i = 0; i < 14; ++i) hand[static_cast<size_t>(i)] = static_cast<int>(random() % 72 + (i % 5 == 0 ? 64 : 0));
    hands.push_back(hand);
  }
  int remaining[kAutoIndexCount];
  for (int& r : remaining) r = 2;
  const int suits[kAutoSuitCount] = {};
  const AiWeights weights;
  int total = 0;
  size_t next = 0;
  for (auto _ : state) {
    total += PickAutoDiscard(hands[next].data(), remaining, suits, weights, 14);
    // Steps through all 64 prepared hands in turn, so hand generation stays outside the timing.
    next = (next + 1) % hands.size();
  }
  benchmark::DoNotOptimize(total);
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PickAutoDiscard);

}  // namespace
