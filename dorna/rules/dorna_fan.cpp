// Variant 2's fan table, the ladder of nineteen main types and seven extras, the product
// value, its own hand tests and its win-test order.
#include <algorithm>
#include <cstring>

#include "dorna/rules/dorna_rules.h"
#include "table/hand_melds.h"

namespace {

// This name table and the value table below run in parallel, cell for cell: the first 19 cells are
// main types and the last 7 are extras.
const HandNameTable kDornaNames = {"鸡胡",     "平胡",   "碰碰胡", "混一色", "清一色", "混碰",   "清碰",
                                   "混幺九",   "小三元", "小四喜", "字一色", "清幺九", "大三元", "大四喜",
                                   "九莲宝灯", "十三幺", "天和",   "地和",   "人和",   "抢杠胡", "杠上开花",
                                   "海底捞月", "自摸",   "风位",   "风圈",   "三元牌"};
// Every value is a power of two, so a product of values stays one, and FanExponent turns it back
// into fan; 64 is 6 fan.
const HandValueTable kDornaValues = {1,  2,  4,  4,  16, 16, 32, 32, 32, 32, 64, 64, 64,
                                     64, 64, 64, 64, 64, 64, 2,  2,  2,  2,  2,  2,  2};

}  // namespace

// The result is the floor of log2, found by halving: 48 goes 24, 12, 6, 3, 1, giving 5, and any
// product of 1 or less gives 0.
int FanExponent(int product) {
  int fan = 0;
  while (product > 1) {
    product /= 2;
    ++fan;
  }
  return fan;
}

const HandNameTable& CDornaRules::Names() const { return kDornaNames; }
const HandValueTable& CDornaRules::Values() const { return kDornaValues; }

int CDornaRules::IsTerminalTile(int index) {
  // On faces counted ten to a suit, only 1, 9, 11, 19, 21 and 29 pass, and they return their own
  // index so that the result is non-zero.
  return index >= 1 && index <= 29 && (index % 10 == 1 || index % 10 == 9) ? index : 0;
}

int CDornaRules::GetHandValue(const WinResult* w, int n) const {
  int product = 1;
  bool any = false;
  // Absolute values of the non-zero cells are multiplied together, so cells of 4 and 2 give 8;
  // with no non-zero cell, or n of 0 or less, the result is 0 rather than 1.
  for (int k = 0; k < std::min(n, kHandNameCells); ++k) {
    if (w->anValue[k] == 0) continue;
    product *= std::abs(w->anValue[k]);
    any = true;
  }
  return any ? product : 0;
}

bool CDornaRules::HasActivity(int chair) const {
  for (int f : {MELD_PUNGS, MELD_CHOWS, MELD_EXPOSED_KONGS, MELD_CONCEALED_KONGS}) {
    if (LaidCount(f, chair)) return true;
  }
  // Any laid pung, chow or exposed or concealed kong counts, as does any discard or flower.
  return !m_discards[chair].empty() || !m_flowers[chair].empty();
}

// WIN_FOUND when every face of the hand (the joker's aside) passes `fits`.
int CDornaRules::EveryFaceFitsIn(const int* counts, int (*fits)(int)) const {
  // With no joker, -1 never equals a counted face, so no face is excused.
  const int joker = m_nJokerID >= 0 ? FaceIndexOf(m_nJokerID, m_nRule) : -1;
  for (int i = 1; i < kCountSlots; ++i) {
    if (counts[i] > 0 && !fits(i) && i != joker) return 0;
  }
  return WIN_FOUND;
}

int CDornaRules::EveryFaceFits(int chair, int tile, int request, int (*fits)(int)) const {
  int counts[kCountSlots];
  ScoringCounts(chair, tile, request, counts);
  return EveryFaceFitsIn(counts, fits);
}

int CDornaRules::LittleThreeDragonsIn(const int* counts) {
  int sets = 0, pairs = 0;
  // Dragons occupy counts 35 to 37; two of them at three or more copies and one at exactly two is
  // required.
  for (int i = 35; i <= 37; ++i) {
    if (counts[i] >= 3) ++sets;
    if (counts[i] == 2) ++pairs;
  }
  return sets == 2 && pairs == 1 ? WIN_FOUND : 0;
}

int CDornaRules::IsAllTerminals(int chair, int tile, WinResult*, int request) const {
  return EveryFaceFits(chair, tile, request, IsTerminalTile);
}

int CDornaRules::IsTerminalsAndHonors(int chair, int tile, WinResult*, int request) const {
  return EveryFaceFits(chair, tile, request, IsTerminalOrHonorIndex);
}

int CDornaRules::IsLittleThreeDragons(int chair, int tile, WinResult*, int request) const {
  int counts[kCountSlots];
  ScoringCounts(chair, tile, request, counts);
  return LittleThreeDragonsIn(counts);
}

int CDornaRules::IsPlainHand(int chair, int, WinResult* w, int) const {
  for (int f : {MELD_PUNGS, MELD_EXPOSED_KONGS, MELD_CONCEALED_KONGS, MELD_ADDED_KONGS}) {
    if (LaidCount(f, chair)) return 0;
  }
  // Laid chows are allowed, but any pung or quad among the result's melds rules the plain hand
  // out; the meld count is clamped before it is read.
  for (int m = 0; m < std::clamp(w->nMeldCount, 0, kMaxWinMelds); ++m) {
    if (w->melds[m].nKind == MELD_PUNG || w->melds[m].nKind == MELD_QUAD) return 0;
  }
  return WIN_FOUND;
}

int CDornaRules::IsHumanHand(int c, int t, WinResult* w, int r) const {
  // The chair must be a non-banker with no melds, discards or flowers and no draw yet, winning on
  // a discard that is the banker's one discard so far.
  if (!InChairs(c) || c == m_nBanker || HasActivity(c) || !InChairs(m_nBanker)) return 0;
  const std::vector<int>& first = m_discards[m_nBanker];
  if (m_anDraws[c] != 0 || !(r & REQ_DISCARD) || first.size() != 1 || first[0] != t) return 0;
  w->nFlags |= HT_HUMAN_HAND;
  return 1024;
}

int CDornaRules::IsEarthHand(int c, int, WinResult* w, int r) const {
  if (!InChairs(c) || !InChairs(m_nBanker) || c != NextChair(m_nBanker) || HasActivity(c)) return 0;
  // The chair must be the one after the banker, self-drawing on its first draw while the banker
  // has discarded once.
  if (m_anDraws[c] != 1 || !(r & REQ_SELF_DRAWN) || m_discards[m_nBanker].size() != 1) return 0;
  w->nFlags |= HT_EARTH_HAND;
  return 512;
}

// The first test to pass decides the type, so the order runs from the rarest down; a pure suit of
// pungs becomes pure pungs and never plain all pungs.
int CDornaRules::MainType(int c, int t, WinResult* w, int r) {
  if (CheckHeavenlyHand(c, t, w, r)) return DC_HEAVENLY;
  if (IsHumanHand(c, t, w, r)) return DC_HUMAN;
  if (IsEarthHand(c, t, w, r)) return DC_EARTH;
  // Nine gates counts only when the second-rule mask enables it and the wait carries the flag.
  if ((m_nSecondRuleMask & HT_NINE_GATES) && (w->nWait & HT_NINE_GATES)) return DC_NINE_GATES;
  // The count tests read one table of the chair's tiles and melds with the tile.
  int counts[kCountSlots];
  ScoringCounts(c, t, r, counts);
  if (ThirteenOrphansIn(counts)) return DC_ORPHANS;
  if (BigFourWindsIn(counts)) return DC_BIG_WINDS;
  if (BigThreeDragonsIn(counts)) return DC_BIG_DRAGONS;
  if (EveryFaceFitsIn(counts, IsTerminalTile)) return DC_ALL_TERMINALS;
  if (CheckAllHonours(c, t, w, r)) return DC_ALL_HONOURS;
  if (LittleFourWindsIn(counts)) return DC_LITTLE_WINDS;
  if (LittleThreeDragonsIn(counts)) return DC_LITTLE_DRAGONS;
  if (EveryFaceFitsIn(counts, IsTerminalOrHonorIndex)) return DC_TERMINALS_HONOURS;
  if (CheckPureSuit(c, t, w, r)) return CheckAllPungs(c, t, w, r) ? DC_PURE_PUNGS : DC_PURE_SUIT;
  if (CheckMixedSuit(c, t, w, r)) return CheckAllPungs(c, t, w, r) ? DC_MIXED_PUNGS : DC_MIXED_SUIT;
  if (CheckAllPungs(c, t, w, r)) return DC_ALL_PUNGS;
  if (IsPlainHand(c, t, w, r)) return DC_PLAIN;
  // Chicken is the fallback whenever no other type matches.
  return DC_CHICKEN;
}

int CDornaRules::SeatWind(int chair) const {
  int seat = 0;
  // Seats are counted from the banker: with banker 1 and four chairs, chair 0 is reached via 2 and
  // 3, giving seat 3; a chair that is never reached gives m_nChairs.
  for (int c = m_nBanker; c != chair && seat < m_nChairs; c = NextChair(c)) ++seat;
  return seat;
}

namespace {
// Doubles v up to 8 and stores the doubling in the cell, or 0 once v has reached 8.
void Double(WinResult* w, int cell, int& v) {
  w->anValue[cell] = v < 8 ? 2 : 0;
  if (v < 8) v *= 2;
}
// Raises v to 8 and stores the factor given, or 0 once v has reached 8.
void RaiseToEight(WinResult* w, int cell, int& v, int factor) {
  w->anValue[cell] = v < 8 ? factor : 0;
  if (v < 8) v = 8;
}
}  // namespace

int CDornaRules::AddExtras(int c, int t, WinResult* w, int r, int v) {
  if (r & REQ_SELF_DRAWN) {
    // Self-drawn stores the table's value and doubles v, so a plain hand at 2 becomes 4.
    w->anValue[DC_SELF_DRAWN] = Values()[DC_SELF_DRAWN];
    v *= 2;
  }
  WinResult all = *w;
  // The chair's laid melds are added to a copy, so exposed pungs count toward winds and dragons
  // while the cells are still written into w.
  AppendChairMelds(c, &all, 7);
  // Wind faces are 31 to 34; a pung of the seat wind that is also the prevailing wind doubles
  // twice, so 1 goes to 2 and then 4.
  const int seat = 31 + SeatWind(c), round = 31 + PrevailingWind();
  for (int m = 0; m < std::clamp(all.nMeldCount, 0, kMaxWinMelds); ++m) {
    const WinMeld& meld = all.melds[m];
    if (meld.nKind != MELD_PUNG && meld.nKind != MELD_QUAD) continue;
    const int face = meld.anSlot[0];
    if (face == seat) Double(w, DC_SEAT_WIND, v);
    if (face == round) Double(w, DC_ROUND_WIND, v);
    if (face >= 35 && face <= 37) Double(w, DC_DRAGON_PUNG, v);
  }
  // Robbing a kong raises v to 8 and stores the factor used: from 2 it stores 4.
  if (m_dwStatus & STATUS_KONG_OF_OWN_TILES) RaiseToEight(w, DC_ROB_KONG, v, v < 8 ? 8 / v : 0);
  // The last tile stores half the raise: from 2 it stores 2, and from 4 it stores 1.
  if (CheckLastTile(c, t, w, r)) RaiseToEight(w, DC_LAST_TILE, v, v < 8 ? 8 / v / 2 : 0);
  return v;
}

int CDornaRules::CalcHandTypes(int c, int t, WinResult* w, int r) {
  // Every cell is cleared first, so the stored cells are exactly this call's types.
  std::fill(std::begin(w->anValue), std::end(w->anValue), 0);
  const int main = MainType(c, t, w, r);
  int v = Values()[main];
  w->anValue[main] = v;
  // Only main types up to mixed suit take extras and the kong-bloom raise; the larger types stand
  // at their table value.
  const bool cheap = main <= DC_MIXED_SUIT;
  if (cheap) v = AddExtras(c, t, w, r, v);
  if (CheckKongBloom(c, t, w, r) && cheap) RaiseToEight(w, DC_KONG_BLOOM, v, v < 8 ? 8 / v : 0);
  return v;
}

int CDornaRules::CanWin(int chair, int tile, WinResult* result, int request) {
  int buffer[kCountSlots];
  // A chair whose counts cannot be prepared cannot win.
  const int* counts = CountsForWinTests(chair, tile, request, buffer);
  if (!counts) return 0;
  if (RulesOutWin(counts, tile, SHAPE_NINE_GATES)) return 0;
  WinResult scratch;
  ClearWinResult(&scratch);
  // Nine gates is tested into a scratch result that is then dropped, while thirteen orphans writes
  // into the caller's result.
  if (IsNineGates(counts, tile, chair, &scratch) || IsThirteenOrphansShape(counts, tile, chair, result))
    return WIN_FOUND;
  return HasStandardReading(counts, tile, request, chair);
}

int CDornaRules::FindBestWin(int chair, int tile, WinResult* dst, int request) {
  NoteFindBestWin();
  int counts[kCountSlots];
  if (!PrepareCounts(chair, tile, request, counts)) return 0;
  // The request's discard, self-drawn and rob-kong flags are copied into dst even when no win is
  // found.
  dst->nFlags |= request & (REQ_DISCARD | REQ_SELF_DRAWN | REQ_ROB_KONG);
  int best = 0;
  WinResult cand, kept;
  ClearWinResult(&cand);
  ClearWinResult(&kept);
  if (IsNineGates(counts, tile, chair, &cand)) best = ScoreCandidate(chair, tile, request, dst, &cand, best, &kept);
  if (IsThirteenOrphansShape(counts, tile, chair, &cand))
    best = ScoreCandidate(chair, tile, request, dst, &cand, best, &kept);
  // The candidate is cleared again here, since the nine-gates and orphans tests may both have
  // written into it.
  ClearWinResult(&cand);
  if (CanWinStandard(counts, tile, request, chair, &cand))
    best = ScoreCandidate(chair, tile, request, dst, &cand, best, &kept);
  // dst takes the highest-scoring candidate only when some shape scored, and otherwise keeps only
  // the copied flags.
  if (best > 0) *dst = kept;
  return best;
}
