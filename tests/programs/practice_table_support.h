// Small helpers of the practice table's tests: records as bytes and back, a clock the test
// moves.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "table/table_records.h"
#include "table/table_seams.h"

namespace practice_test {

template <class T>
std::vector<uint8_t> BytesOf(const T& value, size_t size = sizeof(T)) {
  std::vector<uint8_t> bytes(size);
  std::memcpy(bytes.data(), &value, size);
  return bytes;
}

// A record from the front of bytes (zero beyond them).
template <class T>
T FromBytes(const std::vector<uint8_t>& bytes) {
  T value{};
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return value;
}

// A player's own discard of one card.
inline DiscardBody OwnDiscard(const IdentityBlock& id, int card) {
  DiscardBody body{};
  body.id = id;
  body.nOne = 1;
  body.nCount = 1;
  std::fill(std::begin(body.anCard), std::end(body.anCard), -1);
  body.anCard[0] = card;
  return body;
}

class FakeClock : public Clock {
 public:
  uint32_t NowMs() override { return now; }
  uint32_t now = 1000;
};

}  // namespace practice_test
