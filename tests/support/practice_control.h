// The practice server's control port, as the Windows tests started by
// with_practice_server.sh reach it (MJ_PRACTICE_CONTROL).
#pragma once
#include <winsock2.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/test_files.h"

namespace test_support {

// Winsock for the control port and a test's own links, started once per program.
inline void StartSockets() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

// One command line to the control port; its answer (empty when the server cannot be reached).
inline std::string ServerCommand(const std::string& line) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(std::atoi(Env("MJ_PRACTICE_CONTROL").c_str())));
  std::string answer;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string text = line + "\n";
    send(s, text.data(), static_cast<int>(text.size()), 0);
    char c;
    while (recv(s, &c, 1, 0) == 1 && c != '\n') answer += c;
  }
  closesocket(s);
  return answer;
}

// The value after `option` in the server's arguments (MJ_PRACTICE_ARGS), 0 when it is not there.
inline int ServerOption(const std::string& option) {
  std::istringstream args(Env("MJ_PRACTICE_ARGS"));
  for (std::string word; args >> word;)
    if (word == option && args >> word) return std::atoi(word.c_str());
  return 0;
}

// The table the server plays, from its arguments.
struct ServerTable {
  int variant = 0, hands = 0;
  std::string name;  // the variant's program: "velka" or "dorna"
};

// Reads the table a table test plays; why the server cannot serve one, or "" when it can.
inline std::string ReadServerTable(ServerTable* table) {
  if (Env("MJ_PRACTICE_PORT").empty()) return "run through with_practice_server.sh";
  table->variant = ServerOption("--variant");
  table->hands = ServerOption("--hands");
  if (table->variant != 1 && table->variant != 2) return "the server plays no table: " + Env("MJ_PRACTICE_ARGS");
  if (table->hands <= 0) return "the server must stop after some hands";
  table->name = table->variant == 1 ? "velka" : "dorna";
  return "";
}

}  // namespace test_support
