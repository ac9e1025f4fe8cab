// e2e_check --server RECORD [--hands N] [--chair C LOG]... [--watcher C LOG]... [--sounds LOG]...
//           [--rejects C]...
// --sounds adds a sound log (e2e_watch_check.h) to the client log before it; --rejects names a
// chair whose player rejects watch requests.
// Exits 0 when every client agrees with the server's record (e2e_check.h), 1 naming the
// first divergence, 2 for bad arguments or a file it cannot read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/e2e_check/e2e_check.h"

namespace {

constexpr char kUsage[] =
    "usage: e2e_check --server RECORD [--hands N] [--chair C LOG]... [--watcher C LOG]... [--sounds LOG]... "
    "[--rejects C]...\n";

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

}  // namespace

int main(int argc, char** argv) {
  E2eRun run;
  bool server = false;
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
    } else {
      return Usage(("unknown or incomplete argument " + arg).c_str());
    }
  }
  if (!server) return Usage("no server record");
  const E2eVerdict verdict = CheckE2eRun(run);
  if (!verdict.ok) {
    std::printf("e2e_check: FAIL: %s\n", verdict.divergence.c_str());
    return 1;
  }
  std::printf("e2e_check: ok: %d hands, %d steps, %d client summaries compared\n", verdict.hands, verdict.steps,
              verdict.compared);
  return 0;
}
