// practice_server [--port N] [--control-port N] [--record FILE] [--version MAJOR.MINOR]
//                 [--enter-state] [--enter-result CODE] [--running] [--no-echo] [--key HEX]
// Prints "port P control C" on its first line once it listens, then serves until a
// control client sends "quit".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/practice_server/session_protocol.h"

namespace {

bool ParseArguments(int argc, char** argv, PracticeConfig* config) {
  FromHex("9e4c7a21d85f03b6e2a94c17f0b58d3e", &config->key);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto takes = [&](auto apply) {
      if (!value) return false;
      apply(value);
      ++i;
      return true;
    };
    bool ok = true;
    if (arg == "--port") ok = takes([&](const char* v) { config->port = std::atoi(v); });
    else if (arg == "--control-port") ok = takes([&](const char* v) { config->controlPort = std::atoi(v); });
    else if (arg == "--record") ok = takes([&](const char* v) { config->recordPath = v; });
    else if (arg == "--version")
      ok = takes([&](const char* v) { std::sscanf(v, "%d.%d", &config->versionMajor, &config->versionMinor); });
    else if (arg == "--enter-result") ok = takes([&](const char* v) { config->enterResult = std::atoi(v); });
    else if (arg == "--key") ok = takes([&](const char* v) { ok = FromHex(v, &config->key); });
    else if (arg == "--enter-state") config->enterWithState = true;
    else if (arg == "--running") config->gameRunning = true;
    else if (arg == "--no-echo") config->echoToActor = false;
    else ok = false;
    if (!ok || config->key.size() != 16) {
      std::fprintf(stderr, "practice_server: bad argument %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  PracticeConfig config;
  if (!ParseArguments(argc, argv, &config)) return 2;
  PracticeServer server(config);
  server.AddHandler(std::make_unique<SessionProtocol>());
  if (!server.Listen()) {
    std::perror("practice_server: listen");
    return 1;
  }
  std::printf("port %d control %d\n", server.Port(), server.ControlPort());
  std::fflush(stdout);
  while (server.Poll(500)) {
  }
  return 0;
}
