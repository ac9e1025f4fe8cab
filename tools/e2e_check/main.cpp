// e2e_check --server RECORD [--hands N] [--chair C LOG]... [--watcher C LOG]... [--sounds LOG]...
//           [--rejects C]... [--samples CSV [--results-only]] [--hand-samples CSV]... [--timing-csv OUT]
// --sounds adds a sound log (e2e_watch_check.h) to the client log before it; --rejects names a
// chair whose player rejects watch requests. --hand-samples gives the client before it per-hand
// samples (soak_check.h) at real speed: their wall and CPU times go to the output as a table
// and, with --timing-csv, to OUT as CSV (hand_timing.h); a client without a sample for each
// hand fails the run, a time never does.
// Exits 0 when every client agrees with the server's record (e2e_check.h), 1 naming the
// first divergence, 2 for bad arguments or a file it cannot read. With --samples (a soak:
// --hands required) the client's per-hand samples must pass the soak check too
// (soak_check.h); their table goes to the output either way. --results-only (with
// --samples and one --chair): the client's results must equal the server's, hand by hand,
// and its summaries are compared for the record but do not fail the run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/e2e_check/e2e_check.h"
#include "tools/e2e_check/hand_timing.h"
#include "tools/e2e_check/soak_check.h"

namespace {

constexpr char kUsage[] =
    "usage: e2e_check --server RECORD [--hands N] [--chair C LOG]... [--watcher C LOG]... [--sounds LOG]... "
    "[--rejects C]...\n"
    "       [--samples CSV [--results-only]] [--hand-samples CSV]... [--timing-csv OUT]\n";

bool ReadText(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

bool Number(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

int Usage(const char* why) {
  std::fprintf(stderr, "e2e_check: %s\n%s", why, kUsage);
  return 2;
}

// The soak check of the samples: prints their table and the verdict; 0 when it passed.
int CheckSamples(const std::string& text, const E2eRun& run) {
  std::vector<SoakSample> samples;
  std::string error;
  if (!ParseSoakSamples(text, &samples, &error)) {
    std::printf("soak: FAIL: %s\n", error.c_str());
    return 1;
  }
  const SoakVerdict v = CheckSoak(samples, StepsPerHand(run.serverRecord), run.hands);
  std::fputs(v.table.c_str(), stdout);
  if (!v.ok) {
    std::printf("soak: FAIL: %s\n", v.failure.c_str());
    return 1;
  }
  std::printf(
      "soak: ok: from hand %d private bytes +%lld KB (%.1f KB a hand), %.0f ms a step in hands %d-%d, "
      "%.0f in the last %d\n",
      v.baseline, v.growthBytes >> 10, v.slopeBytesPerHand / 1024, v.earlyMsPerStep, v.baseline + 1,
      v.baseline + v.window, v.lateMsPerStep, v.window);
  return 0;
}

// The per-hand timing of the clients with samples: printed, and written to `csvPath` unless
// it is empty; 0 when every client has each hand's sample.
int LogHandTimings(const std::vector<ClientSamples>& clients, const E2eRun& run, const std::string& csvPath) {
  if (clients.empty()) return 0;
  const std::map<int, int> steps = StepsPerHand(run.serverRecord);
  std::fputs(HandTimingTable(clients, steps).c_str(), stdout);
  if (!csvPath.empty()) {
    std::ofstream out(csvPath, std::ios::binary);
    out << HandTimingCsv(clients, steps);
    if (!out) {
      std::printf("timing: FAIL: cannot write %s\n", csvPath.c_str());
      return 1;
    }
  }
  const std::string missing = MissingHandTimings(clients, run.hands);
  if (missing.empty()) return 0;
  std::printf("timing: FAIL: %s\n", missing.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  E2eRun run;
  bool server = false;
  std::string samplesPath, samplesText;
  bool resultsOnly = false;
  std::vector<ClientSamples> handSamples;
  std::string timingCsv;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--server" && i + 1 < argc) {
      if (!ReadText(argv[++i], &run.serverRecord)) return Usage((std::string("cannot read ") + argv[i]).c_str());
      server = true;
    } else if (arg == "--hands" && i + 1 < argc) {
      if (!Number(argv[++i], 1, 1000000, &run.hands)) return Usage("bad hand count");
    } else if ((arg == "--chair" || arg == "--watcher") && i + 2 < argc) {
      E2eClientLog log;
      log.watcher = arg == "--watcher";
      if (!Number(argv[++i], 0, 3, &log.chair)) return Usage("bad chair");
      log.name = argv[++i];
      if (!ReadText(argv[i], &log.text)) return Usage(("cannot read " + log.name).c_str());
      run.clients.push_back(std::move(log));
    } else if (arg == "--sounds" && i + 1 < argc && !run.clients.empty()) {
      std::string sounds;
      if (!ReadText(argv[++i], &sounds)) return Usage((std::string("cannot read ") + argv[i]).c_str());
      run.clients.back().text += "\n" + sounds;
    } else if (arg == "--rejects" && i + 1 < argc) {
      int chair = 0;
      if (!Number(argv[++i], 0, 3, &chair)) return Usage("bad chair");
      run.rejectingChairs.push_back(chair);
    } else if (arg == "--results-only") {
      resultsOnly = true;
    } else if (arg == "--samples" && i + 1 < argc) {
      samplesPath = argv[++i];
      if (!ReadText(argv[i], &samplesText)) return Usage(("cannot read " + samplesPath).c_str());
    } else if (arg == "--hand-samples" && i + 1 < argc && !run.clients.empty()) {
      std::string text, error;
      if (!ReadText(argv[++i], &text)) return Usage((std::string("cannot read ") + argv[i]).c_str());
      const E2eClientLog& log = run.clients.back();
      ClientSamples client{(log.watcher ? "watcher" : "chair") + std::to_string(log.chair), {}};
      if (!ParseSoakSamples(text, &client.samples, &error)) return Usage((argv[i] + (": " + error)).c_str());
      handSamples.push_back(std::move(client));
    } else if (arg == "--timing-csv" && i + 1 < argc) {
      timingCsv = argv[++i];
    } else {
      return Usage(("unknown or incomplete argument " + arg).c_str());
    }
  }
  if (!server) return Usage("no server record");
  if (!samplesPath.empty() && run.hands == 0) return Usage("--samples needs --hands");
  if (resultsOnly && (samplesPath.empty() || run.clients.size() != 1))
    return Usage("--results-only needs --samples and one client log");
  if (!handSamples.empty() && run.hands == 0) return Usage("--hand-samples needs --hands");
  const E2eVerdict verdict = CheckE2eRun(run);
  const int soak = samplesPath.empty() ? 0 : CheckSamples(samplesText, run);
  if (resultsOnly) {
    if (!verdict.ok) std::printf("e2e_check: summaries (not failing the run): %s\n", verdict.divergence.c_str());
    const std::string results = CompareSoakResults(run.serverRecord, run.clients[0].text, run.hands);
    if (!results.empty()) {
      std::printf("e2e_check: FAIL: %s\n", results.c_str());
      return 1;
    }
    std::printf("e2e_check: ok: the %d results agree\n", run.hands);
    return soak;
  }
  const int timing = LogHandTimings(handSamples, run, timingCsv);
  if (!verdict.ok) {
    std::printf("e2e_check: FAIL: %s\n", verdict.divergence.c_str());
    return 1;
  }
  std::printf("e2e_check: ok: %d hands, %d steps, %d client summaries compared\n", verdict.hands, verdict.steps,
              verdict.compared);
  return soak ? soak : timing;
}
