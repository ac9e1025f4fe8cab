// The best reading of a winning hand and the hand-type tests that score it. At this level
// every reading scores 0; a variant overrides CalcHandTypes to value the marked types.
#include <algorithm>

#include "table/hand_melds.h"
#include "table/hand_waits.h"
#include "table/hand_win.h"
#include "table/mahjong_table.h"

namespace {

constexpr int kSuitClasses = 5;
constexpr int kHonourClass = 3;

// A special-shape reading is marked by the kind of its first meld; the suit-based tests skip such
// readings.
bool IsShapeMarker(const WinResult* w) {
  if (w->nMeldCount <= 0) return false;
  const int kind = w->melds[0].nKind;
  return kind == MELD_THIRTEEN_UNRELATED || kind == MELD_SEVEN_HONOURS || kind == MELD_ALL_HONOURS ||
         kind == MELD_TWO_FIVE_EIGHT;
}

// Sets the bit and returns it, so a test returns its own bit on success.
int Mark(WinResult* w, int bit) {
  w->nFlags |= bit;
  return bit;
}

// Clamps the count to the range from 0 to kMaxWinMelds, so a negative count gives an empty loop.
int MeldCount(const WinResult* w) { return std::clamp(w->nMeldCount, 0, kMaxWinMelds); }

using Recogniser = int (*)(const int*, int, int, int, int, int, WinResult*, int);
using MaskedRecogniser = int (*)(const int*, int, int, int, int, int, WinResult*, int, int);

}  // namespace

int CMahjongTable::FindBestWin(int chair, int tile, WinResult* w, int request) {
  if (!InChairs(chair)) return 0;
  const int mask = GetMeldShapeMask(chair);
  int counts[kCountSlots];
  LoweredCounts(chair, tile, request, counts);
  // Only the win source bits of the request are copied into the caller's flags, and MergeWinResult
  // passes them on to each candidate before scoring.
  w->nFlags |= request & (REQ_DISCARD | REQ_SELF_DRAWN | REQ_ROB_KONG);
  static const Recogniser kPlain[] = {CanWinJokerPairWait, CanWinPairWait,          CanWinPungWait,
                                      CanWinClosedWait,    CanWinEdgeWait,          CanWinTwoSidedWait,
                                      CanWinSevenPairs,    CanWinThirteenUnrelated, CanWinSevenHonours};
  static const MaskedRecogniser kMasked[] = {CanWinAllHonours, CanWinTwoFiveEight};
  int best = 0;
  WinResult kept;
  // Only a strictly higher score replaces the kept reading, so among equal scores the recogniser
  // listed first wins; w is written only when some score is above 0.
  const auto consider = [&](WinResult& candidate) {
    MergeWinResult(&candidate, w);
    const int score = CalcHandTypes(chair, tile, &candidate, request);
    if (score > best) {
      best = score;
      kept = candidate;
    }
  };
  for (Recogniser run : kPlain) {
    WinResult candidate;
    ClearWinResult(&candidate);
    if (run(counts, tile, m_nJokerID, m_nJokerID2, m_nRule, m_nHandTypes, &candidate, request)) consider(candidate);
  }
  for (MaskedRecogniser run : kMasked) {
    WinResult candidate;
    ClearWinResult(&candidate);
    // The two masked recognisers also get the shape mask of the chair's laid melds.
    if (run(counts, tile, m_nJokerID, m_nJokerID2, m_nRule, m_nHandTypes, &candidate, request, mask))
      consider(candidate);
  }
  if (best > 0) *w = kept;
  return best;
}

int CMahjongTable::CalcHandTypes(int c, int t, WinResult* w, int r) {
  using Test = int (CMahjongTable::*)(int, int, WinResult*, int);
  static const struct {
    int bit;
    Test test;
  } kTests[] = {
      {HT_HEAVENLY, &CMahjongTable::CheckHeavenlyHand},
      {HT_EARTHLY, &CMahjongTable::CheckEarthlyHand},
      {HT_BANKER_WIN, &CMahjongTable::CheckBankerWin},
      {HT_ALL_PUNGS, &CMahjongTable::CheckAllPungs},
      {HT_PURE_SUIT, &CMahjongTable::CheckPureSuit},
      {HT_MIXED_SUIT, &CMahjongTable::CheckMixedSuit},
      {HT_ALL_HONOURS_TYPE, &CMahjongTable::CheckAllHonours},
      {HT_NO_JOKER, &CMahjongTable::CheckNoJoker},
      {HT_JOKERS_AS_THEMSELVES, &CMahjongTable::CheckJokersAsThemselves},
      {HT_THREE_JOKERS, &CMahjongTable::CheckThreeJokers},
      {HT_FOUR_JOKERS, &CMahjongTable::CheckFourJokers},
      {HT_KONG_BLOOM, &CMahjongTable::CheckKongBloom},
      {HT_SINGLE_TILE_LEFT, &CMahjongTable::CheckSingleTileLeft},
      {HT_LAST_TILE, &CMahjongTable::CheckLastTile},
      {HT_CONCEALED, &CMahjongTable::CheckConcealedHand},
      {HT_ALL_MELDED, &CMahjongTable::CheckAllMelded},
  };
  for (const auto& entry : kTests) {
    // Each test only marks bits on w; only tests whose bit is enabled in m_nHandTypes run, and
    // their return values are not summed.
    if (m_nHandTypes & entry.bit) (this->*entry.test)(c, t, w, r);
  }
  // The follow-up mark needs bits 1 and 2 of m_nSecondRuleMask and a wait that includes
  // WAIT_JOKER_PAIR.
  if ((m_nSecondRuleMask & 1) && (w->nWait & WAIT_JOKER_PAIR) && (m_nSecondRuleMask & 2))
    MarkKongFollowUpWin(c, t, w, r);
  return 0;
}

// ---- Support -------------------------------------------------------------------------

int CMahjongTable::CountNonZero(const int* five) const {
  return static_cast<int>(std::count_if(five, five + kSuitClasses, [](int v) { return v != 0; }));
}

int CMahjongTable::SuitClassOfIndex(int index, int substitute) const {
  // With substitution on, the joker substitute index counts in the class of the joker's own face.
  if (substitute && (m_nRule & RULE_JOKER_SUBSTITUTE) &&
      index == JokerSubstituteIndexOf(m_nJokerID, m_nJokerID2, m_nRule))
    index = FaceIndexOf(m_nJokerID, m_nRule);
  // The class is the index divided by the stride; with a stride of 10, index 23 falls in class 2.
  return index / m_args.nSuitStride;
}

static void AddClass(int cls, int* five) {
  // Classes outside the five counted ones are dropped, not counted.
  if (cls >= 0 && cls < kSuitClasses) ++five[cls];
}

int CMahjongTable::CountWinSuitClasses(const WinResult* w, int substitute, int* five) const {
  // Clears the counts, so this runs before CountMeldSuitClasses, which only adds.
  std::fill(five, five + kSuitClasses, 0);
  for (int m = 0; m < MeldCount(w); ++m) {
    for (int slot : w->melds[m].anSlot) {
      // Only slot values above 0 are counted.
      if (slot > 0) AddClass(SuitClassOfIndex(slot, substitute), five);
    }
  }
  return 1;
}

int CMahjongTable::CountMeldSuitClasses(int chair, int substitute, int* five) const {
  if (!InChairs(chair)) return 1;
  for (const auto& family : m_melds) {
    for (const MeldRecord& meld : family[chair]) {
      const int index = FaceIndexOf(meld.anCard[0], m_nRule);
      if (index > 0) AddClass(SuitClassOfIndex(index, substitute), five);
    }
  }
  return 1;
}

int CMahjongTable::TotalMelds(int chair, bool countAdded) const {
  if (!InChairs(chair)) return 0;
  size_t n = 0;
  for (int f = 0; f < kMeldFamilies; ++f) {
    // Added kongs count only when countAdded is set; every other family always counts.
    if (f != MELD_ADDED_KONGS || countAdded) n += m_melds[f][chair].size();
  }
  return static_cast<int>(n);
}

int CMahjongTable::HasMelds(int chair) const { return TotalMelds(chair, true) > 0 ? 1 : 0; }

int CMahjongTable::AreMeldsTwoFiveEight(int chair) const {
  if (!HasMelds(chair)) return 0;
  for (const auto& family : m_melds) {
    for (const MeldRecord& meld : family[chair]) {
      for (int card : meld.anCard) {
        if (card != -1 && !IsTwoFiveEight(FaceIndexOf(card, m_nRule))) return 0;
      }
    }
  }
  return 1;
}

int CMahjongTable::GetMeldShapeMask(int chair) const {
  if (!HasMelds(chair)) return 0;
  int five[kSuitClasses] = {};
  CountMeldSuitClasses(chair, 0, five);
  int mask = 0;
  // Bit 1: every laid meld is in the honour class. Bit 2: every laid meld card is a two, five or
  // eight.
  if (CountNonZero(five) == 1 && five[kHonourClass]) mask |= 1;
  if (AreMeldsTwoFiveEight(chair)) mask |= 2;
  // A chair with melds matching neither shape gets this separate non-zero value; only a chair
  // without melds gets 0.
  return mask ? mask : 0x10000000;
}

// ---- Tests ---------------------------------------------------------------------------

int CMahjongTable::CheckHeavenlyHand(int c, int, WinResult* w, int) {
  for (int chair = 0; chair < m_nChairs; ++chair) {
    // No chair may have laid a meld or discarded yet, and the winner must be the banker with no
    // flowers.
    if (HasMelds(chair) || !m_discards[chair].empty()) return 0;
  }
  if (c != m_nBanker || !InChairs(c) || !m_flowers[c].empty()) return 0;
  return Mark(w, HT_HEAVENLY);
}

int CMahjongTable::CheckEarthlyHand(int c, int, WinResult* w, int) {
  if (!InChairs(c) || c == m_nBanker || TotalMelds(c, false) || !m_discards[c].empty() || !m_flowers[c].empty())
    return 0;
  // A non-banker wins earthly on a discard before any draw of its own, or self-drawn on its first
  // draw.
  const bool onDiscard = m_anDraws[c] == 0 && (w->nFlags & REQ_DISCARD);
  const bool selfDrawn = m_anDraws[c] == 1 && (w->nFlags & REQ_SELF_DRAWN);
  return onDiscard || selfDrawn ? Mark(w, HT_EARTHLY) : 0;
}

int CMahjongTable::CheckBankerWin(int c, int, WinResult* w, int) { return c == m_nBanker ? Mark(w, HT_BANKER_WIN) : 0; }

int CMahjongTable::CheckAllPungs(int c, int, WinResult* w, int) {
  if (!InChairs(c) || !m_melds[MELD_CHOWS][c].empty()) return 0;
  int pairs = 0;
  for (int m = 0; m < MeldCount(w); ++m) {
    const int kind = w->melds[m].nKind;
    if (kind == MELD_PAIR) ++pairs;
    // Any other kind, such as a chow, refuses; seven pairs fail through the pair count.
    if (kind != MELD_PUNG && kind != MELD_PAIR && kind != MELD_QUAD) return 0;
  }
  return pairs <= 1 ? Mark(w, HT_ALL_PUNGS) : 0;
}

int CMahjongTable::CheckPureSuit(int c, int, WinResult* w, int) {
  if (IsShapeMarker(w)) return 0;
  int five[kSuitClasses];
  CountWinSuitClasses(w, 1, five);
  CountMeldSuitClasses(c, 1, five);
  // Only classes 0 to 2 count as suits; substitution is on here, so the joker substitute counts in
  // its face's suit.
  const bool suited = five[0] || five[1] || five[2];
  return CountNonZero(five) == 1 && suited ? Mark(w, HT_PURE_SUIT) : 0;
}

int CMahjongTable::CheckMixedSuit(int c, int, WinResult* w, int) {
  if (IsShapeMarker(w)) return 0;
  int five[kSuitClasses];
  CountWinSuitClasses(w, 0, five);
  CountMeldSuitClasses(c, 0, five);
  const bool suited = five[0] || five[1] || five[2];
  // Exactly two classes, one a suit and the other the honour class.
  return CountNonZero(five) == 2 && suited && five[kHonourClass] ? Mark(w, HT_MIXED_SUIT) : 0;
}

int CMahjongTable::CheckAllHonours(int c, int, WinResult* w, int) {
  if (IsShapeMarker(w)) return 0;
  int five[kSuitClasses];
  CountWinSuitClasses(w, 0, five);
  CountMeldSuitClasses(c, 0, five);
  return CountNonZero(five) == 1 && five[kHonourClass] ? Mark(w, HT_ALL_HONOURS_TYPE) : 0;
}

int CMahjongTable::CheckNoJoker(int c, int t, WinResult* w, int r) {
  if (!(m_nRule & RULE_JOKERS) || !InChairs(c)) return 0;
  int counts[kCountSlots];
  LoweredCounts(c, t, r, counts);
  int second = 0;
  const int first = CountJokers(counts, m_nJokerID, m_nJokerID2, m_nRule, &second);
  // The winning tile counts too: a joker tile refuses even when the hand holds none.
  if (first + second > 0 || IsJokerTile(t)) return 0;
  return Mark(w, HT_NO_JOKER);
}

int CMahjongTable::CheckJokersAsThemselves(int c, int t, WinResult* w, int r) {
  if (!(m_nRule & RULE_JOKERS) || !InChairs(c) || CheckNoJoker(c, t, w, r)) return 0;
  // For a special shape, the hand is re-analysed with jokers as themselves, the shape bit serving
  // as the request; a two-five-eight marker is turned into its hand-type bit first.
  if (IsShapeMarker(w)) {
    int counts[kCountSlots];
    LoweredCounts(c, t, r, counts);
    const int kind = w->melds[0].nKind;
    const int shape = kind == MELD_TWO_FIVE_EIGHT ? HT_TWO_FIVE_EIGHT : kind;
    WinResult scratch;
    ClearWinResult(&scratch);
    int pool1 = 0, pool2 = 0;
    return WinWithJokersAsThemselves(counts, t, m_nJokerID, m_nJokerID2, m_nRule, m_nHandTypes, &scratch, shape, &pool1,
                                     &pool2)
               ? Mark(w, HT_JOKERS_AS_THEMSELVES)
               : 0;
  }
  // Otherwise it is marked when no meld slot uses a joker, or when the joker melds are read as the
  // jokers themselves.
  if (CountJokerSlots(w) == 0 || CountJokerMeldsAsThemselves(w, m_nJokerID, m_nJokerID2, m_nRule))
    return Mark(w, HT_JOKERS_AS_THEMSELVES);
  return 0;
}

int CMahjongTable::CheckThreeJokers(int c, int, WinResult* w, int) {
  return (m_nRule & RULE_JOKERS) && CountChairJokers(c) == 3 ? Mark(w, HT_THREE_JOKERS) : 0;
}

int CMahjongTable::CheckFourJokers(int c, int, WinResult* w, int) {
  return (m_nRule & RULE_JOKERS) && CountChairJokers(c) == 4 ? Mark(w, HT_FOUR_JOKERS) : 0;
}

int CMahjongTable::CheckKongBloom(int c, int, WinResult* w, int) {
  // Needs a running replacement run and at least one flower or kong laid by the chair.
  if (!InChairs(c) || m_nReplacementRun == 0) return 0;
  const bool laid = !m_flowers[c].empty() || !m_melds[MELD_ADDED_KONGS][c].empty() ||
                    !m_melds[MELD_CONCEALED_KONGS][c].empty() || !m_melds[MELD_EXPOSED_KONGS][c].empty();
  return laid ? Mark(w, HT_KONG_BLOOM) : 0;
}

int CMahjongTable::CheckSingleTileLeft(int c, int, WinResult* w, int r) {
  // A self-drawn tile is already held, so it is taken off before counting. Example: two held,
  // self-drawn: 2 - 1 = 1, marked.
  const int held = CountHeld(c) - ((r & REQ_SELF_DRAWN) ? 1 : 0);
  return InChairs(c) && held == 1 ? Mark(w, HT_SINGLE_TILE_LEFT) : 0;
}

int CMahjongTable::CheckLastTile(int, int, WinResult* w, int r) {
  return (r & REQ_SELF_DRAWN) && IsWallEmptyForDraw() ? Mark(w, HT_LAST_TILE) : 0;
}

int CMahjongTable::MarkKongFollowUpWin(int c, int, WinResult* w, int) {
  if (!JokerRunActive() || c != m_nJokerRunChair) return 0;
  w->nWait |= 2;
  return 2;
}

int CMahjongTable::CheckConcealedHand(int c, int, WinResult* w, int) {
  if (!InChairs(c) || !m_melds[MELD_PUNGS][c].empty() || !m_melds[MELD_CHOWS][c].empty() ||
      !m_melds[MELD_EXPOSED_KONGS][c].empty())
    return 0;
  return Mark(w, HT_CONCEALED);
}

int CMahjongTable::CheckAllMelded(int c, int, WinResult* w, int) {
  // Only on a discard with one tile left in hand and no concealed kong.
  if (!InChairs(c) || !(w->nFlags & REQ_DISCARD) || CountHeld(c) != 1 || !m_melds[MELD_CONCEALED_KONGS][c].empty())
    return 0;
  return Mark(w, HT_ALL_MELDED);
}
