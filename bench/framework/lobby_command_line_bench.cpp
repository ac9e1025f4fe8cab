/*
 * Times HasLobbyCommandLine in a tight loop on one fixed, quoted, pipe-separated lobby line.
 */
#include "framework/lobby_start.h"

#include <benchmark/benchmark.h>

static void BM_HasLobbyCommandLine(benchmark::State& state) {
  const char* line = "\"1|game.example|2|65536|4|1234567|12|3|0|0|某某的桌子|22386\"";
  for (auto _ : state) benchmark::DoNotOptimize(HasLobbyCommandLine(line));
}
BENCHMARK(BM_HasLobbyCommandLine);
