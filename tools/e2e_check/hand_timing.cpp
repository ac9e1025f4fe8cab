/*
 * Validates and formats per-hand timing samples per client. The steps map runs from hand to step
 * count, and a hand missing from it shows 0 steps. Table and CSV give the same rows, in the same
 * client and sample order.
 */
#include "tools/e2e_check/hand_timing.h"

#include <cstdio>
#include <set>

namespace {

int StepsOf(const std::map<int, int>& steps, int hand) {
  const auto found = steps.find(hand);
  return found == steps.end() ? 0 : found->second;
}

}  // namespace

// Each client's samples are checked in their order, so a repeat or an out-of-range hand is
// reported before any missing hand. With hands 3 and samples 1 and 1, the result is "two samples"
// for hand 1, not "no sample" for hand 2.
std::string MissingHandTimings(const std::vector<ClientSamples>& clients, int hands) {
  for (const ClientSamples& c : clients) {
    std::set<int> seen;
    for (const SoakSample& s : c.samples) {
      const std::string where = c.client + " hand " + std::to_string(s.hand) + ": ";
      if (s.hand < 1 || s.hand > hands) return where + "a sample beyond the run's " + std::to_string(hands) + " hands";
      if (!seen.insert(s.hand).second) return where + "two samples";
    }
    for (int hand = 1; hand <= hands; ++hand)
      if (!seen.count(hand)) return c.client + " hand " + std::to_string(hand) + ": no sample";
  }
  return "";
}

std::string HandTimingTable(const std::vector<ClientSamples>& clients, const std::map<int, int>& steps) {
  std::string table;
  // snprintf truncates a row longer than the buffer, for example one with a very long client name.
  char row[160];
  for (const ClientSamples& c : clients) {
    long long wall = 0, cpu = 0;
    for (const SoakSample& s : c.samples) {
      std::snprintf(row, sizeof row, "timing %s hand %3d: %4d steps %8lld ms wall %7lld ms cpu\n", c.client.c_str(),
                    s.hand, StepsOf(steps, s.hand), s.wallMs, s.cpuMs);
      table += row;
      // Totals add every sample as given, unchecked, in long long.
      wall += s.wallMs, cpu += s.cpuMs;
    }
    std::snprintf(row, sizeof row, "timing %s: %zu hands %lld ms wall %lld ms cpu\n", c.client.c_str(),
                  c.samples.size(), wall, cpu);
    table += row;
  }
  return table;
}

std::string HandTimingCsv(const std::vector<ClientSamples>& clients, const std::map<int, int>& steps) {
  std::string csv = "client,hand,steps,wall_ms,cpu_ms\n";
  for (const ClientSamples& c : clients)
    for (const SoakSample& s : c.samples)
      csv += c.client + "," + std::to_string(s.hand) + "," + std::to_string(StepsOf(steps, s.hand)) + "," +
             std::to_string(s.wallMs) + "," + std::to_string(s.cpuMs) + "\n";
  return csv;
}
