// Feeds notifications to the mahjong dispatcher with hosts that do nothing and a scene that
// reads what the table scene reads: whatever the dispatcher lets through must be safe to read.
// Input: a code selector, a setup byte (bit 0 a scene, bit 1 three chairs, bit 2 the first
// variant's options), then the payload. The selector picks one of kFuzzCodes; one past
// them, the code is the next four bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "tests/mahjong/mj_notice_fixtures.h"

namespace {

using namespace mj_notice_test;

// Every code the mahjong layer routes, then the framework's that it passes on.
constexpr int kFuzzCodes[] = {
    GM_START,
    GM_GAME_START,
    GM_GAME_RESULT,
    GM_ASK_WATCH_CARDS,
    GM_WATCH_PERMISSION,
    GM_TILE_DISCARDED,
    GM_HAND_TILES,
    GM_TILE_DRAWN,
    GM_CLAIMS_CLEARED,
    GM_PUNG_CLAIMED,
    GM_CHOW_CLAIMED,
    GM_KONG_CLAIMED,
    GM_PUNG_DONE,
    GM_CHOW_DONE,
    GM_EXPOSED_KONG_DONE,
    GM_CONCEALED_KONG_DONE,
    GM_ADDED_KONG_DONE,
    GM_FLOWER_DONE,
    GM_IDLE_DROP,
    GM_PLAYER_PRESENCE,
    GM_PLAYER_QUIT,
    GM_CHAT,
    GM_CALL_PLAYER,
    GM_USER_UPDATE,
    GM_WATCHER_LEFT,
};
constexpr size_t kRawCode = std::size(kFuzzCodes);

template <class Record>
void Dispatch(int code, uint8_t setup, const uint8_t* payload, size_t size) {
  QuietHosts<Record> hosts;
  SeatFour(hosts.lobby);
  hosts.hasScene = setup & 1;
  if (setup & 2) hosts.options.SetChairCount(3);
  CMJNotifyDispatcher dispatcher(&hosts, &hosts);
  dispatcher.Dispatch(code, payload, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t selector = data[0] % (kRawCode + 1);
  const uint8_t setup = data[1];
  data += 2, size -= 2;
  int32_t code;
  if (selector == kRawCode) {
    if (size < 4) return 0;
    std::memcpy(&code, data, 4);
    data += 4, size -= 4;
  } else {
    code = kFuzzCodes[selector];
  }
  // The payload in a block of exactly its size, so that a read beyond it is caught.
  std::unique_ptr<uint8_t[]> payload(size ? new uint8_t[size] : nullptr);
  if (size) std::memcpy(payload.get(), data, size);
  if (setup & 4)
    Dispatch<VelkaResultRecord>(code, setup, payload.get(), size);
  else
    Dispatch<DornaResultRecord>(code, setup, payload.get(), size);
  return 0;
}
