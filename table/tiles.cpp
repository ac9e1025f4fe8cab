// Tile encoding, count tables, rule hooks, jokers, flowers and joker pools.
#include "table/tiles.h"

#include <climits>

namespace {

using tiles_detail::kFirstFlower;
using tiles_detail::kFirstHonour;
using tiles_detail::kIdsPerSuit;
using tiles_detail::kLastFlower;
// IndexToCard searches this many ids, which covers every default face.
constexpr int kIndexSearchIds = 168;

// Listed in the field order of HandHooks.
constexpr HandHooks kDefaultHooks = {SuitOfCard,    RankOfCard,   IsFlowerIndex,
                                     IsHonourIndex, IsJokerIndex, GetJokerSubstituteIndex};

// Constant-initialised: the defaults are in place before any code runs.
HandHooks g_hooks = kDefaultHooks;

struct PurePair {
  SuitHook suit;
  RankHook rank;
};
constexpr int kMaxPurePairs = 8;
// A fixed registry; pairs beyond kMaxPurePairs are never cached.
PurePair g_purePairs[kMaxPurePairs] = {};
int g_nPurePairs = 0;

bool IsPurePair(SuitHook suit, RankHook rank) {
  // The default pair is always pure without being registered.
  if (suit == kDefaultHooks.suit && rank == kDefaultHooks.rank) return true;
  for (int i = 0; i < g_nPurePairs; ++i)
    if (g_purePairs[i].suit == suit && g_purePairs[i].rank == rank) return true;
  return false;
}

int ClampIndex(int64_t index) {
  return index > INT_MAX ? INT_MAX : index < INT_MIN ? INT_MIN : static_cast<int>(index);
}

}  // namespace

namespace tiles_detail {

// Zero-initialised, so valid stays false and readers ask the hooks until the first rebuild.
FaceCache g_faces = {};

int IndexFromHooks(int card, int rule) {
  // 64-bit so that a custom hook's extreme answer cannot overflow.
  return ClampIndex(int64_t{g_hooks.suit(card, rule)} * 10 + g_hooks.rank(card, rule));
}

int FaceFromHooks(int card, int rule) { return MakeIndex(g_hooks.suit(card, rule), g_hooks.rank(card, rule)); }

bool NamedByHooks(int card, int rule) { return g_hooks.suit(card, rule) != -1 && g_hooks.rank(card, rule) != 0; }

}  // namespace tiles_detail

namespace {

using tiles_detail::FaceFromHooks;
using tiles_detail::g_faces;
using tiles_detail::IndexFromHooks;
using tiles_detail::NamedByHooks;

void RebuildFaceCache() {
  // For an impure pair the arrays are left stale but never read, since Cached checks valid.
  g_faces.valid = IsPurePair(g_hooks.suit, g_hooks.rank);
  if (!g_faces.valid) return;
  for (int card = 0; card < kFaceCacheIds; ++card) {
    // Rule 0 is enough: a pure pair ignores the rule. Ids 152..159 get -10, 0 and false under the
    // defaults.
    g_faces.index[card] = IndexFromHooks(card, 0);
    g_faces.face[card] = FaceFromHooks(card, 0);
    g_faces.named[card] = NamedByHooks(card, 0);
  }
}

// Built before main for the defaults; until then (or for an impure pair) the hooks answer.
[[maybe_unused]] const bool g_defaultFacesBuilt = (RebuildFaceCache(), true);

bool HasJokers(int rule) { return (rule & RULE_JOKERS) != 0; }

int JokerFace(int joker, int rule) { return FaceIndexOf(joker, rule); }

}  // namespace

HandHooks DefaultHandHooks() { return kDefaultHooks; }

const HandHooks& CurrentHandHooks() { return g_hooks; }

HandHooks SetHandHooks(const HandHooks& hooks) {
  HandHooks old = g_hooks;
  // A null entry restores that hook's default, not the hook installed before; the returned old set
  // lets a caller restore everything.
  g_hooks.suit = hooks.suit ? hooks.suit : kDefaultHooks.suit;
  g_hooks.rank = hooks.rank ? hooks.rank : kDefaultHooks.rank;
  g_hooks.isFlower = hooks.isFlower ? hooks.isFlower : kDefaultHooks.isFlower;
  g_hooks.isHonour = hooks.isHonour ? hooks.isHonour : kDefaultHooks.isHonour;
  g_hooks.isJoker = hooks.isJoker ? hooks.isJoker : kDefaultHooks.isJoker;
  g_hooks.jokerSubstitute = hooks.jokerSubstitute ? hooks.jokerSubstitute : kDefaultHooks.jokerSubstitute;
  RebuildFaceCache();
  return old;
}

void DeclarePureFaceHooks(SuitHook suit, RankHook rank) {
  if (suit == nullptr || rank == nullptr || IsPurePair(suit, rank)) return;
  // Null hooks, already known pairs and a full registry are ignored.
  if (g_nPurePairs == kMaxPurePairs) return;  // the pair is simply asked each time
  g_purePairs[g_nPurePairs++] = PurePair{suit, rank};
  // The rebuild only turns the cache on if the declared pair is the installed one.
  RebuildFaceCache();
}

// Under the defaults flowers are suit 4 with ranks 1..16, so card 136 is index 41 and card 151
// index 56.
int IsFlowerIndex(int index, int, int, int) { return index / 10 > 3 ? 1 : 0; }

// Answers the index itself, not 1: east, card 108, gives 31.
int IsWindIndex(int index, int, int, int) { return index >= 31 && index <= 34 ? index : 0; }

int IsDragonIndex(int index, int, int, int) { return index >= 35 && index <= 37 ? index : 0; }

int IsHonourIndex(int index, int, int, int) { return IsWindIndex(index) || IsDragonIndex(index) ? 1 : 0; }

int IsJokerIndex(int index, int joker1, int joker2, int rule) {
  // Without joker 1 there are no jokers, even when joker 2 is set.
  if (index <= 0 || !HasJokers(rule) || joker1 == -1) return 0;
  const int jokers[2] = {joker1, joker2};
  for (int joker : jokers) {
    if (joker < 0) continue;
    if (index / 10 == g_hooks.suit(joker, rule) && index % 10 == g_hooks.rank(joker, rule)) return 1;
  }
  return 0;
}

// Always 37, the white dragon's face under the default encoding.
int GetJokerSubstituteIndex(int, int, int) { return 37; }

int IndexToCard(int index, int rule) {
  // Returns the lowest matching id: index 15 gives card 40. An index no id has gives -1.
  for (int card = 0; card < kIndexSearchIds; ++card)
    if (CardToIndex(card, rule) == index) return card;
  return -1;
}

// Two ids without a face both give -10 under the defaults, so they compare as the same face.
int SameFace(int cardA, int cardB, int rule) { return CardToIndex(cardA, rule) == CardToIndex(cardB, rule) ? 1 : 0; }

int MakeIndex(int suit, int rank) {
  // 0 therefore marks "no face".
  if (suit < 0 || rank <= 0) return 0;
  const int64_t index = int64_t{suit} * 10 + rank;
  return index > INT_MAX ? INT_MAX : static_cast<int>(index);
}

bool AddOneAt(int* table, int index) {
  if (!InCountTable(index)) return false;
  // A full slot stays at INT_MAX, but the tile still counts as added.
  if (table[index] < INT_MAX) ++table[index];
  return true;
}

int64_t SumCounts(const int* table) {
  int64_t sum = 0;
  for (int i = 0; i < kCountTableSize; ++i) sum += table[i];
  return sum;
}

int CountTableFromCards(const int* cards, int count, int* table, int rule) {
  int added = 0;
  // The table is not cleared first; counts add to what it holds, and only added tiles are
  // returned.
  for (int i = 0; i < count; ++i) {
    if (cards[i] < 0) continue;
    const int index = CardToIndex(cards[i], rule);
    // Only real faces are counted: an id without a face counts as none.
    if (index > 0 && AddOneAt(table, index)) ++added;
  }
  return added;
}

int PickCardsOfIndex(const int* cards, int count, int index, int* out, int maximum, int rule) {
  int picked = 0;
  for (int i = 0; i < count && picked < maximum; ++i)
    if (cards[i] >= 0 && CardToIndex(cards[i], rule) == index) out[picked++] = cards[i];
  return picked;
}

int PickCardsOfFace(const int* cards, int count, int card, int* out, int maximum, int rule) {
  return PickCardsOfIndex(cards, count, CardToIndex(card, rule), out, maximum, rule);
}

void ClearTileSlots(int* slots) {
  for (int i = 0; i < 4; ++i) slots[i] = -1;
}

int IsJokerCard(int card, int joker1, int joker2, int rule) {
  if (card < 0) return 0;
  // The default hook's own first answer, without the call: no jokers in play.
  if (g_hooks.isJoker == IsJokerIndex && (!HasJokers(rule) || joker1 == -1)) return 0;
  return g_hooks.isJoker(CardToIndex(card, rule), joker1, joker2, rule);
}

int CountJokers(const int* table, int joker1, int joker2, int rule, int* inOutCount2) {
  if (!HasJokers(rule) || joker1 == -1) return 0;
  const int face1 = JokerFace(joker1, rule);
  // For joker 1 at face 15 with table[15] = 2 and joker 2 at face 37 with table[37] = 1, the
  // result is 2 and *inOutCount2 grows by 1.
  const int count1 = face1 > 0 ? CountAt(table, face1) : 0;
  const int face2 = JokerFace(joker2, rule);
  if (face2 > 0 && inOutCount2 != nullptr) {
    const int64_t sum = int64_t{*inOutCount2} + CountAt(table, face2);
    *inOutCount2 = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
  }
  return count1;
}

int GetJokerIndices(int joker1, int joker2, int rule, int* outIndex1, int* outIndex2) {
  int written = 0;
  // An output is written only for a joker id that is set; the other keeps its value.
  if (joker1 >= 0) {
    *outIndex1 = JokerFace(joker1, rule);
    ++written;
  }
  if (joker2 >= 0) {
    *outIndex2 = JokerFace(joker2, rule);
    ++written;
  }
  return written;
}

int IsFlowerCard(int card, int joker1, int joker2, int rule) {
  return g_hooks.isFlower(CardToIndex(card, rule), joker1, joker2, rule);
}

int CountFlowers(const int* table, int joker1, int joker2, int rule) {
  int64_t flowers = 0;
  // The default hook accepts exactly the indices from 40 up: no call per index needed.
  const bool defaultHook = g_hooks.isFlower == kDefaultHooks.isFlower;
  // With the default hook only slots 40 and up can hold flowers, so lower ones are skipped.
  for (int i = defaultHook ? 40 : 0; i < kCountTableSize; ++i)
    if (table[i] > 0 && (defaultHook || g_hooks.isFlower(i, joker1, joker2, rule))) flowers += table[i];
  return flowers > INT_MAX ? INT_MAX : static_cast<int>(flowers);
}

int JokerSubstituteIndexOf(int joker1, int joker2, int rule) {
  // The hook receives the jokers' faces, not their card ids.
  return g_hooks.jokerSubstitute(JokerFace(joker1, rule), JokerFace(joker2, rule), rule);
}

int IsJokerSubstituteIndex(int index, int joker1, int joker2, int rule) {
  return index == JokerSubstituteIndexOf(joker1, joker2, rule) ? index : 0;
}

int IsJokerSubstituteCard(int card, int joker1, int joker2, int rule) {
  return IsJokerSubstituteIndex(CardToIndex(card, rule), joker1, joker2, rule);
}

int IsTwoFiveEight(int index) {
  // Only suited indices 1..29 with rank 2, 5 or 8 pass: 25 gives 1, 31 gives 0.
  if (index <= 0 || index >= 30) return 0;
  const int rank = index % 10;
  return rank == 2 || rank == 5 || rank == 8 ? 1 : 0;
}

namespace {

// Moves every tile at a face into a pool; the face's count becomes 0.
int MoveToPool(int* table, int face) {
  // Face 0 is never emptied.
  if (face <= 0 || !InCountTable(face)) return 0;
  const int moved = table[face];
  table[face] = 0;
  return moved;
}

}  // namespace

int ExtractJokers(int* table, int tile, int joker1, int joker2, int* outTileIndex, int rule, int keep, int* outPool2) {
  int tileIndex = 0;
  // The tile is counted before the pools are filled, so a drawn joker lands in its pool too. For
  // joker 1 = card 40 with table[15] = 2 and tile 40, table[15] becomes 3 and pool 1 gets 3.
  if (g_hooks.suit(tile, rule) != -1 && g_hooks.rank(tile, rule) != 0) {
    const int index = CardToIndex(tile, rule);
    if (index > 0 && AddOneAt(table, index)) tileIndex = index;
  }
  if (outTileIndex) *outTileIndex = tileIndex;
  int pool1 = 0;
  int pool2 = 0;
  if (!HasJokers(rule)) {
    if (outPool2) *outPool2 = 0;
    return 0;
  }
  // Jokers stay in the table only when both RULE_JOKER_AS_ITSELF and keep are set.
  const bool keepJokers = (rule & RULE_JOKER_AS_ITSELF) && keep;
  if (!keepJokers) {
    if (joker1 >= 0) pool1 = MoveToPool(table, JokerFace(joker1, rule));
    // If both jokers share a face, joker 1 has already emptied it and pool 2 gets 0.
    if (joker2 >= 0) {
      const int64_t sum = int64_t{pool2} + MoveToPool(table, JokerFace(joker2, rule));
      pool2 = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
    }
  }
  if (rule & RULE_JOKER_SUBSTITUTE) {
    // The substitute tiles take joker 1's place (index 0 when joker 1 is absent).
    const int target = joker1 >= 0 ? JokerFace(joker1, rule) : 0;
    const int substitute = JokerSubstituteIndexOf(joker1, joker2, rule);
    // Slot 0 is in the table, so without joker 1 the substitute's tiles move into slot 0.
    if (InCountTable(target) && InCountTable(substitute) && target != substitute) {
      table[target] = table[substitute];
      table[substitute] = 0;
    }
  }
  if (outPool2) *outPool2 = pool2;
  return pool1;
}

int SumPools(int pool1, int pool2) {
  // A negative pool makes the sum 0.
  if (pool1 < 0 || pool2 < 0) return 0;
  const int64_t sum = int64_t{pool1} + pool2;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

int SavePools(int pool1, int pool2, int* out1, int* out2) {
  *out1 = pool1;
  *out2 = pool2;
  return 1;
}

int TakeOneJoker(int* pool1, int* pool2, int face1, int face2) {
  // Each joker comes from the smaller non-empty pool; a tie spends pool 1.
  const bool has1 = *pool1 > 0;
  const bool has2 = *pool2 > 0;
  // With pool 1 = 2 and pool 2 = 1, the joker comes from pool 2 and face2 is returned. Two empty
  // pools give 0.
  if (has1 && (!has2 || *pool1 <= *pool2)) {
    --*pool1;
    return face1;
  }
  if (has2) {
    --*pool2;
    return face2;
  }
  return 0;
}

int TakeJokers(int* outSaved1, int* outSaved2, int* pool1, int* pool2, int n) {
  // The pools are saved before spending, so the caller can restore them.
  SavePools(*pool1, *pool2, outSaved1, outSaved2);
  int taken = 0;
  // Pools 1 and 3 with n = 3 go to 0/3, then 0/2, then 0/1, and 3 is returned. n <= 0 takes none.
  while (taken < n && (*pool1 > 0 || *pool2 > 0)) {
    TakeOneJoker(pool1, pool2, 1, 2);
    ++taken;
  }
  return taken;
}
