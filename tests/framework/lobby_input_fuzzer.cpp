// Lobby and server input of any shape: table entries, command lines and the version check's
// reply are read within their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/game_protocol.h"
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
  const VersionDecision version = DecideVersion(copy.data(), static_cast<int>(copy.size()), 3, 1);
  if (version.accepted !=
      (size >= 8 && copy[0] == 3 && copy[4] == 1 && !(copy[1] | copy[2] | copy[3]) && !(copy[5] | copy[6] | copy[7])))
    std::abort();
  return 0;
}
