// Variant 1's win search: seven pairs, thirteen orphans and nine gates, and the exhaustive
// decomposition of a standard hand into melds and one pair, each complete reading ranked
// by the variant's hand-type ladder. The two jokers' faces are pools of wild tiles; the
// deliverables' rule words have no jokers, so the pools stay empty there.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "table/hand_melds.h"
#include "table/hand_waits.h"
#include "velka/rules/velka_rules.h"
#include "velka/rules/win_exits.h"

namespace {
std::atomic<int> g_largestSearch{0};
std::atomic<uint64_t> g_findBestWinCalls{0};
constexpr int kDepthGuard = 10000;
constexpr int kFullSearch = 100;  // no hand value reaches it: every reading is scored
constexpr int kAnyReading = 1;    // every complete reading scores at least 1

int FirstIndexWithTiles(const int* counts, int from = 1) {
  for (int i = from; i < kCountSlots; ++i) {
    if (counts[i] > 0) return i;
  }
  return 0;
}

void AddFace(int* counts, int tile, int rule) {
  const int index = FaceIndexOf(tile, rule);
  if (index > 0 && index < kCountSlots) ++counts[index];
}

// The four real honour chows and the dragon chow.
constexpr int kHonourChows[5][3] = {{31, 32, 33}, {31, 32, 34}, {32, 33, 34}, {31, 33, 34}, {35, 36, 37}};
// The two real tiles of an honour chow that a joker completes.
constexpr int kHonourJokerChows[9][2] = {{31, 32}, {31, 33}, {31, 34}, {32, 33}, {32, 34},
                                         {33, 34}, {35, 36}, {35, 37}, {36, 37}};

bool HasCompleteReadingFrom(int* counts, int from, bool pair, bool honourChows);

// Takes a meld whose lowest face is `from` off, asks for a reading of the rest, and puts the
// meld back.
bool TakeMeld(int* counts, const int* faces, int n, int from, bool pair, bool honourChows) {
  for (int k = 0; k < n; ++k) {
    if (counts[faces[k]] <= 0) {
      for (int j = 0; j < k; ++j) ++counts[faces[j]];
      return false;
    }
    --counts[faces[k]];
  }
  const bool found = HasCompleteReadingFrom(counts, from, pair, honourChows);
  for (int k = 0; k < n; ++k) ++counts[faces[k]];
  return found;
}

// Whether the search without wild tiles reaches a complete reading: the same melds on the
// lowest face with tiles (pung, the one pair, a chow from it), without recording them. No
// face below `from` holds tiles: the melds are taken from the lowest face up.
bool HasCompleteReadingFrom(int* counts, int from, bool pair, bool honourChows) {
  const int i = FirstIndexWithTiles(counts, from);
  if (i == 0) return pair;
  const int three[] = {i, i, i};
  if (TakeMeld(counts, three, 3, i, pair, honourChows)) return true;
  if (!pair && TakeMeld(counts, three, 2, i, true, honourChows)) return true;
  if (i < 30) {
    const int run[] = {i, i + 1, i + 2};
    return i % 10 <= 7 && TakeMeld(counts, run, 3, i, pair, honourChows);
  }
  if (!honourChows) return false;
  for (const auto& chow : kHonourChows) {
    if (chow[0] == i && TakeMeld(counts, chow, 3, i, pair, honourChows)) return true;
  }
  return false;
}

bool HasCompleteReading(int* counts, bool pair, bool honourChows) {
  return HasCompleteReadingFrom(counts, 1, pair, honourChows);
}
}  // namespace

struct CVelkaRules::SearchState {
  int counts[kCountSlots];
  int pool[2];
  int face[2];
  bool pair;
  int chair, tile, request, threshold;
  int depth;
  int steps;
  int bestValue;
  WinResult* best;
};

int CVelkaRules::LargestSearch() { return g_largestSearch.load(); }
uint64_t CVelkaRules::FindBestWinCalls() { return g_findBestWinCalls.load(); }

// Takes the real faces and the jokers of one meld, appends it, recurses and gives back.
int CVelkaRules::TryMeld(SearchState& s, const WinResult& work, int kind, const int* faces, int nFaces, int jokers,
                         bool makesPair) {
  for (int k = 0; k < nFaces; ++k) {
    int need = 0;
    for (int j = 0; j < nFaces; ++j) need += faces[j] == faces[k];
    if (s.counts[faces[k]] < need) return 0;
  }
  if (s.pool[0] + s.pool[1] < jokers) return 0;
  int slots[4] = {0, 0, 0, 0};
  int taken[2] = {0, 0};
  for (int k = 0; k < nFaces; ++k) {
    --s.counts[faces[k]];
    slots[k] = faces[k];
  }
  for (int j = 0; j < jokers; ++j) {
    const int p = s.pool[0] > 0 && (s.pool[1] <= 0 || s.pool[0] <= s.pool[1]) ? 0 : 1;
    --s.pool[p];
    ++taken[p];
    slots[nFaces + j] = -s.face[p];
  }
  WinResult next;
  CopyBytes(&next, &work, sizeof next);
  AppendMeldSlots(&next, kind, slots[0], slots[1], slots[2], slots[3]);
  const bool hadPair = s.pair;
  s.pair = hadPair || makesPair;
  const int result = SearchDecomposition(s, next);
  s.pair = hadPair;
  for (int k = 0; k < nFaces; ++k) ++s.counts[faces[k]];
  s.pool[0] += taken[0];
  s.pool[1] += taken[1];
  return result;
}

int CVelkaRules::ScoreLeaf(SearchState& s, const WinResult& work) {
  WinResult scored;
  CopyBytes(&scored, &work, sizeof scored);
  const int score = CalcHandTypes(s.chair, s.tile, &scored, s.request);
  if (score > s.bestValue) {
    s.bestValue = score;
    CopyBytes(s.best, &scored, sizeof scored);
  }
  return score >= s.threshold ? WIN_FOUND : 0;
}

int CVelkaRules::SearchDecomposition(SearchState& s, const WinResult& work) {
  if (s.depth > kDepthGuard) return 0;
  ++s.depth;
  ++s.steps;
  int r = 0;
  const int i = FirstIndexWithTiles(s.counts);
  if (i > 0) {
    for (int p = 0; p < 2 && r != WIN_FOUND; ++p) {
      if (s.pool[p] <= 0 || s.face[p] <= 0) continue;
      --s.pool[p];
      ++s.counts[s.face[p]];
      r = SearchDecomposition(s, work);
      --s.counts[s.face[p]];
      ++s.pool[p];
    }
    const int three[] = {i, i, i};
    for (int jokers = 0; jokers < 3 && r != WIN_FOUND; ++jokers)
      r = TryMeld(s, work, MELD_PUNG, three, 3 - jokers, jokers, false);
    if (!s.pair) {
      for (int jokers = 0; jokers < 2 && r != WIN_FOUND; ++jokers)
        r = TryMeld(s, work, MELD_PAIR, three, 2 - jokers, jokers, true);
    }
    if (i < 30 && r != WIN_FOUND) {
      const int rank = i % 10;
      const int run[] = {i, i + 1, i + 2};
      const int gap[] = {i, i + 2};
      if (rank <= 7) r = TryMeld(s, work, MELD_CHOW, run, 3, 0, false);
      if (rank <= 8 && r != WIN_FOUND) r = TryMeld(s, work, MELD_CHOW, run, 2, 1, false);
      if (rank <= 7 && r != WIN_FOUND) r = TryMeld(s, work, MELD_CHOW, gap, 2, 1, false);
    }
    // Honour chows start from the lowest face held too: the others are met from there.
    if (i >= 30 && (m_nRule & RULE_HONOUR_CHOW)) {
      for (const auto& chow : kHonourChows) {
        if (r == WIN_FOUND) break;
        if (chow[0] == i) r = TryMeld(s, work, MELD_CHOW, chow, 3, 0, false);
      }
      for (const auto& pair : kHonourJokerChows) {
        if (r == WIN_FOUND) break;
        if (pair[0] == i) r = TryMeld(s, work, MELD_CHOW, pair, 2, 1, false);
      }
    }
  } else {
    if (s.pool[0] + s.pool[1] == 0 && s.pair) r = ScoreLeaf(s, work);
    if (r != WIN_FOUND && s.pool[0] + s.pool[1] > 2) r = TryMeld(s, work, MELD_PUNG, nullptr, 0, 3, false);
    if (r != WIN_FOUND && !s.pair && s.pool[0] + s.pool[1] > 1) r = TryMeld(s, work, MELD_PAIR, nullptr, 0, 2, true);
  }
  if (r == WIN_FOUND) return WIN_FOUND;
  if (s.depth == 1) {
    std::fill(std::begin(s.best->anValue), std::end(s.best->anValue), 0);
    return s.bestValue;
  }
  --s.depth;
  return 0;
}

// Moves the tiles of the jokers' faces out of the counts into the two pools; the total.
int CVelkaRules::TakeOutJokers(int* counts, SearchState* state) const {
  int pool[2] = {0, 0};
  int face[2] = {0, 0};
  pool[0] = CountJokers(counts, m_nJokerID, m_nJokerID2, m_nRule, &pool[1]);
  GetJokerIndices(m_nJokerID, m_nJokerID2, m_nRule, &face[0], &face[1]);
  for (int p = 0; p < 2; ++p) {
    if (face[p] > 0 && face[p] < kCountSlots) counts[face[p]] -= pool[p];
  }
  if (state) {
    std::copy(pool, pool + 2, state->pool);
    std::copy(face, face + 2, state->face);
  }
  return pool[0] + pool[1];
}

int CVelkaRules::RunSearch(const int* counts, int tile, int request, int chair, WinResult* result, int threshold) {
  SearchState s;
  ZeroBytes(&s, sizeof s);  // every field zero, as value initialisation leaves it
  CopyBytes(s.counts, counts, sizeof s.counts);
  AddFace(s.counts, tile, m_nRule);
  if (CountFlowers(s.counts, m_nJokerID, m_nJokerID2, m_nRule) > 0) return 0;
  TakeOutJokers(s.counts, &s);
  s.chair = chair;
  s.tile = tile;
  s.request = request;
  s.threshold = threshold;
  s.best = result;
  // Most hands asked about do not win: without wild tiles, a hand that no reading completes
  // ends the way the search does when it finds none.
  if (s.pool[0] + s.pool[1] == 0 && !HasCompleteReading(s.counts, false, (m_nRule & RULE_HONOUR_CHOW) != 0)) {
    ZeroBytes(result->anValue, sizeof result->anValue);
    return 0;
  }
  WinResult work;
  ClearWinResult(&work);
  const int found = SearchDecomposition(s, work);
  int largest = g_largestSearch.load();
  while (s.steps > largest && !g_largestSearch.compare_exchange_weak(largest, s.steps)) {
  }
  return found;
}

int CVelkaRules::CanWinStandard(const int* counts, int tile, int request, int chair, WinResult* result) {
  if ((m_nRule & RULE_NO_DISCARD_WIN) && (request & REQ_DISCARD)) return 0;
  if ((m_nRule & RULE_NO_ROB_KONG) && (request & REQ_ROB_KONG)) return 0;
  return RunSearch(counts, tile, request, chair, result, kFullSearch);
}

// The hand library's test: it refuses the wins the rule word forbids and any flower, and
// uses the jokers. Without them one odd count settles it first.
int CVelkaRules::IsSevenPairs(const int* counts, int tile, int request, WinResult* result) {
  if (NoJokersInPlay() && HasOddCount(counts, FaceIndexOf(tile, m_nRule))) return 0;
  return CanWinSevenPairs(counts, tile, m_nJokerID, m_nJokerID2, m_nRule, m_nHandTypes, result, request);
}

int CVelkaRules::IsThirteenOrphansShape(const int* counts, int tile, int chair, WinResult*) {
  // Without jokers one tile of another kind (with the tile added) settles it, before the
  // costlier checks.
  if (NoJokersInPlay() && HasFaceOutsideOrphans(counts, FaceIndexOf(tile, m_nRule))) return 0;
  if (HasLaidMelds(chair)) return 0;
  int copy[kCountSlots];
  std::memcpy(copy, counts, sizeof copy);
  AddFace(copy, tile, m_nRule);
  if (CountFlowers(copy, m_nJokerID, m_nJokerID2, m_nRule) > 0) return 0;
  // The jokers stand in for missing faces or the pair.
  const int jokers = TakeOutJokers(copy, nullptr);
  int pairs = 0;
  for (int i = 1; i < kCountSlots; ++i) {
    if (copy[i] == 0) continue;
    if (!IsTerminalOrHonorIndex(i) || copy[i] > 2) return 0;
    if (copy[i] == 2 && ++pairs > 1) return 0;
  }
  return pairs == 1 || jokers > 0 ? WIN_FOUND : 0;
}

int CVelkaRules::IsNineGates(const int* counts, int tile, int chair, WinResult* result) {
  // The shape of the tile's suit first: the laid melds and flowers are dearer to ask.
  if (!IsNineGatesShape(counts, FaceIndexOf(tile, m_nRule))) return 0;
  if (HasLaidMelds(chair) || CountFlowers(counts, m_nJokerID, m_nJokerID2, m_nRule) > 0) return 0;
  result->nWait |= HT_NINE_GATES;
  return WIN_FOUND;
}

int CVelkaRules::PrepareCounts(int chair, int tile, int request, int* counts) {
  const int* own = CountsForWinTests(chair, tile, request, counts);
  if (!own) return 0;
  if (own != counts) CopyBytes(counts, own, kCountSlots * sizeof(int));
  return 1;
}

const int* CVelkaRules::CountsForWinTests(int chair, int tile, int request, int* buffer) {
  GetChairState(chair);
  if (!InChairs(chair)) return nullptr;
  if (!(request & REQ_SELF_DRAWN)) return m_anCount[chair];
  LoweredCounts(chair, tile, request, buffer);
  return buffer;
}

int CVelkaRules::CanWinBasic(int chair, int tile, WinResult* result, int request) {
  return CanWin(chair, tile, result, request);
}

int CVelkaRules::CanWin(int chair, int tile, WinResult* result, int request) {
  int buffer[kCountSlots];
  const int* counts = CountsForWinTests(chair, tile, request, buffer);
  if (!counts) return 0;
  if (RulesOutWin(counts, tile, SHAPE_SEVEN_PAIRS)) return 0;
  WinResult scratch;
  ClearWinResult(&scratch);
  if (IsSevenPairs(counts, tile, request, &scratch) || IsThirteenOrphansShape(counts, tile, chair, result))
    return WIN_FOUND;
  return HasStandardReading(counts, tile, request, chair);
}

// CanWin's tests in the order that rejects most hands soonest: the first shape, thirteen
// orphans, then the stranded tile (which the standard reading asks first).
bool CVelkaRules::RulesOutWin(const int* counts, int tile, int firstShape) const {
  if (!NoJokersInPlay()) return false;
  const int at = FaceIndexOf(tile, m_nRule);
  if (firstShape == SHAPE_SEVEN_PAIRS ? !HasOddCount(counts, at) : IsNineGatesShape(counts, at)) return false;
  return HasFaceOutsideOrphans(counts, at) && HasStrandedTile(counts, at, (m_nRule & RULE_HONOUR_CHOW) != 0);
}

int CVelkaRules::HasStandardReading(const int* counts, int tile, int request, int chair) {
  if ((m_nRule & RULE_NO_DISCARD_WIN) && (request & REQ_DISCARD)) return 0;
  if ((m_nRule & RULE_NO_ROB_KONG) && (request & REQ_ROB_KONG)) return 0;
  if (NoJokersInPlay()) {
    const bool honourChows = (m_nRule & RULE_HONOUR_CHOW) != 0;
    if (HasStrandedTile(counts, FaceIndexOf(tile, m_nRule), honourChows)) return 0;
    // Without wild tiles the search reaches a complete reading exactly where
    // HasCompleteReading finds one, and the first reading it scores reaches kAnyReading.
    int c[kCountSlots];
    CopyBytes(c, counts, sizeof c);
    AddFace(c, tile, m_nRule);
    if (CountFlowers(c, m_nJokerID, m_nJokerID2, m_nRule) > 0) return 0;
    return HasCompleteReading(c, false, honourChows) ? WIN_FOUND : 0;
  }
  WinResult scratch;
  ClearWinResult(&scratch);
  return RunSearch(counts, tile, request, chair, &scratch, kAnyReading) ? WIN_FOUND : 0;
}

void CVelkaRules::NoteFindBestWin() { g_findBestWinCalls.fetch_add(1, std::memory_order_relaxed); }

// Scores a recognised candidate with the request bits of dst and keeps the better one.
int CVelkaRules::ScoreCandidate(int chair, int tile, int request, const WinResult* dst, WinResult* cand, int best,
                                WinResult* kept) {
  MergeWinResult(cand, dst);
  const int score = CalcHandTypes(chair, tile, cand, request);
  if (score > best) {
    *kept = *cand;
    return score;
  }
  return best;
}

int CVelkaRules::FindBestWin(int chair, int tile, WinResult* dst, int request) {
  NoteFindBestWin();
  int counts[kCountSlots];
  if (!PrepareCounts(chair, tile, request, counts)) return 0;
  dst->nFlags |= request & (REQ_DISCARD | REQ_SELF_DRAWN | REQ_ROB_KONG);
  int best = 0;
  WinResult cand, kept;
  ClearWinResult(&cand);
  ClearWinResult(&kept);
  if (IsSevenPairs(counts, tile, request, &cand)) best = ScoreCandidate(chair, tile, request, dst, &cand, best, &kept);
  if (IsThirteenOrphansShape(counts, tile, chair, &cand))
    best = ScoreCandidate(chair, tile, request, dst, &cand, best, &kept);
  ClearWinResult(&cand);
  if (CanWinStandard(counts, tile, request, chair, &cand))
    best = ScoreCandidate(chair, tile, request, dst, &cand, best, &kept);
  if (best > 0) *dst = kept;
  return best;
}

int CVelkaRules::AppendChairMelds(int chair, WinResult* w, int flags) const {
  if (!InChairs(chair)) return w->nMeldCount;
  const auto face = [this](int card) { return FaceIndexOf(card, m_nRule); };
  if (flags & 2) {
    for (int f : {MELD_CONCEALED_KONGS, MELD_EXPOSED_KONGS, MELD_ADDED_KONGS}) {
      for (const MeldRecord& m : m_melds[f][chair])
        AppendMeldSlots(w, MELD_PUNG, face(m.anCard[0]), face(m.anCard[1]), face(m.anCard[2]), 0);
    }
  }
  if (flags & 1) {
    for (const MeldRecord& m : m_melds[MELD_PUNGS][chair]) {
      const int state = StateOfCard(m.anCard[0]);
      if (state == CARD_PUNG_OWN || state == CARD_PUNG_CLAIMED)
        AppendMeldSlots(w, MELD_PUNG, face(m.anCard[0]), face(m.anCard[1]), face(m.anCard[2]), 0);
    }
  }
  if (flags & 4) {
    for (const MeldRecord& m : m_melds[MELD_CHOWS][chair])
      AppendMeldSlots(w, MELD_CHOW, face(m.anCard[0]), face(m.anCard[1]), face(m.anCard[2]), 0);
  }
  for (int k = 0; k < std::clamp(w->nMeldCount, 0, kMaxWinMelds); ++k) {
    if (w->melds[k].nKind == MELD_CHOW) std::sort(w->melds[k].anSlot, w->melds[k].anSlot + 3);
  }
  return w->nMeldCount;
}

int CVelkaRules::MeldsEqual(const WinMeld& a, const WinMeld& b) const {
  if (a.nKind != b.nKind) return 0;
  if (a.nKind != MELD_CHOW) return a.anSlot[0] == b.anSlot[0] ? 1 : 0;
  int x[3] = {a.anSlot[0], a.anSlot[1], a.anSlot[2]};
  int y[3] = {b.anSlot[0], b.anSlot[1], b.anSlot[2]};
  std::sort(x, x + 3);
  std::sort(y, y + 3);
  return std::equal(x, x + 3, y) ? 1 : 0;
}

int CVelkaRules::FindBestWinAnyTile(int chair, WinResult* out) {
  bool tried[kCountSlots] = {};
  int best = 0;
  for (int card = 0; card < m_args.nDeckSize; ++card) {
    const int index = FaceIndexOf(card, m_nRule);
    if (index <= 0 || index >= kCountSlots || tried[index]) continue;
    tried[index] = true;
    WinResult scratch;
    ClearWinResult(&scratch);
    const int value = FindBestWin(chair, card, &scratch, REQ_DISCARD);
    if (value > best) {
      best = value;
      *out = scratch;
    }
  }
  return best;
}
