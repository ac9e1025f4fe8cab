// The score of every position and the discard, one score per face present: leaving out a
// tile changes only its own face's pair or pung, its own suit's runs and its own suit's
// bonus, so each is the whole hand's parts with that one face's share redone. Hands whose
// suits touch (a tile of face 10, 20 or 30) or with more than 15 tiles of a face go to the
// plain score position by position.
#include <climits>
#include <cstdint>
#include <cstring>

#include "mahjong/protocol/auto_play_score.h"
#include "mahjong/protocol/auto_play_parts.h"
#include "table/block_fill.h"

using namespace auto_play_detail;  // the shared pieces of the score

namespace {

constexpr int kRunSuits = 3;  // characters, bamboo, dots: the suits that form sequences

// Face k is rank k % 10 of suit class k / 10.
struct FaceTable {
  int8_t suit[kAutoIndexCount];
  int8_t rank[kAutoIndexCount];
};
constexpr FaceTable MakeFaceTable() {
  FaceTable t{};
  for (int k = 0; k < kAutoIndexCount; ++k) {
    t.suit[k] = static_cast<int8_t>(k / 10);
    t.rank[k] = static_cast<int8_t>(k % 10);
  }
  return t;
}
constexpr FaceTable kFaceTable = MakeFaceTable();

// The runs of one suit in sequence units (a full sequence two, an open one one), on its run
// counts four bits a rank (rank r at bit 4r) with the ranks whose count is not 0 as bits of
// held; remaining: the suit's remaining counts by rank. The greedy passes of the plain
// score, visiting only the starts where every rank taken is held: full sequences from rank
// 1 up, then pairs of neighbours whose completion above is live.
inline int RunUnits(uint64_t x, unsigned held, const int* remaining) {
  int units = 0;
  for (unsigned starts = held & held >> 1 & held >> 2; starts != 0;) {
    const int k = __builtin_ctz(starts);
    const uint64_t at = x >> (4 * k);
    const int a = static_cast<int>(at & 15), b = static_cast<int>(at >> 4 & 15), c = static_cast<int>(at >> 8 & 15);
    const int m = a < b ? (a < c ? a : c) : (b < c ? b : c);
    x -= static_cast<uint64_t>(m) * (uint64_t{0x111} << (4 * k));
    units += 2 * m;
    held &= ~(static_cast<unsigned>((a == m) | (b == m) << 1 | (c == m) << 2) << k);
    starts = held & held >> 1 & held >> 2 & (~1u << k);
  }
  for (unsigned open = held & held >> 1; open != 0;) {
    const int k = __builtin_ctz(open);
    open &= open - 1;
    if (remaining[k + 2] <= 0) continue;
    const uint64_t at = x >> (4 * k);
    const int a = static_cast<int>(at & 15), b = static_cast<int>(at >> 4 & 15);
    const int m = a < b ? a : b;
    units += m;
    // A rank whose count runs out leaves held, and with it the open starts that need it.
    x -= static_cast<uint64_t>(m) * (uint64_t{0x11} << (4 * k));
    held &= ~(static_cast<unsigned>((a == m) | (b == m) << 1) << k);
    open &= held & held >> 1;
  }
  return units;
}

// A suit's runs and what leaving out one tile of each rank present changes in them, in
// sequence units. A pure function of the suit's run counts, its pung ranks and whether the
// completion of each held pair of neighbours is live, so kept per thread by those: a hand
// changes a suit or two between one pick and the next.
struct SuitRuns {
  uint64_t key = 0;  // never 0 for a suit with two held neighbours
  int8_t units = 0;
  int8_t less[10] = {};
};

// held: the ranks whose run count is not 0; pungs: the ranks held three times (run count 0,
// two once one is left out).
SuitRuns ComputeSuitRuns(uint64_t counts, unsigned held, unsigned pungs, const int* remaining) {
  SuitRuns runs;
  const int units = (held & held >> 1) != 0 ? RunUnits(counts, held, remaining) : 0;
  runs.units = static_cast<int8_t>(units);
  for (unsigned present = held | pungs; present != 0; present &= present - 1) {
    const int r = __builtin_ctz(present);         // 1 or more: rank 0 of a suit never gets here
    if (((held >> (r - 1)) & 5u) == 0) continue;  // no held neighbour: in no run either way
    const int was = static_cast<int>(counts >> (4 * r) & 15);
    const int now = (pungs >> r) & 1 ? 2 : RunCount(was - 1);
    const uint64_t less = counts + (static_cast<uint64_t>(now - was) << (4 * r));
    const unsigned lessHeld = (held & ~(1u << r)) | (unsigned{now != 0} << r);
    runs.less[r] = static_cast<int8_t>(RunUnits(less, lessHeld, remaining) - units);
  }
  return runs;
}

// The runs of a suit with at least two held neighbours (counted with its pungs), from the
// per-thread table or counted and kept there. Run counts stay below 16 and a suit holds at
// most 32 tiles, so units and changes fit a byte.
const SuitRuns& SuitRunsOf(uint64_t counts, unsigned held, unsigned pungs, const int* remaining) {
  constexpr int kBits = 12;  // 96 KB a thread: room for the suits of many hands
  thread_local SuitRuns table[1 << kBits];
  const unsigned both = held | pungs;
  unsigned live = 0;  // only the completions the open sequences can ask for
  for (unsigned open = both & both >> 1; open != 0; open &= open - 1) {
    const int k = __builtin_ctz(open);
    live |= unsigned{remaining[k + 2] > 0} << k;
  }
  const uint64_t key = counts | static_cast<uint64_t>(pungs) << 40 | static_cast<uint64_t>(live) << 50;
  SuitRuns& slot = table[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
  if (slot.key != key) slot = ComputeSuitRuns(counts, held, pungs, remaining), slot.key = key;
  return slot;
}

// What a face's count is: a pair, a pung, four, and the count as the runs read it. Read
// from a table: counts come in no order a branch predictor learns.
// With one tile less a pung leaves a pair and a pair one tile: the pair count moves by
// pung - pair (pairMove, -1 to 1) and the pungs by four - pung (pungMove).
struct CountParts {
  int8_t pair, pung, run, held;  // held: the run count is not 0
  int8_t pairMove, pungMove;
};
constexpr struct CountPartsTable {
  CountParts parts[16];
  constexpr CountPartsTable() : parts() {
    for (int c = 0; c < 16; ++c) {
      const int pair = c == 2, pung = c == 3, four = c == 4;
      parts[c] = {static_cast<int8_t>(pair),        static_cast<int8_t>(pung),
                  static_cast<int8_t>(RunCount(c)), static_cast<int8_t>(RunCount(c) != 0),
                  static_cast<int8_t>(pung - pair), static_cast<int8_t>(four - pung)};
    }
  }
  const CountParts& operator[](int c) const { return parts[c]; }
} kCountParts;

// The faces of a hand in the order first met, with the first position of each and its
// score once one tile of it is left out.
struct FaceScores {
  int nFaces = 0;
  int nFaceless = 0;     // positions holding face 0
  bool outside = false;  // a position holding no face index at all: nothing counted
  int face[kAutoHandSlots];
  int first[kAutoHandSlots];
  int score[kAutoHandSlots];
};

class FaceScorer {
 public:
  FaceScorer(const int* remaining, const AiWeights& w) : remaining_(remaining), w_(w) {}

  // Counts the faces of index[0..n) into out; false when the hand needs the plain score.
  bool Count(const int* index, int n, FaceScores* out) {
    ZeroBytes(cnt_, sizeof cnt_);
    int nFaces = 0;
    for (int i = 0; i < n; ++i) {
      const int k = index[i];
      if (static_cast<unsigned>(k - 1) >= kAutoIndexCount - 1u) {
        if (k != 0) return !(out->outside = true);
        ++out->nFaceless;
        continue;
      }
      out->face[nFaces] = k;  // kept only for a face not met before
      out->first[nFaces] = i;
      nFaces += cnt_[k]++ == 0 ? 1 : 0;
    }
    out->nFaces = nFaces;
    if (n - out->nFaceless >= 16) {  // only so many tiles can make a count past four bits
      for (int f = 0; f < nFaces; ++f) {
        if (cnt_[out->face[f]] >= 16) return false;
      }
    }
    return (cnt_[10] | cnt_[20] | cnt_[30]) == 0;
  }

  // The whole hand's parts and what leaving out one tile of each face changes in its own
  // face's pairs and pungs; every count fits four bits. Sums kept in locals: the remaining
  // counts are read through a pointer that could alias members.
  void Sum(const FaceScores& f, const int* suitCount) {
    const int* remaining = remaining_;
    const int pnpn = w_.nPnPn, use = w_.nUse;
    int pairsLive = 0;  // the pairs, and at bit 16 the live ones
    int pungs = 0;
    int perSuit[kAutoSuitCount] = {};
    uint64_t counts[kAutoSuitCount] = {};
    uint64_t heldFaces = 0, pungFaces = 0;  // by face: run count not 0, three held
    for (int i = 0; i < f.nFaces; ++i) {
      const int k = f.face[i], c = cnt_[k], s = kFaceTable.suit[k];
      perSuit[s] += c;
      const CountParts& parts = kCountParts[c];
      const int rem = remaining[k];
      const int isLive = rem > 0 ? 1 : 0;
      const int pungValue = pnpn + (rem != 0 ? use : 0);
      pairsLive += parts.pair * (1 + (isLive << 16));
      pungs += parts.pung * pungValue;
      pairCase_[i] = static_cast<int8_t>(2 * (parts.pairMove + 1) + isLive);
      pungLess_[i] = parts.pungMove * pungValue;
      counts[s] |= static_cast<uint64_t>(parts.run) << (4 * kFaceTable.rank[k]);
      heldFaces |= static_cast<uint64_t>(parts.held) << k;
      pungFaces |= static_cast<uint64_t>(parts.pung) << k;
    }
    const int pairs = pairsLive & 0xFFFF, live = pairsLive >> 16;
    SumBonus(suitCount, perSuit);
    for (int c = 0; c < 3; ++c) {  // pair count moving by c - 1, with and without live
      pairLess_[2 * c] = PairPart(pairs + c - 1, live, w_);
      pairLess_[2 * c + 1] = PairPart(pairs + c - 1, live + c - 1, w_);
    }
    int allUnits = 0;
    for (int s = 0; s < kRunSuits; ++s) {
      const unsigned held = static_cast<unsigned>(heldFaces >> (10 * s)) & 1023u;
      const unsigned pungRanks = static_cast<unsigned>(pungFaces >> (10 * s)) & 1023u;
      const unsigned both = held | pungRanks;
      if ((both & both >> 1) == 0) continue;  // no neighbours, with or without a tile: no runs
      const SuitRuns& runs = SuitRunsOf(counts[s], held, pungRanks, remaining + s * 10);
      allUnits += runs.units;
      std::memcpy(runsLess_ + s * 10, runs.less, sizeof runs.less);
    }
    same_ = allUnits * w_.nShun + bonus_ + pungs;
  }

  // The scores of the hand less one tile of each face, without branches.
  void ScoreAll(FaceScores* out) const {
    const int same = same_, shun = w_.nShun;
    for (int i = 0; i < out->nFaces; ++i) {
      const int k = out->face[i], s = kFaceTable.suit[k];
      out->score[i] = pairLess_[pairCase_[i]] + pungLess_[i] + bonusLess_[s] + same + runsLess_[k] * shun;
    }
  }

 private:
  // The shape bonus of the whole hand and its change with one tile of each class less.
  void SumBonus(const int* suitCount, const int* perSuit) {
    const unsigned suits = BonusSuits(suitCount);
    for (int s = 0; s < kAutoSuitCount; ++s) {
      if (!((suits >> s) & 1)) continue;
      const int size = perSuit[s];
      bonus_ += ShapeBonus(size, w_);
      bonusLess_[s] = ShapeBonus(size - 1, w_) - ShapeBonus(size, w_);
    }
  }

  const int* remaining_;
  const AiWeights& w_;
  int cnt_[kAutoIndexCount];
  int8_t pairCase_[kAutoHandSlots];  // by face: which of pairLess_ holds its pairs' part
  int pairLess_[6];                  // the pairs' part with the pair count moved by -1, 0, 1, live or not
  int pungLess_[kAutoHandSlots];     // by face
  int bonus_ = 0;
  int bonusLess_[kAutoSuitCount] = {};         // the change of the bonus with one tile of the class less
  int8_t runsLess_[kAutoIndexCount + 1] = {};  // by face: the change of its suit's run units
  int same_ = 0;                               // the score's parts no face changes
};

// The faces of the hand and their scores; false when the hand needs the plain score.
bool ScoreFaces(const int* index, int n, const int* remaining, const int* suitCount, const AiWeights& w,
                FaceScores* out) {
  FaceScorer scorer(remaining, w);
  if (!scorer.Count(index, n, out)) return false;
  scorer.Sum(*out, suitCount);
  scorer.ScoreAll(out);
  return true;
}

// The hand's face indices and, as bits by position, the empty positions and those scoring
// the whole hand (a tile without a face, or past the hand size).
struct Positioned {
  int n;
  int index[kAutoHandSlots];
  uint32_t empty = 0;
  uint32_t whole = 0;
  Positioned(const int* hand, int handSize) : n(Positions(handSize)) {
    const int* table = CardIndexTable();
    uint32_t faceless = 0;
    for (int i = 0; i < n; ++i) {
      index[i] = IndexOfTile(hand[i], table);
      faceless |= uint32_t{index[i] == 0} << i;
    }
    int tail = 0;  // not 0 when a position past the hand holds a tile
    for (int i = n; i < kAutoHandSlots; ++i) tail |= ~hand[i];
    const uint32_t past = n == kAutoHandSlots ? 0 : ~uint32_t{0} << n;
    if ((faceless | static_cast<uint32_t>(tail)) == 0) {  // the usual hand: tiles, then empties
      empty = past;
      return;
    }
    for (int i = 0; i < kAutoHandSlots; ++i) empty |= uint32_t{hand[i] == -1} << i;
    whole = (faceless | past) & ~empty;
  }
};

// The plain score of every position, for the hands the per-face scorer leaves.
void ScoreEachPosition(const int* hand, const int* remaining, const int* suitCount, const AiWeights& w, int handSize,
                       int* scores) {
  for (int i = 0; i < kAutoHandSlots; ++i)
    scores[i] = hand[i] == -1 ? 0 : ScoreHand(hand, remaining, suitCount, i, w, handSize);
}

}  // namespace

void ScoreEveryPosition(const int* hand, const int* remaining, const int* suitCount, const AiWeights& w, int handSize,
                        int* scores) {
  const Positioned p(hand, handSize);
  FaceScores faces;
  if (!ScoreFaces(p.index, p.n, remaining, suitCount, w, &faces)) {
    ScoreEachPosition(hand, remaining, suitCount, w, handSize, scores);
    return;
  }
  int byFace[kAutoIndexCount];  // read only for the faces present
  for (int f = 0; f < faces.nFaces; ++f) byFace[faces.face[f]] = faces.score[f];
  const int whole = p.whole != 0 ? ScoreHand(hand, remaining, suitCount, -1, w, handSize) : 0;
  for (int i = 0; i < kAutoHandSlots; ++i) {
    const bool isWhole = (p.whole >> i) & 1;
    scores[i] = (p.empty >> i) & 1 ? 0 : isWhole ? whole : byFace[p.index[i]];
  }
}

namespace {

// The best of the faces' scores and the empty positions' 0, the first position among equals:
// each face's first position stands for all of its positions, the first empty one for every
// empty one.
struct BestPick {
  int best = kAutoHandSlots, top = INT_MIN;
  void Offer(int position, int score) {
    const bool better = score > top || (score == top && position < best);
    best = better ? position : best;
    top = better ? score : top;
  }
  BestPick(const FaceScores& faces, uint32_t empty) {
    if (faces.nFaces > 0) Offer(faces.first[0], faces.score[0]);
    for (int f = 1; f < faces.nFaces; ++f) {                       // first positions ascend: only a higher score wins
      const int better = -static_cast<int>(faces.score[f] > top);  // all ones or 0: no branch
      best ^= (best ^ faces.first[f]) & better;
      top ^= (top ^ faces.score[f]) & better;
    }
    if (empty != 0) Offer(__builtin_ctz(empty), 0);
  }
};

}  // namespace

// The first position of the best score; the first whole-hand position stands for the rest.
int PickAutoDiscard(const int* hand, const int* remaining, const int* suitCount, const AiWeights& w, int handSize) {
  const Positioned p(hand, handSize);
  FaceScores faces;
  if (!ScoreFaces(p.index, p.n, remaining, suitCount, w, &faces)) {
    int scores[kAutoHandSlots];
    ScoreEachPosition(hand, remaining, suitCount, w, handSize, scores);
    return PickBestScore(scores);
  }
  BestPick pick(faces, p.empty);
  if (p.whole != 0) pick.Offer(__builtin_ctz(p.whole), ScoreHand(hand, remaining, suitCount, -1, w, handSize));
  return pick.best;
}

int PickAutoDiscardOfFaces(const int* index, int n, const int* remaining, const int* suitCount, const AiWeights& w) {
  n = Positions(n);
  FaceScores faces;
  const bool scored = ScoreFaces(index, n, remaining, suitCount, w, &faces);
  if (faces.outside || faces.nFaceless != 0) return -1;
  if (!scored) {
    int scores[kAutoHandSlots] = {};
    for (int i = 0; i < n; ++i) scores[i] = ScoreIndexed(index, n, remaining, suitCount, i, w);
    return PickBestScore(scores);
  }
  return BestPick(faces, n == kAutoHandSlots ? 0 : ~uint32_t{0} << n).best;
}
