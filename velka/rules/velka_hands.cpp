// Variant 1's hand types: the ladder of eleven main types and two markers, the hand value,
// the individual tests and the gathering of a chair's melds and tiles.
#include <algorithm>
#include <cstring>

#include "table/block_fill.h"
#include "velka/rules/velka_rules.h"

int IsTerminalOrHonorIndex(int index) {
  if (index >= 31 && index <= 37) return index;
  // Honours 31–37 and suit indices with rank digit 1 or 9 (1, 9, 11, 19, 21, 29) give back the
  // index itself, so any match is nonzero.
  if (index >= 1 && index <= 29 && (index % 10 == 1 || index % 10 == 9)) return index;
  return 0;
}

namespace {
bool InPungState(int state) { return state == CARD_PUNG_OWN || state == CARD_PUNG_CLAIMED; }
int WindOrDragonCount(const int* counts, int first, int last, int wanted) {
  int n = 0;
  for (int i = first; i <= last; ++i) {
    // A wanted count of 3 also accepts 4, so a kong counts as a pung; a wanted count of 2 takes
    // exactly 2.
    if (counts[i] == wanted || (wanted == 3 && counts[i] == 4)) ++n;
  }
  return n;
}
}  // namespace

int CVelkaRules::GetChairCounts(int chair, int* out, int flags) const {
  // A chair outside the table gets a zeroed table and 0.
  if (!InChairs(chair)) {
    ZeroBytes(out, kCountSlots * sizeof(int));
    return 0;
  }
  CopyBytes(out, m_anCount[chair], kCountSlots * sizeof(int));
  const auto add = [this, out](int card) {
    const int index = FaceIndexOf(card, m_nRule);
    if (index > 0 && index < kCountSlots) ++out[index];
  };
  // Meld tiles are added to the held counts by flag: 1 pungs, 2 all three kong kinds, 4 chows.
  if (flags & 1) {
    for (const MeldRecord& m : m_melds[MELD_PUNGS][chair]) {
      // A pung adds its cards only while they stay in a pung state; the first card in another
      // state ends that meld.
      for (int k = 0; k < 3 && InPungState(StateOfCard(m.anCard[k])); ++k) add(m.anCard[k]);
    }
  }
  if (flags & 2) {
    for (int f : {MELD_EXPOSED_KONGS, MELD_CONCEALED_KONGS, MELD_ADDED_KONGS}) {
      for (const MeldRecord& m : m_melds[f][chair]) {
        for (int card : m.anCard) add(card);
      }
    }
  }
  if (flags & 4) {
    for (const MeldRecord& m : m_melds[MELD_CHOWS][chair]) {
      for (int k = 0; k < 3; ++k) add(m.anCard[k]);
    }
  }
  return 1;
}

int CVelkaRules::GetMeldList(int chair, MeldRecord* out, int flags) const {
  if (!InChairs(chair)) return 0;
  int copied = 0, tiles = 0;
  const auto copy = [&](const MeldRecord& m, int n) {
    // At most four melds are copied, and only copied melds add tiles, so the answer is their tile
    // total; two pungs and a kong give 10.
    if (copied >= 4) return;
    out[copied++] = m;
    tiles += n;
  };
  if (flags & 1) {
    for (const MeldRecord& m : m_melds[MELD_PUNGS][chair]) {
      if (InPungState(StateOfCard(m.anCard[0]))) copy(m, 3);
    }
  }
  if (flags & 2) {
    for (int f : {MELD_EXPOSED_KONGS, MELD_CONCEALED_KONGS, MELD_ADDED_KONGS}) {
      for (const MeldRecord& m : m_melds[f][chair]) copy(m, 4);
    }
  }
  if (flags & 4) {
    for (const MeldRecord& m : m_melds[MELD_CHOWS][chair]) copy(m, 3);
  }
  return tiles;
}

void CVelkaRules::ScoringCounts(int chair, int tile, int request, int* counts) const {
  GetChairCounts(chair, counts, 7);
  // A self-drawn tile is already among the held counts; any other winning tile's face is added
  // once.
  if (!(request & REQ_SELF_DRAWN)) {
    const int index = FaceIndexOf(tile, m_nRule);
    if (index > 0 && index < kCountSlots) ++counts[index];
  }
}

bool CVelkaRules::HasLaidMelds(int chair) const {
  for (int f = 0; f < kMeldFamilies; ++f) {
    if (LaidCount(f, chair) > 0) return true;
  }
  return false;
}

// A joker stands in for a missing face, as it does in the shape.
int CVelkaRules::ThirteenOrphansIn(const int* scored) const {
  int counts[kCountSlots];
  CopyBytes(counts, scored, sizeof counts);
  int jokers = TakeOutJokers(counts, nullptr);
  for (int i = 1; i < kCountSlots; ++i) {
    // Each of the thirteen faces needs one tile or a joker, and no pair or tile total is checked.
    // With one joker, one missing face passes; a second missing face fails.
    if (IsTerminalOrHonorIndex(i) && counts[i] < 1 && --jokers < 0) return 0;
  }
  return WIN_FOUND;
}

int CVelkaRules::BigFourWindsIn(const int* counts) { return WindOrDragonCount(counts, 31, 34, 3) == 4 ? WIN_FOUND : 0; }

int CVelkaRules::BigThreeDragonsIn(const int* counts) {
  return WindOrDragonCount(counts, 35, 37, 3) == 3 ? WIN_FOUND : 0;
}

int CVelkaRules::LittleFourWindsIn(const int* counts) {
  // Three winds at pung strength plus the fourth as exactly a pair; four winds at pung strength
  // meet big four winds instead, which the ladder tests first.
  return WindOrDragonCount(counts, 31, 34, 3) == 3 && WindOrDragonCount(counts, 31, 34, 2) == 1 ? WIN_FOUND : 0;
}

int CVelkaRules::IsThirteenOrphans(int chair, int tile, WinResult*, int request) const {
  int counts[kCountSlots];
  ScoringCounts(chair, tile, request, counts);
  return ThirteenOrphansIn(counts);
}

int CVelkaRules::IsFourKongs(int chair, int, WinResult*, int) const { return CountKongs(chair) == 4 ? WIN_FOUND : 0; }

int CVelkaRules::IsFourConcealedPungs(int chair, int, WinResult* w, int request) const {
  if (!(request & REQ_SELF_DRAWN)) return 0;
  // Concealed kongs are the only laid melds allowed. Every meld of the reading must be a pung,
  // pair or quad, and an empty reading passes.
  if (LaidCount(MELD_PUNGS, chair) || LaidCount(MELD_CHOWS, chair) || LaidCount(MELD_EXPOSED_KONGS, chair) ||
      LaidCount(MELD_ADDED_KONGS, chair))
    return 0;
  for (int m = 0; m < std::clamp(w->nMeldCount, 0, kMaxWinMelds); ++m) {
    const int kind = w->melds[m].nKind;
    if (kind != MELD_PUNG && kind != MELD_PAIR && kind != MELD_QUAD) return 0;
  }
  return WIN_FOUND;
}

int CVelkaRules::IsBigFourWinds(int chair, int tile, WinResult*, int request) const {
  int counts[kCountSlots];
  ScoringCounts(chair, tile, request, counts);
  return BigFourWindsIn(counts);
}

int CVelkaRules::IsBigThreeDragons(int chair, int tile, WinResult*, int request) const {
  int counts[kCountSlots];
  ScoringCounts(chair, tile, request, counts);
  return BigThreeDragonsIn(counts);
}

int CVelkaRules::IsLittleFourWinds(int chair, int tile, WinResult*, int request) const {
  int counts[kCountSlots];
  ScoringCounts(chair, tile, request, counts);
  return LittleFourWindsIn(counts);
}

// The count tests read one table of the chair's tiles and melds with the tile.
int CVelkaRules::CalcHandTypes(int c, int t, WinResult* w, int r) {
  // All cells are cleared, then the first test that holds, in this order, picks the one main cell;
  // chicken is used when none holds.
  std::fill(std::begin(w->anValue), std::end(w->anValue), 0);
  int counts[kCountSlots];
  ScoringCounts(c, t, r, counts);
  int cell = VC_CHICKEN;
  if (CheckHeavenlyHand(c, t, w, r))
    cell = VC_HEAVENLY;
  else if ((m_nHandTypes & HT_SEVEN_PAIRS) && (w->nFlags & HT_SEVEN_PAIRS))
    cell = VC_SEVEN_PAIRS;
  else if (ThirteenOrphansIn(counts))
    cell = VC_ORPHANS;
  else if (IsFourKongs(c, t, w, r))
    cell = VC_FOUR_KONGS;
  else if (IsFourConcealedPungs(c, t, w, r))
    cell = VC_CONCEALED_PUNGS;
  else if (BigFourWindsIn(counts))
    cell = VC_BIG_WINDS;
  else if (BigThreeDragonsIn(counts))
    cell = VC_BIG_DRAGONS;
  else if (CheckAllHonours(c, t, w, r))
    cell = VC_ALL_HONOURS;
  else if (LittleFourWindsIn(counts))
    cell = VC_LITTLE_WINDS;
  else if (CheckPureSuit(c, t, w, r))
    cell = VC_PURE_SUIT;
  const HandValueTable& values = Values();
  w->anValue[cell] = values[cell];
  // The robbing and kong-bloom cells sit beside the main one. A state flagged as kong of own tiles
  // takes the robbing cell and never the bloom.
  if (m_dwStatus & STATUS_KONG_OF_OWN_TILES)
    w->anValue[VC_ROB_KONG] = values[VC_ROB_KONG];
  else if (CheckKongBloom(c, t, w, r))
    w->anValue[VC_KONG_BLOOM] = values[VC_KONG_BLOOM];
  // Only the main cell's value is returned, as a magnitude; the extra cells are left for
  // GetHandValue.
  return std::abs(values[cell]);
}

int CVelkaRules::GetHandValue(const WinResult* w, int n) const {
  int sum = 0;
  for (int k = 0; k < std::min(n, kHandNameCells); ++k) {
    // Only positive cells among the first n (at most kHandNameCells) are summed, so a negative
    // table value adds nothing.
    if (w->anValue[k] > 0) sum += w->anValue[k];
  }
  return sum;
}

int CVelkaRules::CheckConcealedHand(int c, int, WinResult* w, int r) {
  // Needs a self-drawn win with no laid pungs, chows or exposed kongs; concealed and added kongs
  // do not stop it.
  if (!(r & REQ_SELF_DRAWN) || LaidCount(MELD_PUNGS, c) || LaidCount(MELD_CHOWS, c) || LaidCount(MELD_EXPOSED_KONGS, c))
    return 0;
  w->nFlags |= HT_CONCEALED;
  return HT_CONCEALED;
}

int CVelkaRules::CheckAllMelded(int c, int, WinResult* w, int r) {
  // Needs a discard win with one tile left in hand and no concealed kong.
  if (!(r & REQ_DISCARD) || CountHeld(c) != 1 || LaidCount(MELD_CONCEALED_KONGS, c)) return 0;
  w->nFlags |= HT_ALL_MELDED;
  return HT_ALL_MELDED;
}
