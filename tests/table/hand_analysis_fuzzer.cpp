// Feeds arbitrary tile lists, count tables, jokers, rule and hand-type words to the public
// functions of the hand library. Nothing may read or write outside its tables; every
// output buffer is exactly as large as the library may use, so ASan sees any overrun.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "table/hand_claims.h"
#include "table/hand_melds.h"
#include "table/hand_waits.h"
#include "table/hand_win.h"
#include "table/tiles.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<int32_t>(v);
  }
  // Card ids around the valid range, with the occasional extreme value.
  int Card() {
    const uint8_t b = Byte();
    if (b == 255) return Word();
    return static_cast<int>(b) - 20;  // -20 .. 234
  }
  bool Empty() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Hooks that send faces outside the table.
int WildSuit(int card, int) { return card < 0 ? -1 : card % 11 - 2; }
int WildRank(int card, int) { return card < 0 ? 0 : static_cast<int>(int64_t{card} * 3 % 97) - 5; }
int WildSubstitute(int index1, int index2, int) { return static_cast<int>((int64_t{index1} * 7 - index2 - 40) % 1000); }

void PickHooks(uint8_t selector) {
  HandHooks hooks = DefaultHandHooks();
  if (selector & 1) hooks.suit = WildSuit;
  if (selector & 2) hooks.rank = WildRank;
  if (selector & 4) hooks.jokerSubstitute = WildSubstitute;
  SetHandHooks(hooks);
}

void FuzzClaims(const std::vector<int>& cards, int tile, int j1, int j2, int rule, Input& in) {
  const int n = static_cast<int>(cards.size());
  std::vector<int> out(cards.size());
  FindPungCards(cards.data(), n, tile, j1, j2, rule, out.data());
  FindExposedKongCards(cards.data(), n, tile, j1, j2, rule, out.data());
  FindChowPairs(cards.data(), n, tile, j1, j2, rule, out.data());
  FindConcealedKongCards(cards.data(), n, j1, j2, rule, out.data());
  int counter = in.Word(), skipped = 0;
  NextReplacementPos(in.Word(), in.Word(), in.Word(), &counter, &skipped);
}

void FuzzWins(const int* table, int tile, int j1, int j2, int rule, int handTypes, int request, int mask, Input& in) {
  auto result = std::make_unique<WinResult>();
  CanWinHand(table, tile, j1, j2, rule, handTypes, result.get(), request);
  CanWinHandAnyWait(table, tile, j1, j2, rule, handTypes, result.get(), request, mask);
  CanWinJokerPairWait(table, tile, j1, j2, rule, handTypes, result.get(), request);
  CanWinPungWait(table, tile, j1, j2, rule, handTypes, result.get(), request);
  CountJokerMeldsAsThemselves(result.get(), j1, j2, rule);
  const int pool1 = in.Byte() % 9, pool2 = in.Byte() % 9;
  CheckHandShape(table, pool1, pool2, j1, j2, in.Byte() - 10, rule, handTypes, result.get(), request);
  DecomposeStandard(table, pool1, pool2, in.Byte() - 10, in.Byte() - 10, 0, rule, handTypes, result.get(),
                    in.Byte() & 1);
  // A WinResult whose meld count was left by a caller at any value.
  result->nMeldCount = in.Word();
  AppendMeld(result.get(), in.Byte() % 10, in.Byte(), in.Byte() % 4, in.Byte() % 4, 35, 36, in.Byte() % 4,
             in.Byte() % 4);
  CountJokerSlots(result.get());
  CountQuadMelds(result.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  PickHooks(in.Byte());
  const int rule = in.Word(), handTypes = in.Word(), request = in.Word(), mask = in.Byte() % 4;
  const int j1 = in.Card(), j2 = in.Card(), tile = in.Card();
  const bool rawTable = in.Byte() & 1;
  std::vector<int> cards;
  for (int n = in.Byte() % 40; n > 0 && !in.Empty(); --n) cards.push_back(in.Card());
  auto table = std::make_unique<int[]>(kCountTableSize);
  if (rawTable) {
    for (int i = 0; i < kCountTableSize; ++i) {
      const uint8_t b = in.Byte();
      table[i] = b >= 250 ? in.Word() : b % 5;  // mostly real counts, some of any value
    }
  } else {
    CountTableFromCards(cards.data(), static_cast<int>(cards.size()), table.get(), rule);
  }
  FuzzClaims(cards, tile, j1, j2, rule, in);
  FuzzWins(table.get(), tile, j1, j2, rule, handTypes, request, mask, in);
  SetHandHooks(DefaultHandHooks());
  return 0;
}
