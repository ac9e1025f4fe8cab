// CanWinHand, the shape dispatch and the standard decomposition.
#include "table/hand_win.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "table/hand_melds.h"
#include "table/hand_shapes.h"
#include "table/tiles.h"

namespace {

// Counts every Run step on this thread across all Decomposers; DecomposeNodeCount reads it, and
// nothing here resets it.
thread_local uint64_t t_nodes = 0;

// Describes the meld that Attempt records if its recursion succeeds: kind, first face index, the
// joker's position in the meld and a variant passed on to AppendMeld.
struct MeldSpec {
  int kind, first, jokerPos, variant;
};

// The recursive split of a count table and two joker pools into melds.
class Decomposer {
 public:
  // Works on a private copy of the count table, so the caller's table is never changed; remaining_
  // holds the number of face tiles not yet placed in a meld.
  Decomposer(const int* table, int pool1, int pool2, int face1, int face2, int rule, WinResult* result)
      : pool1_(pool1), pool2_(pool2), face1_(face1), face2_(face2), rule_(rule), result_(result) {
    std::memcpy(c_, table, sizeof c_);
    remaining_ = SumCounts(c_);
  }

  // Removes melds from the lowest held index upward, so each remainder is reached in one canonical
  // order. Sets are tried before chows at that index, and the first full split found wins. When no
  // faces are left, only the joker pools remain to be grouped.
  bool Run(bool pairTaken) {
    ++t_nodes;
    ++nodes_;
    if (remaining_ == 0) return RunJokersOnly(pairTaken);
    int w = 1;
    while (w < kCountTableSize && c_[w] == 0) ++w;
    if (w == kCountTableSize) return false;  // tiles left only at index 0: no face
    // Only cuts the search once nodes_ has reached kNodesBeforeMemo; earlier nodes are neither
    // looked up nor stored, since failed_ is created on the first lookup.
    if (KnownToFail(pairTaken)) return false;
    // Indices from 30 up take the honour chow table instead of the suited run rule; the TrySets
    // attempt is always made first.
    const bool ok = TrySets(w, pairTaken) || (w >= 30 ? TryHonourChows(w, pairTaken) : TrySuitedChows(w, pairTaken));
    if (!ok) RememberFailure(pairTaken);
    return ok;
  }

 private:
  // A search that runs long meets the same remainders again and again; from then on a
  // remainder that failed once is not searched again. Failures record no melds, so the
  // answer and the recorded melds stay those of the full search.
  static constexpr int kNodesBeforeMemo = 256;

  // One byte per count, then both pools and the pair flag, so equal keys mean equal remainders
  // with the same jokers and pair state.
  std::string StateKey(bool pairTaken) const {
    std::string key(kCountTableSize + 3, '\0');
    for (int i = 0; i < kCountTableSize; ++i) key[i] = static_cast<char>(c_[i]);
    key[kCountTableSize] = static_cast<char>(pool1_);
    key[kCountTableSize + 1] = static_cast<char>(pool2_);
    key[kCountTableSize + 2] = pairTaken ? 1 : 0;
    return key;
  }
  bool KnownToFail(bool pairTaken) {
    if (nodes_ < kNodesBeforeMemo) return false;
    if (!failed_) failed_ = std::make_unique<std::unordered_set<std::string>>();
    return failed_->count(StateKey(pairTaken)) != 0;
  }
  // Does nothing before the memo is created, so failures found in the first kNodesBeforeMemo nodes
  // are not stored.
  void RememberFailure(bool pairTaken) {
    if (failed_) failed_->insert(StateKey(pairTaken));
  }

  int Jokers() const { return SumPools(pool1_, pool2_); }
  bool Held(int index) const { return index < kCountTableSize && c_[index] > 0; }

  // Takes the faces (repeats allowed) and jokers, recurses, puts everything back, and on
  // success records the meld after the deeper ones.
  bool Attempt(const int* faces, int nFaces, int jokers, bool pairAfter, MeldSpec meld) {
    // Faces are removed before the jokers are taken and given back in reverse order, so every
    // counter and pool is exactly as before on return, success or not.
    for (int i = 0; i < nFaces; ++i) --c_[faces[i]];
    int saved1 = 0, saved2 = 0;
    TakeJokers(&saved1, &saved2, &pool1_, &pool2_, jokers);
    // TakeJokers leaves the old pool sizes in saved1 and saved2, so these differences say how many
    // jokers came from each pool; AppendMeld receives them with the joker faces.
    const int took1 = saved1 - pool1_, took2 = saved2 - pool2_;
    remaining_ -= nFaces;
    const bool ok = Run(pairAfter);
    remaining_ += nFaces;
    SavePools(saved1, saved2, &pool1_, &pool2_);
    for (int i = 0; i < nFaces; ++i) ++c_[faces[i]];
    // The meld is appended only after the deeper recursion has appended its own, so the result
    // lists the melds from last chosen to first.
    if (ok) AppendMeld(result_, meld.kind, meld.first, took1, took2, face1_, face2_, meld.jokerPos, meld.variant);
    return ok;
  }

  // Tries the largest use of real tiles first: quad, pung, pung with one joker, pung with two. A
  // pair is tried only while none is taken, and it sets pairTaken for the rest. Example: two of w,
  // one joker, no pair yet: the joker pung is tried before the plain pair.
  bool TrySets(int w, bool pairTaken) {
    const int f[4] = {w, w, w, w};
    const int n = c_[w];
    const int jokers = Jokers();
    if (n == 4 && Attempt(f, 4, 0, pairTaken, {MELD_QUAD, w, 0, 0})) return true;
    if (n >= 3 && Attempt(f, 3, 0, pairTaken, {MELD_PUNG, w, 0, 0})) return true;
    if (n >= 2 && jokers >= 1 && Attempt(f, 2, 1, pairTaken, {MELD_PUNG, w, 0, 0})) return true;
    if (n >= 1 && jokers >= 2 && Attempt(f, 1, 2, pairTaken, {MELD_PUNG, w, 0, 0})) return true;
    if (pairTaken) return false;
    if (n >= 2 && Attempt(f, 2, 0, true, {MELD_PAIR, w, 0, 0})) return true;
    return n >= 1 && jokers >= 1 && Attempt(f, 1, 1, true, {MELD_PAIR, w, 0, 0});
  }

  bool TryThree(int a, int b, int c, int variant, bool pairTaken) {
    // All three faces must be held, and no joker is used.
    if (!Held(a) || !Held(b) || !Held(c)) return false;
    const int f[3] = {a, b, c};
    return Attempt(f, 3, 0, pairTaken, {MELD_CHOW, a, 0, variant});
  }

  // `at` is the meld's first index and `pos` the joker's place in it; both real faces must be
  // held, and one joker must be free.
  bool TryTwoAndJoker(int a, int b, int at, int pos, int variant, bool pairTaken) {
    if (!Held(a) || !Held(b) || Jokers() < 1) return false;
    const int f[2] = {a, b};
    return Attempt(f, 2, 1, pairTaken, {MELD_CHOW, at, pos, variant});
  }

  bool TryHonourChows(int w, bool pairTaken) {
    // Without RULE_HONOUR_CHOW, honour indices can only form sets, whatever w is.
    if (!(rule_ & RULE_HONOUR_CHOW)) return false;
    return TryThree(31, 32, 33, 0, pairTaken) || TryThree(31, 32, 34, 2, pairTaken) ||
           TryThree(32, 33, 34, 0, pairTaken) || TryThree(31, 33, 34, 1, pairTaken) ||
           TryThree(35, 36, 37, 0, pairTaken) || TryTwoAndJoker(31, 32, 31, 2, 0, pairTaken) ||
           TryTwoAndJoker(31, 33, 31, 1, 0, pairTaken) || TryTwoAndJoker(31, 34, 31, 1, 2, pairTaken) ||
           TryTwoAndJoker(32, 33, 32, 2, 0, pairTaken) || TryTwoAndJoker(32, 34, 32, 1, 0, pairTaken) ||
           TryTwoAndJoker(33, 34, 33, 0, 0, pairTaken) || TryTwoAndJoker(35, 36, 35, 2, 0, pairTaken) ||
           TryTwoAndJoker(35, 37, 35, 1, 0, pairTaken) || TryTwoAndJoker(36, 37, 36, 0, 0, pairTaken);
  }

  // r is the index's last digit. Example: w = 18 (r = 8) skips the three-tile run and the gap pair
  // 18 and 20, but still tries 18 and 19 with a joker in third place; r = 9 tries no chow.
  bool TrySuitedChows(int w, bool pairTaken) {
    const int r = w % 10;
    if (r != 8 && r != 9 && TryThree(w, w + 1, w + 2, 0, pairTaken)) return true;
    if (r != 9 && TryTwoAndJoker(w, w + 1, w, 2, 0, pairTaken)) return true;
    return r != 8 && r != 9 && TryTwoAndJoker(w, w + 2, w, 1, 0, pairTaken);
  }

  // Groups the jokers left after all faces are placed: no jokers means success, three or more form
  // a pung, two form the pair if it is still free. Example: five jokers with no pair: three become
  // a pung, then two become the pair, then zero remain.
  bool RunJokersOnly(bool pairTaken) {
    const int jokers = Jokers();
    if (jokers == 0) return true;
    if (jokers < 3 && (pairTaken || jokers < 2)) return false;
    const int take = jokers >= 3 ? 3 : 2;
    int saved1 = 0, saved2 = 0;
    TakeJokers(&saved1, &saved2, &pool1_, &pool2_, take);
    const int took1 = saved1 - pool1_, took2 = saved2 - pool2_;
    const bool ok = Run(take == 3 ? pairTaken : true);
    SavePools(saved1, saved2, &pool1_, &pool2_);
    if (ok) AppendJokerMeld(result_, take == 3 ? MELD_PUNG : MELD_PAIR, took1, took2, face1_, face2_);
    return ok;
  }

  int c_[kCountTableSize];
  int pool1_, pool2_;
  const int face1_, face2_, rule_;
  WinResult* const result_;
  int64_t remaining_;
  int nodes_ = 0;
  // Counts and pools never exceed kMaxAnalysedTiles, so each fits in one key byte.
  std::unique_ptr<std::unordered_set<std::string>> failed_;
};

// Counts below zero, negative pools or a hand past the largest analysed size are refused.
bool AnalysableHand(const int* table, int pool1, int pool2) {
  // Negative pools are refused before anything is summed.
  if (pool1 < 0 || pool2 < 0) return false;
  // The total is summed in 64 bits, so large counts cannot wrap past the limit. Example: pools of
  // 10 and 11 with an empty table give 21, which is above kMaxAnalysedTiles, so the hand is
  // refused.
  int64_t total = int64_t{pool1} + pool2;
  for (int i = 0; i < kCountTableSize; ++i) {
    if (table[i] < 0) return false;
    total += table[i];
  }
  return total <= kMaxAnalysedTiles;
}

using ShapeTest = int (*)(const int*, int, int, int, int, int, int, int, WinResult*);

// Pairs a request or hand-type bit with the test for that special shape; CheckHandShape walks the
// table in its listed order.
struct ShapeEntry {
  int bit;
  ShapeTest test;
};

// In order of precedence.
constexpr ShapeEntry kShapes[] = {
    {HT_SEVEN_PAIRS, IsSevenPairsShape},
    {HT_THIRTEEN_UNRELATED, IsThirteenUnrelatedWithSubstitute},
    {HT_SEVEN_HONOURS, IsSevenHonoursWithSubstitute},
    {HT_ALL_HONOURS, IsAllHonoursWithSubstitute},
    {HT_TWO_FIVE_EIGHT, IsTwoFiveEightShape},
};

}  // namespace

// Reads the counter of the calling thread only.
uint64_t DecomposeNodeCount() { return t_nodes; }

int DecomposeStandard(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex, int rule,
                      int handTypes, WinResult* result, int pairTaken) {
  // The same limits as CheckHandShape, so direct callers are refused oversized or negative input
  // too.
  if (!AnalysableHand(table, pool1, pool2)) return 0;
  Decomposer decomposer(table, pool1, pool2, jokerFace1, jokerFace2, rule, result);
  // pairTaken != 0 lets a caller start with the pair already used, so only sets and chows remain
  // to be found.
  return decomposer.Run(pairTaken != 0) ? WIN_FOUND : 0;
}

int CheckHandShape(const int* table, int pool1, int pool2, int joker1, int joker2, int tileIndex, int rule,
                   int handTypes, WinResult* result, int request) {
  // Any flower in the table refuses the hand before the result is cleared.
  if (CountFlowers(table, joker1, joker2, rule) > 0) return 0;
  int face1 = 0, face2 = 0;
  GetJokerIndices(joker1, joker2, rule, &face1, &face2);
  ClearWinResult(result);
  if (!AnalysableHand(table, pool1, pool2)) return 0;
  // When the request names shape bits, only the first listed shape whose bit is set is tested, its
  // answer is final, and no standard split follows. Otherwise the shapes are tried in order, and
  // the standard split runs only when every shape test fails.
  for (const ShapeEntry& shape : kShapes) {
    if (request & REQ_SHAPE_MASK) {
      if (!(request & shape.bit)) continue;
      return shape.test(table, pool1, pool2, face1, face2, tileIndex, rule, handTypes, result) ? WIN_FOUND : 0;
    }
    if (shape.test(table, pool1, pool2, face1, face2, tileIndex, rule, handTypes, result)) return WIN_FOUND;
  }
  return DecomposeStandard(table, pool1, pool2, face1, face2, tileIndex, rule, handTypes, result, 0);
}

namespace {

// Works on a copy, since ExtractJokers changes the table. With keep, the jokers count as ordinary
// faces: the check gets empty pools and joker ids of -1, and the reported pools are 0.
int WinWithExtractedJokers(const int* table, int tile, int joker1, int joker2, int rule, int handTypes,
                           WinResult* result, int request, int* outPool1, int* outPool2, bool keep) {
  int copy[kCountTableSize];
  std::memcpy(copy, table, sizeof copy);
  int tileIndex = 0, pool2 = 0;
  const int pool1 = ExtractJokers(copy, tile, joker1, joker2, &tileIndex, rule, keep, &pool2);
  if (outPool1) *outPool1 = keep ? 0 : pool1;
  if (outPool2) *outPool2 = keep ? 0 : pool2;
  if (keep) return CheckHandShape(copy, 0, 0, -1, -1, tileIndex, rule, handTypes, result, request);
  return CheckHandShape(copy, pool1, pool2, joker1, joker2, tileIndex, rule, handTypes, result, request);
}

}  // namespace

int WinWithJokersAsThemselves(const int* table, int tile, int joker1, int joker2, int rule, int handTypes,
                              WinResult* result, int request, int* outPool1, int* outPool2) {
  return WinWithExtractedJokers(table, tile, joker1, joker2, rule, handTypes, result, request, outPool1, outPool2,
                                true);
}

int WinWithWildJokers(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                      int request, int* outPool1, int* outPool2) {
  return WinWithExtractedJokers(table, tile, joker1, joker2, rule, handTypes, result, request, outPool1, outPool2,
                                false);
}

int CanWinHand(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
               int request) {
  // The rule refusals come first, so a forbidden discard or kong-robbing win is refused without
  // any analysis.
  if ((rule & RULE_NO_DISCARD_WIN) && (request & REQ_DISCARD)) return 0;
  if ((rule & RULE_NO_ROB_KONG) && (request & REQ_ROB_KONG)) return 0;
  const bool fromOther = request & (REQ_DISCARD | REQ_ROB_KONG);
  // Without the joker rule, every tile is read as itself: extraction runs with joker ids of -1 and
  // empty pools.
  if (!(rule & RULE_JOKERS)) {
    int copy[kCountTableSize];
    std::memcpy(copy, table, sizeof copy);
    int tileIndex = 0, pool2 = 0;
    ExtractJokers(copy, tile, -1, -1, &tileIndex, rule, 0, &pool2);
    return CheckHandShape(copy, 0, 0, -1, -1, tileIndex, rule, handTypes, result, request);
  }
  const bool tileIsJoker = IsJokerCard(tile, joker1, joker2, rule) != 0;
  int jokers2 = 0;
  const int64_t jokers = int64_t{CountJokers(table, joker1, joker2, rule, &jokers2)} + jokers2;
  const bool asItself = rule & RULE_JOKER_AS_ITSELF;
  int pool1 = 0, pool2 = 0;
  // A joker as the winning tile, taken from a discard or a robbed kong, can only win as itself:
  // when that fails, or when jokers may not count as themselves, the call returns 0. A self-drawn
  // joker falls through to the wild reading.
  if (tileIsJoker) {
    if (asItself) {
      const int won =
          WinWithJokersAsThemselves(table, tile, joker1, joker2, rule, handTypes, result, request, &pool1, &pool2);
      if (won || fromOther) return won;
    } else if (fromOther) {
      return 0;
    }
  } else if (asItself && jokers > 0) {
    if (WinWithJokersAsThemselves(table, tile, joker1, joker2, rule, handTypes, result, request, &pool1, &pool2))
      return WIN_FOUND;
  }
  return WinWithWildJokers(table, tile, joker1, joker2, rule, handTypes, result, request, &pool1, &pool2);
}
