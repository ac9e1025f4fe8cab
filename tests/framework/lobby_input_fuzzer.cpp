// Lobby input of any shape: table entries and command lines are read within their bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/lobby_command_line.h"
#include "framework/lobby_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  LobbyData lobby;
  LobbyIdentity me{1002, 1, 0};
  if (lobby.StoreTableEntry(copy.data(), copy.size(), me)) {
    lobby.GetUserDisplayName(1002);
    lobby.GetRoomName();
  }
  for (int chair = 0; chair < kMaxSeats; ++chair) lobby.GetSeatDisplayName(chair);
  std::string line(copy.begin(), copy.end());
  LobbyCommandLine parsed;
  ParseLobbyCommandLine(line.c_str(), 22386, &parsed);
  return 0;
}
