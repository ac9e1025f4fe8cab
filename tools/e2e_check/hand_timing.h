// The per-hand timing log of a table of clients at real speed: each client's samples (the
// soak's CSV, soak_check.h) give a hand's wall time and the client's CPU time, the server's
// record its steps. Nothing here fails on a time: the log is read, not judged.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/e2e_check/soak_check.h"

struct ClientSamples {
  std::string client;  // "chair0", ...
  std::vector<SoakSample> samples;
};

// "" when every client has exactly one sample for each hand 1..hands, else the first client
// and hand that has none, two, or one past the run.
std::string MissingHandTimings(const std::vector<ClientSamples>& clients, int hands);

// One line a client and hand: its steps, wall time and CPU time; then each client's totals.
std::string HandTimingTable(const std::vector<ClientSamples>& clients, const std::map<int, int>& steps);

// The same rows as CSV under the header "client,hand,steps,wall_ms,cpu_ms".
std::string HandTimingCsv(const std::vector<ClientSamples>& clients, const std::map<int, int>& steps);
