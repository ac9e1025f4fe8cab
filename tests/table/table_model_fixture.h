// Fakes for the table model's seams and builders of tables with the two rule words.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/counting_random.h"
#include "table/mahjong_table.h"
#include "table/random.h"

namespace table_test {

class FakeClock : public Clock {
 public:
  uint32_t NowMs() override { return now; }
  uint32_t now = 1000;
};

class FakeProfile : public ITableProfile {
 public:
  int GetInt(const char* section, const char* key, int fallback) override {
    const auto it = values.find(Key(section, key));
    return it == values.end() ? fallback : std::atoi(it->second.c_str());
  }
  std::string GetString(const char* section, const char* key, const char* fallback, int maxLength) override {
    const auto it = values.find(Key(section, key));
    std::string value = it == values.end() ? fallback : it->second;
    if (value.size() > static_cast<size_t>(maxLength)) value.resize(static_cast<size_t>(maxLength));
    return value;
  }
  void WriteString(const char* section, const char* key, const char* value) override {
    values[Key(section, key)] = value;
  }
  static std::string Key(const char* section, const char* key) { return std::string(section) + "/" + key; }
  std::map<std::string, std::string> values;
};

// Every draw gives the same value: dice of value % 6 + 1, banker value % chairs.
class ConstantRandom : public RandomSource {
 public:
  explicit ConstantRandom(uint32_t value) : value_(value) {}
  uint32_t Next() override { return value_; }

 private:
  uint32_t value_;
};

class RandomGuard {
 public:
  explicit RandomGuard(RandomSource* source) : old_(SetRandomSource(source)) {}
  ~RandomGuard() { SetRandomSource(old_); }

 private:
  RandomSource* old_;
};

struct Seams {
  FakeClock clock;
  FakeProfile profile;
  CCountingRandom ids{0xA0};  // the first hand id reads a0a1a2...
  TableSeams Get() {
    TableSeams s;
    s.clock = &clock;
    s.profile = &profile;
    s.idSource = &ids;
    return s;
  }
};

constexpr int kVelkaRule = static_cast<int>(0x90082300u);
constexpr int kVelkaHandTypes = 0x10A116;
constexpr int kDornaRule = static_cast<int>(0x900C2000u);
constexpr int kDornaHandTypes = 0x50F707;

struct RuleWords {
  const char* name;
  int rule;
  int handTypes;
  int secondMask;
};
inline const RuleWords kVelka{"velka", kVelkaRule, kVelkaHandTypes, 0};
inline const RuleWords kDorna{"dorna", kDornaRule, kDornaHandTypes, 0x200};

// A mahjong table with the deliverables' arguments, the given words and the default hooks.
template <class Table = CMahjongTable>
std::unique_ptr<Table> MakeTable(const TableSeams& seams, int rule, int handTypes, int secondMask = 0) {
  MahjongTableArgs args;
  args.rule = rule;
  args.handTypes = handTypes;
  args.secondRuleMask = secondMask;
  return std::make_unique<Table>(args, seams);
}

// Seats four players (user ids 101-104) with the given scores and silver.
inline void SeatFour(CGameTable& table, int score = 100, int silver = 1000) {
  for (int c = 0; c < 4; ++c) {
    auto user = std::make_unique<CTableUser>();
    user->nUserId = 101 + c;
    user->nScore = score;
    user->nSilver = silver;
    table.InsertUser(std::move(user), c);
  }
}

inline StartArgs OpenStart(int pointStake = 2) {
  StartArgs args;
  args.settings.nMinScore = -1000000;
  args.settings.nMaxScore = 1000000;
  args.nPointStake = pointStake;
  return args;
}

// The deck text of "test.ini": each id followed by "|".
inline std::string DeckText(const std::vector<int>& wall) {
  std::string text;
  for (int card : wall) text += std::to_string(card) + "|";
  return text;
}

// A wall whose 13-tile deal from `start` (first dealer 0, turn order 0, 3, 2, 1) gives each
// chair its listed cards; `fixed` pins further positions; the rest is filled in id order.
inline std::vector<int> WallFor(int start, const std::vector<std::vector<int>>& hands,
                                const std::map<int, int>& fixed) {
  std::vector<int> wall(136, -1);
  std::vector<size_t> next(4, 0);
  int position = start;
  const auto put = [&](int chair, int n) {
    for (int i = 0; i < n; ++i)
      wall[static_cast<size_t>(position++ % 136)] =
          hands[static_cast<size_t>(chair)][next[static_cast<size_t>(chair)]++];
  };
  const int order[] = {0, 3, 2, 1};
  for (int round = 0; round < 3; ++round) {
    for (int chair : order) put(chair, 4);
  }
  put(0, 2);
  put(3, 1);
  put(2, 1);
  put(1, 1);
  for (const auto& [at, card] : fixed) wall[static_cast<size_t>(at)] = card;
  std::vector<bool> used(136, false);
  for (int card : wall) {
    if (card >= 0) used[static_cast<size_t>(card)] = true;
  }
  int free = 0;
  for (int& card : wall) {
    if (card >= 0) continue;
    while (used[static_cast<size_t>(free)]) ++free;
    card = free++;
  }
  return wall;
}

inline ActionBody Action(int chair, int source, int tile, int c1 = -1, int c2 = -1, int c3 = -1, int kind = 0) {
  ActionBody body{};
  body.id.nChair = chair;
  body.nSource = source;
  body.nTile = tile;
  body.anCard[0] = c1;
  body.anCard[1] = c2;
  body.anCard[2] = c3;
  body.nKongKind = kind;
  return body;
}

inline WinBody Win(int chair, int source, int tile, int request, int kind = 0) {
  WinBody body{};
  body.id.nChair = chair;
  body.nSource = source;
  body.nTile = tile;
  body.nRequest = request;
  body.nKongKind = kind;
  return body;
}

inline std::vector<int> Discard(int card) {
  std::vector<int> list(kDiscardSlots, -1);
  list[0] = card;
  return list;
}

// The scripted hand: // Banker 0 (constant random 0: dice 1+1, so the wall starts at 72).
inline const std::vector<std::vector<int>> kHands = {
    {2, 36, 37, 38, 45, 46, 47, 39, 40, 41, 112, 119, 126, 109},  // discards 3 characters
    {0, 9, 18, 1, 10, 19, 15, 16, 17, 8, 26, 24, 25},             // waits on 6 or 9 characters
    {85, 94, 103, 54, 55, 56, 63, 64, 65, 48, 49, 114, 121},      // three 5 dots
    {11, 20, 3, 4, 72, 73, 74, 76, 110, 117, 113, 120, 111},      // two 3 characters, 4-5
};
constexpr int kWallStart = 72;
constexpr int kFirstDrawPos = (kWallStart + 53) % 136;  // 125
constexpr int kReplacementPos = kWallStart - 2;         // 70
constexpr int kWinningTile = 32;                        // 6 characters, copy 3
constexpr int kReplacementTile = 135;                   // white, copy 3

// The seams' profile set to deal the scripted hand.
inline void UseScriptDeck(FakeProfile& profile) {
  profile.values["Card/Made"] = "1";
  profile.values["Card/Total"] =
      DeckText(WallFor(kWallStart, kHands, {{kFirstDrawPos, kWinningTile}, {kReplacementPos, kReplacementTile}}));
}

}  // namespace table_test
