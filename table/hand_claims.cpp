// Claim options and the finders that pick the cards of a claim.
#include "table/hand_claims.h"

#include <climits>
#include <cstring>

#include "table/block_fill.h"
#include "table/int_lists.h"
#include "table/tiles.h"

namespace {

// A face counts as held only when its count is positive, so zero and negative counts both read as
// absent.
bool Held(const int* table, int index) { return CountAt(table, index) > 0; }

// Refused combinations of the joker and honour-chow bits.
bool ChowRulesRefused(int rule) {
  const bool jokers = rule & RULE_JOKERS;
  const bool substitute = rule & RULE_JOKER_SUBSTITUTE;
  const bool asItself = rule & RULE_JOKER_AS_ITSELF;
  const bool honourChow = rule & RULE_HONOUR_CHOW;
  // Joker-as-itself or joker-substitute bits without the jokers bit are refused, and so are honour
  // chows together with substitutes. CanChow answers 0 for such a rule word before it reads the
  // table.
  return (asItself && !jokers) || (substitute && !jokers) || (honourChow && substitute);
}

// Negative list lengths become 0, so the finders fill nothing and loop over nothing.
int ListLength(int n) { return n > 0 ? n : 0; }

}  // namespace

int FindConcealedKong(const int* table, int tile, int joker1, int joker2, int rule, int* outIndex) {
  // With jokers on but not allowed to stand as themselves, four joker tiles make no concealed
  // kong, so such faces are skipped.
  const bool skipJokers = (rule & RULE_JOKERS) && !(rule & RULE_JOKER_AS_ITSELF);
  const IndexTestHook isJoker = CurrentHandHooks().isJoker;
  for (int index = 1; index < kCountTableSize; ++index) {
    // Only an exact count of 4 qualifies, and the scan stops at the first such face. With two
    // quads in the hand, the lower index is reported.
    if (table[index] != 4) continue;
    if (skipJokers && isJoker(index, joker1, joker2, rule)) continue;
    *outIndex = index;
    return CLAIM_KONG;
  }
  *outIndex = 0;
  return 0;
}

int CanFlower(const int* table, int card, int joker1, int joker2, int rule) {
  const int index = CardToIndex(card, rule);
  if (!CurrentHandHooks().isFlower(index, joker1, joker2, rule)) return 0;
  // The card must map to a flower face and at least one copy must be in the table.
  return Held(table, index) ? CLAIM_FLOWER : 0;
}

namespace {

// The chow tests read a count table through one of these.
struct TableHeld {
  const int* table;
  bool operator()(int index) const { return Held(table, index); }
};

// The table with one more tile at `raised` (0 for none), as ExtractJokers adds the tile.
struct RaisedHeld {
  const int* table;
  int raised;
  bool operator()(int index) const {
    if (raised == 0 || index != raised) return Held(table, index);
    // Reading count + 1 here stands in for copying the table. A raised face with count 0 reads as
    // held, and INT_MAX is left unchanged so the addition cannot overflow.
    const int c = table[index];
    return (c < INT_MAX ? c + 1 : c) > 0;
  }
};

template <class HeldAt>
int SuitedChowThrough(const HeldAt& held, int i) {
  if (!InCountTable(i)) return 0;  // no face: nothing to chow through
  // r is the rank within the decade. Rank 1 can only run upward and rank 9 only downward, while
  // ranks 2 and 8 lose the run that would reach rank 0 or 10. Every run includes i itself, so face
  // i must be held too. Example: i = 12 tests 11-12-13 and 12-13-14.
  const int r = i % 10;
  const bool below2 = held(i - 2) && held(i - 1) && held(i);
  const bool around = held(i - 1) && held(i) && held(i + 1);
  const bool above2 = held(i) && held(i + 1) && held(i + 2);
  switch (r) {
    case 1:
      return above2 ? 1 : 0;
    case 2:
      return around || above2 ? 1 : 0;
    case 8:
      return around || below2 ? 1 : 0;
    case 9:
      return below2 ? 1 : 0;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      return below2 || around || above2 ? 1 : 0;
    // Rank 0 has no face and never chows.
    default:
      return 0;
  }
}

template <class HeldAt>
int HonourChowThrough(const HeldAt& held, int index) {
  const bool winds = index >= 31 && index <= 34;
  // Indices 31 to 34 form one group; every other index is checked against 35 to 37.
  const int first = winds ? 31 : 35;
  const int last = winds ? 34 : 37;
  int others = 0;
  for (int face = first; face <= last; ++face)
    if (face != index && held(face)) ++others;
  // Two other held faces of the same group are enough, and the face at index itself is not tested.
  return others >= 2 ? 1 : 0;
}

// CanChow without jokers in the rule word: no copy of the table, the tile's face raised in
// place of the one ExtractJokers adds (it only adds the tile then), and no substitute,
// which the refused combinations leave out without jokers.
int CanChowWithoutJokers(const int* table, int tile, int joker1, int joker2, int rule) {
  const HandHooks& hooks = CurrentHandHooks();
  const int index = CardToIndex(tile, rule);
  // Only a card with a suit and rank that maps into the table is raised; otherwise raised is 0 and
  // held reads the table as it stands.
  const bool added = HasSuitAndRank(tile, rule) && index > 0 && InCountTable(index);
  const RaisedHeld held{table, added ? index : 0};
  // Non-honour faces take the suited test, and honours chow only with the honour-chow bit.
  if (!hooks.isHonour(index, joker1, joker2, rule)) return SuitedChowThrough(held, index);
  return (rule & RULE_HONOUR_CHOW) ? HonourChowThrough(held, index) : 0;
}

}  // namespace

int IsSuitedChowThrough(const int* table, int i) { return SuitedChowThrough(TableHeld{table}, i); }

int IsHonourChowThrough(const int* table, int index, int, int, int rule) {
  if (!(rule & RULE_HONOUR_CHOW)) return 0;
  return HonourChowThrough(TableHeld{table}, index);
}

int CanChowThrough(const int* table, int index, int joker1, int joker2, int rule) {
  // With substitutes on, the substitute tile chows as the joker's own face. The index is rewritten
  // before the honour test so that the branch follows that face.
  if ((rule & RULE_JOKER_SUBSTITUTE) && index == JokerSubstituteIndexOf(joker1, joker2, rule))
    index = FaceIndexOf(joker1, rule);
  if (!CurrentHandHooks().isHonour(index, joker1, joker2, rule)) return IsSuitedChowThrough(table, index);
  return (rule & RULE_HONOUR_CHOW) ? IsHonourChowThrough(table, index, joker1, joker2, rule) : 0;
}

int CanChow(const int* table, int tile, int joker1, int joker2, int rule) {
  // The checks run in this order: the no-chow bit, a joker refused as itself, refused bit
  // combinations, and then the cheaper path when jokers are off.
  if (rule & RULE_NO_CHOW) return 0;
  if (IsJokerRefusedAsItself(tile, joker1, joker2, rule)) return 0;
  if (ChowRulesRefused(rule)) return 0;
  if (!(rule & RULE_JOKERS)) return CanChowWithoutJokers(table, tile, joker1, joker2, rule) ? CLAIM_CHOW : 0;
  int copy[kCountTableSize];
  // ExtractJokers rewrites the table, so it works on a copy and the caller's table stays as
  // passed. Its tile index and second pool are not used afterwards.
  CopyBytes(copy, table, sizeof copy);
  int tileIndex = 0;
  int pool2 = 0;
  ExtractJokers(copy, tile, joker1, joker2, &tileIndex, rule, 1, &pool2);
  return CanChowThrough(copy, CardToIndex(tile, rule), joker1, joker2, rule) ? CLAIM_CHOW : 0;
}

int FindPungCards(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out) {
  n = ListLength(n);
  FillMinusOne(out, n);
  int table[kCountTableSize] = {};
  CountTableFromCards(cards, n, table, rule);
  const int result = CanPung(table, tile, joker1, joker2, rule);
  // Two cards of the tile's face are picked, or fewer when the list is shorter than two.
  if (result) PickCardsOfFace(cards, n, tile, out, n < 2 ? n : 2, rule);
  return result;
}

int FindExposedKongCards(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out) {
  n = ListLength(n);
  FillMinusOne(out, n);
  int table[kCountTableSize] = {};
  CountTableFromCards(cards, n, table, rule);
  const int result = CanExposedKong(table, tile, joker1, joker2, rule);
  // Three cards of the tile's face are picked, capped at the list length.
  if (result) PickCardsOfFace(cards, n, tile, out, n < 3 ? n : 3, rule);
  return result;
}

int FindChowPairs(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out) {
  // The output is taken to hold as many entries as the list.
  return FindChowPairsUpTo(cards, n, tile, joker1, joker2, rule, out, ListLength(n));
}

int FindChowPairsUpTo(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out, int outSize) {
  n = ListLength(n);
  outSize = ListLength(outSize);
  FillMinusOne(out, outSize);
  int table[kCountTableSize];
  ZeroBytes(table, sizeof table);
  CountTableFromCards(cards, n, table, rule);
  // The claim result comes from the whole hand and is returned whether or not any pair is written.
  // An outSize below 2 stops just after this.
  const int result = CanChow(table, tile, joker1, joker2, rule);
  int written = 0;
  // A full output takes no more pairs.
  if (written + 2 > outSize) return result;
  // One table for every pair, counted as CountTableFromCards counts: each pair's two faces
  // are taken back after its test.
  int pair[kCountTableSize];
  ZeroBytes(pair, sizeof pair);
  // Cards whose face falls outside the table map to 0, and a 0 face is never counted, so such a
  // card adds nothing to a pair's test.
  const auto faceAt = [rule](int card) {
    const int index = CardToIndex(card, rule);
    return index > 0 && InCountTable(index) ? index : 0;
  };
  // Every pair i < k of non-negative cards is tried in list order. Each pair is tested alone, as a
  // two-tile table, against the tile with CanChow.
  for (int i = 0; i < n; ++i) {
    if (cards[i] < 0) continue;
    const int a = faceAt(cards[i]);
    for (int k = i + 1; k < n; ++k) {
      if (cards[k] < 0) continue;
      const int b = faceAt(cards[k]);
      if (a) ++pair[a];
      if (b) ++pair[b];
      const int chow = CanChow(pair, tile, joker1, joker2, rule);
      if (a) --pair[a];
      // Two cards of the same face count 2 at that face. Undoing both increments returns the table
      // to all zeros for the next pair.
      if (b) --pair[b];
      if (!chow) continue;
      out[written++] = cards[i];
      out[written++] = cards[k];
      // Pairs are written as the cards themselves. With outSize 4 at most two pairs are written,
      // then the search stops.
      if (written + 2 > outSize) return result;
    }
  }
  return result;
}

int PickFirstQuadCards(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out) {
  n = ListLength(n);
  FillMinusOne(out, n);
  int table[kCountTableSize] = {};
  CountTableFromCards(cards, n, table, rule);
  int index = 0;
  const int result = FindConcealedKong(table, tile, joker1, joker2, rule, &index);
  // Up to four cards of the found face are picked, capped at the list length.
  if (result) PickCardsOfIndex(cards, n, index, out, n < 4 ? n : 4, rule);
  return result;
}

int FindConcealedKongCards(const int* cards, int n, int joker1, int joker2, int rule, int* out) {
  // -1 is passed for the tile, because the concealed search finds its face in the hand alone.
  return PickFirstQuadCards(cards, n, -1, joker1, joker2, rule, out);
}

int NextReplacementPos(int tail, int blocked, int wallSize, int* inOutCounter, int* outSkipped) {
  // The counter is widened to 64 bits so that 2 * (k / 2) and the subtraction cannot overflow.
  // Example with tail 100: k = 0, 1, 2 and 3 give 98, 99, 96 and 97.
  const int64_t k = *inOutCounter;
  // Stacks of two from the tail backwards, the lower-numbered position of a stack first.
  int64_t p = int64_t{tail} - 2 - 2 * (k / 2) + (k % 2);
  // A single addition of wallSize wraps positions just below zero. Example: tail 1 with k = 0
  // gives -1, which becomes wallSize - 1.
  if (p < 0) p += wallSize;
  const int position = p > INT_MAX ? INT_MAX : p < INT_MIN ? INT_MIN : static_cast<int>(p);
  int result = position;
  *outSkipped = 0;
  // When the blocked position comes up, the one above it is returned and the counter steps twice.
  // Example: tail 100, blocked 98 and k = 0 return 99 with the counter at 2, so the next call
  // gives 96.
  if (position == blocked) {
    *outSkipped = 1;
    if (*inOutCounter < INT_MAX) ++*inOutCounter;
    result = position < INT_MAX ? position + 1 : position;
  }
  if (*inOutCounter < INT_MAX) ++*inOutCounter;
  return result;
}
