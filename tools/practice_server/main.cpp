// practice_server [--port N] [--control-port N] [--record FILE] [--version MAJOR.MINOR]
//                 [--enter-state] [--enter-result CODE] [--running] [--no-echo] [--echo-to-sender] [--key HEX]
//                 [--hello-timeout-ms N] [--idle-timeout-ms N] [--max-sessions N] [--max-unsent-bytes N]
//                 [--variant 1|2 and the table's options, mj_table_options.h]
// Prints "port P control C" on its first line once it listens, then serves until a
// control client sends "quit".
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "tools/practice_server/mj_table_handler.h"
#include "tools/practice_server/session_protocol.h"

namespace {

// Printed ahead of kMJTableUsage, on --help and after any refused argument; its last line leads
// into the table's option list.
constexpr char kUsage[] =
    "usage: practice_server [--port N] [--control-port N] [--record FILE] [--version MAJOR.MINOR]\n"
    "                       [--enter-state] [--enter-result CODE] [--running] [--no-echo] [--echo-to-sender]\n"
    "                       [--key HEX32] [--hello-timeout-ms N] [--idle-timeout-ms N] [--max-sessions N]\n"
    "                       [--max-unsent-bytes N] [--help]\n"
    "  ports 0..65535 (0: any free port); the key is 16 bytes in hexadecimal; limits 0: none\n"
    "  --no-echo: a player hears nothing of his own moves; --echo-to-sender: chat, calls and\n"
    "  starts go back to their sender too (by default only to the others)\n"
    "  with --variant the server plays a mahjong table:\n";

// A whole decimal number in [low, high]; anything else is refused, not read as 0.
bool ParseNumber(const char* text, long low, long high, int* out) {
  char* end = nullptr;
  // errno is cleared so that an ERANGE from this call is not mixed up with one left by an earlier
  // call. With end checked as well, "" and "12x" both fail, and "70000" as a port fails the range
  // test.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end || errno || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

enum class Parsed { kRun, kHelp, kBad };

// Walks argv once. A flag sets its field at once, and any other argument must name a valued option
// exactly and consume the next argument. The walk stops at --help or at the first unknown name,
// missing value or refused value, so later arguments are never read.
Parsed ParseArguments(int argc, char** argv, PracticeConfig* config, MJTableOptions* table) {
  // The default key is set before the loop, so a --key given later replaces it.
  FromHex("9e4c7a21d85f03b6e2a94c17f0b58d3e", &config->key);
  // Makes a parser for one port field, bounded to 0..65535; the usage calls 0 any free port.
  auto port = [](int* out) { return [out](const char* v) { return ParseNumber(v, 0, 65535, out); }; };
  // Options with a value: each applies it and says whether it parsed.
  std::vector<std::pair<const char*, std::function<bool(const char*)>>> valued = {
      {"--port", port(&config->port)},
      {"--control-port", port(&config->controlPort)},
      {"--record", [&](const char* v) { return config->recordPath = v, true; }},
      {"--version",
       [&](const char* v) {
         // The trailing %c catches extra text: "1.2" converts two fields, "1.2x" three and "1"
         // one, so only the exact MAJOR.MINOR form returns 2. On failure a field may already be
         // written, but the run then ends with kBad.
         char rest = 0;
         return std::sscanf(v, "%d.%d%c", &config->versionMajor, &config->versionMinor, &rest) == 2;
       }},
      {"--enter-result", [&](const char* v) { return ParseNumber(v, INT32_MIN, INT32_MAX, &config->enterResult); }},
      {"--key", [&](const char* v) { return FromHex(v, &config->key) && config->key.size() == 16; }},
      // Limits on what one client may hold (0: none).
      {"--hello-timeout-ms", [&](const char* v) { return ParseNumber(v, 0, INT32_MAX, &config->helloTimeoutMs); }},
      {"--idle-timeout-ms", [&](const char* v) { return ParseNumber(v, 0, INT32_MAX, &config->idleTimeoutMs); }},
      {"--max-sessions", [&](const char* v) { return ParseNumber(v, 0, INT32_MAX, &config->maxSessions); }},
      {"--max-unsent-bytes",
       [&](const char* v) {
         // ParseNumber writes an int, so the value passes through one; the comma expression stores
         // it as size_t and yields true only when parsing succeeded.
         int bytes = 0;
         return ParseNumber(v, 0, INT32_MAX, &bytes) && (config->maxUnsentBytes = static_cast<size_t>(bytes), true);
       }},
  };
  // The table's valued options are appended after the server's. find_if takes the first match, so
  // a server option would win over a table option of the same name.
  for (auto& option : MJTableOptionParsers(table)) valued.push_back(std::move(option));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--enter-state") {
      config->enterWithState = true;
      continue;
    }
    if (arg == "--running") {
      config->gameRunning = true;
      continue;
    }
    // Help returns at once, even after earlier arguments were applied, and later arguments are not
    // checked.
    if (arg == "--help" || arg == "-h") return Parsed::kHelp;
    if (arg == "--no-echo") {
      table->echo = false;
      continue;
    }
    if (arg == "--echo-to-sender") {
      // One flag turns on both the server's echo to the actor and the table's start echo, so
      // OnStart relays GM_START to its sender as well.
      config->echoToActor = table->echoStart = true;
      continue;
    }
    const auto option =
        std::find_if(std::begin(valued), std::end(valued), [&](const auto& o) { return arg == o.first; });
    if (option == std::end(valued)) {
      std::fprintf(stderr, "practice_server: unknown argument %s\n%s%s", arg.c_str(), kUsage, kMJTableUsage);
      return Parsed::kBad;
    }
    // A valued option given as the last argument has nothing to read.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "practice_server: %s needs a value\n%s%s", arg.c_str(), kUsage, kMJTableUsage);
      return Parsed::kBad;
    }
    // i moves past the value so that the value is not taken for an option name on the next round.
    const char* value = argv[++i];
    if (!option->second(value)) {
      std::fprintf(stderr, "practice_server: bad value \"%s\" for %s\n%s%s", value, arg.c_str(), kUsage, kMJTableUsage);
      return Parsed::kBad;
    }
  }
  return Parsed::kRun;
}

}  // namespace

// Exit codes: 0 after help or once Poll returns false, 2 on bad arguments, and 1 when listening
// fails.
int main(int argc, char** argv) {
  PracticeConfig config;
  MJTableOptions table;
  switch (ParseArguments(argc, argv, &config, &table)) {
    case Parsed::kHelp:
      std::printf("%s%s", kUsage, kMJTableUsage);
      return 0;
    case Parsed::kBad:
      return 2;
    case Parsed::kRun:
      break;
  }
  PracticeServer server(config);
  if (table.variant != 0) server.AddHandler(std::make_unique<CMJTableHandler>(table));
  server.AddHandler(std::make_unique<SessionProtocol>());
  if (!server.Listen()) {
    std::fprintf(stderr, "practice_server: %s\n", server.Error().c_str());
    return 1;
  }
  // A launcher reads this first line to learn the ports. The flush matters because stdout is fully
  // buffered when it is a pipe.
  std::printf("port %d control %d\n", server.Port(), server.ControlPort());
  std::fflush(stdout);
  // A table's bots and deadlines need short rounds.
  while (server.Poll(table.variant != 0 ? 10 : 500)) {
  }
  return 0;
}
