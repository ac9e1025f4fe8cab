// Small helpers of the practice table's tests: records as bytes and back, a clock the test
// moves.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "table/table_records.h"
#include "table/table_seams.h"
#include "tools/practice_server/mj_table.h"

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
  if (!bytes.empty()) std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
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

// The table's words, kept: every notice with its session, and the record's lines.
struct SentNotice {
  int session, code;
  std::vector<uint8_t> payload;
};
class KeptLink : public IMJTableLink {
 public:
  explicit KeptLink(bool recording = false) : recording_(recording) {}
  void Notice(int session, int code, const std::vector<uint8_t>& payload) override {
    sent.push_back({session, code, payload});
  }
  void Record(const std::string& line) override { lines.push_back(line); }
  bool Recording() const override { return recording_; }
  // Whether a line of the record holds the text.
  bool Recorded(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }
  std::vector<SentNotice> sent;
  std::vector<std::string> lines;

 private:
  bool recording_;
};

}  // namespace practice_test
