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
