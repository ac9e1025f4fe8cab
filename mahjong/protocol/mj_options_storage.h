// The variant's options: CMJGameOptions with the two records stored, one template over the
// variant's hand-result record (VelkaResultRecord, DornaResultRecord). Both records start
// zeroed, so every getter answers 0 before the first enter reply.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "mahjong/protocol/mj_game_options.h"

template <class ResultRecord>
class CMJOptionsStorage : public CMJGameOptions {
 public:
  using Header = decltype(ResultRecord::header);
  using Entry = std::remove_reference_t<decltype(ResultRecord::players[0])>;

  explicit CMJOptionsStorage(IMJOptionsHost* host = nullptr) : CMJGameOptions(host) {
    std::memset(&state_, 0, sizeof state_);
    std::memset(&result_, 0, sizeof result_);
  }

  bool StoreStartRecord(const uint8_t* body, size_t length) override {
    if (!body || length < kStartRecordUsed) return false;
    MapStartRecord(body, &state_);
    return true;
  }

  // The header and the entries it announces, as far as the payload holds them; the entries
  // beyond are zero.
  bool StoreHandResult(const uint8_t* payload, size_t length) override {
    if (!payload || length < sizeof(Header)) return false;
    std::memset(&result_, 0, sizeof result_);
    std::memcpy(&result_.header, payload, sizeof(Header));
    const int32_t announced = result_.header.common.table.anVariant[(kResultEntryCountAt - kResultChairWordsAt) / 4];
    const size_t fit = (length - sizeof(Header)) / sizeof(Entry);
    const size_t count = std::min<size_t>(static_cast<size_t>(std::clamp(announced, 0, kStateChairs)), fit);
    std::memcpy(result_.players, payload + sizeof(Header), count * sizeof(Entry));
    return true;
  }

  size_t HandResultBytes(const uint8_t* payload, size_t length) const override {
    const size_t counted = CMJGameOptions::HandResultBytes(payload, length);
    if (counted == SIZE_MAX || length < counted) return counted;
    int32_t count;
    std::memcpy(&count, payload + kResultEntryCountAt, 4);
    return sizeof(Header) + static_cast<size_t>(count) * sizeof(Entry);
  }

  TableState* GetTableState() override { return &state_; }
  uint8_t* GetRuleBlock() override { return reinterpret_cast<uint8_t*>(&state_) + offsetof(TableState, melds); }
  HandResultCommon* GetHandResult() override { return &result_.header.common; }
  ResultRecord& HandResult() { return result_; }

 private:
  TableState state_;
  ResultRecord result_;
};
