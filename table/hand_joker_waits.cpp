// Searches for the face that a self-drawn wild joker completes, per wait kind.
#include <cstring>

#include "table/hand_melds.h"
#include "table/hand_wait_search.h"
#include "table/hand_win.h"
#include "table/tiles.h"

namespace {

// In each suit, the face of rank r is base + r, with r from 1 to 9.
constexpr int kSuitBases[] = {0, 10, 20};
// These are every two-face pair within 31 to 34 and within 35 to 37, six and three pairs.
constexpr int kHonourPairs[][2] = {{31, 32}, {31, 33}, {31, 34}, {32, 33}, {32, 34},
                                   {33, 34}, {35, 36}, {35, 37}, {36, 37}};

class JokerSearch {
 public:
  explicit JokerSearch(const WaitArgs& a) : a_(a) {
    std::memcpy(c_, a.table, sizeof c_);
    int tileIndex = 0;
    // The jokers are moved out of the copied table into the two pools, and no tile is added (tile
    // -1). The wait searches below spend from these pools.
    pool1_ = ExtractJokers(c_, -1, a.joker1, a.joker2, &tileIndex, a.rule, 0, &pool2_);
    GetJokerIndices(a.joker1, a.joker2, a.rule, &face1_, &face2_);
    tileFace_ = CardToIndex(a.tile, a.rule);
  }

  bool Pair() {
    for (int i = 1; i < kCountTableSize; ++i)
      if (Held(i) && RestWins(i, 0, 0)) return Record(MELD_PAIR, i, 0, 0);
    // The fallback applies only when no tiles remain and exactly one joker is pooled. That joker
    // is taken and recorded as a pair after the result is cleared.
    if (SumCounts(c_) != 0 || SumPools(pool1_, pool2_) != 1) return false;
    int saved1 = 0, saved2 = 0;
    TakeJokers(&saved1, &saved2, &pool1_, &pool2_, 1);
    ClearWinResult(a_.result);
    AppendMeld(a_.result, MELD_PAIR, 0, saved1 - pool1_, saved2 - pool2_, face1_, face2_, 0, 0);
    return true;
  }

  bool Pung() {
    for (int i = 1; i < kCountTableSize; ++i)
      if (c_[i] >= 2 && RestWins(i, i, 0)) return Record(MELD_PUNG, i, 0, 0);
    if (SumPools(pool1_, pool2_) == 0) return false;
    for (int i = 1; i < kCountTableSize; ++i) {
      if (c_[i] != 1) continue;
      int took1 = 0, took2 = 0;
      if (RestWins(i, 0, 1, &took1, &took2)) return Record(MELD_PUNG, tileFace_, took1, took2);
    }
    return false;
  }

  bool Closed() {
    for (int base : kSuitBases)
      for (int i = 1; i <= 7; ++i)
        if (Held(base + i) && Held(base + i + 2) && RestWins(base + i, base + i + 2, 0))
          return Record(MELD_CHOW, base + i, 0, 0);
    return false;
  }

  bool Edge() {
    for (int base : kSuitBases) {
      if (Held(base + 1) && Held(base + 2)) {
        if (RestWins(base + 1, base + 2, 0)) return Record(MELD_CHOW, base + 1, 0, 0);
      } else if (Held(base + 8) && Held(base + 9) && RestWins(base + 8, base + 9, 0)) {
        // Faces 8 and 9 make a chow that starts at rank 7.
        return Record(MELD_CHOW, base + 7, 0, 0);
      }
    }
    return false;
  }

  bool TwoSided() {
    if (!(a_.rule & RULE_HONOUR_CHOW)) return false;
    for (const auto& pair : kHonourPairs) {
      if (!Held(pair[0]) || !Held(pair[1]) || !RestWins(pair[0], pair[1], 0)) continue;
      // The slots are written directly, with the drawn tile's face in the third slot.
      AppendMeldSlots(a_.result, MELD_CHOW, pair[0], pair[1], tileFace_, 0);
      return true;
    }
    return false;
  }

 private:
  bool Held(int index) const { return InCountTable(index) && c_[index] > 0; }

  // Removes one tile of each nonzero face and `jokers` jokers; the rest must be a
  // complete shape with the pools left.
  bool RestWins(int faceA, int faceB, int jokers, int* took1 = nullptr, int* took2 = nullptr) {
    int rest[kCountTableSize];
    std::memcpy(rest, c_, sizeof rest);
    if (faceA) --rest[faceA];
    if (faceB) --rest[faceB];
    int pool1 = pool1_, pool2 = pool2_, saved1 = 0, saved2 = 0;
    TakeJokers(&saved1, &saved2, &pool1, &pool2, jokers);
    // took1 and took2 report how many jokers each pool gave up, for the caller to record.
    if (took1) *took1 = saved1 - pool1;
    if (took2) *took2 = saved2 - pool2;
    return CheckHandShape(rest, pool1, pool2, a_.joker1, a_.joker2, tileFace_, a_.rule, a_.handTypes, a_.result,
                          a_.request) != 0;
  }

  bool Record(int kind, int first, int took1, int took2) {
    AppendMeld(a_.result, kind, first, took1, took2, face1_, face2_, 0, 0);
    return true;
  }

  const WaitArgs& a_;
  int c_[kCountTableSize];
  int pool1_ = 0, pool2_ = 0, face1_ = 0, face2_ = 0, tileFace_ = 0;
};

}  // namespace

int SearchJokerWait(WaitKind kind, const WaitArgs& args) {
  JokerSearch search(args);
  bool found = false;
  switch (kind) {
    case WaitKind::kPair:
      found = search.Pair();
      break;
    case WaitKind::kPung:
      found = search.Pung();
      break;
    case WaitKind::kClosed:
      found = search.Closed();
      break;
    case WaitKind::kEdge:
      found = search.Edge();
      break;
    case WaitKind::kTwoSided:
      found = search.TwoSided();
      break;
  }
  if (!found) return 0;
  // The wait bit is OR'd in only on success, so bits set by earlier searches stay.
  args.result->nWait |= WaitBitOf(kind);
  return WIN_FOUND;
}
