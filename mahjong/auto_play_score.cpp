#include "mahjong/auto_play_score.h"

#include <algorithm>

#include "table/block_fill.h"
#include "table/tiles.h"

namespace {

// Tile ids whose face index is kept in the per-thread table; others are asked each time.
constexpr int kCachedCards = 160;
constexpr int kLastSuit = 2;  // characters, bamboo, dots: the suits that form sequences

// Face indices of the tile ids under the current suit and rank hooks (pure functions of the
// card), rebuilt when another table installs other hooks. 0 for ids without a face.
const int* CardIndexTable() {
  struct Cache {
    SuitHook suit = nullptr;
    RankHook rank = nullptr;
    int index[kCachedCards] = {};
  };
  thread_local Cache cache;
  const HandHooks& hooks = CurrentHandHooks();
  if (cache.suit != hooks.suit || cache.rank != hooks.rank) {
    for (int card = 0; card < kCachedCards; ++card) {
      const int k = CardToIndex(card, 0);
      cache.index[card] = k > 0 && k < kAutoIndexCount ? k : 0;
    }
    cache.suit = hooks.suit;
    cache.rank = hooks.rank;
  }
  return cache.index;
}

// Face index of a hand tile, or 0 for no tile and tiles outside the table.
int IndexOfTile(int card, const int* table) {
  if (card == -1) return 0;
  if (card >= 0 && card < kCachedCards) return table[card];
  const int k = CardToIndex(card, 0);
  return k > 0 && k < kAutoIndexCount ? k : 0;
}

int Positions(int handSize) {
  return handSize < 0 ? 0 : (handSize > kAutoHandSlots ? kAutoHandSlots : handSize);
}

// The tiles taking part, counted by face and by suit class. Two spare entries: sequences
// look two faces ahead.
struct Tally {
  int cnt[kAutoIndexCount + 2];  // cleared in blocks by the constructor
  int perSuit[kAutoSuitCount] = {};
  int laidSuits = 0;
  int only = -1;  // the highest suit class laid down
  int faces[kAutoHandSlots];  // the faces present, in the order first met
  int nFaces = 0;

  Tally(const int* index, int n, int skip, const int* suitCount) {
    ZeroBytes(cnt, sizeof cnt);
    for (int s = 0; s < kAutoSuitCount; ++s) {
      if (suitCount[s] == 0) continue;
      ++laidSuits;
      only = s;
    }
    for (int i = 0; i < n; ++i) {
      if (i == skip || index[i] == 0) continue;
      if (cnt[index[i]] == 0) faces[nFaces++] = index[i];
      Add(index[i], 1);
    }
  }
  void Add(int k, int delta) {
    cnt[k] += delta;
    perSuit[k / 10] += delta;
  }
  bool BonusFor(int s) const { return (laidSuits == 0) | ((laidSuits == 1) & (s == only)); }
  // The suits are separate for sequences when the empty faces between them hold nothing.
  bool SuitsApart() const { return cnt[10] == 0 && cnt[20] == 0 && cnt[30] == 0; }
};

// Every tile of a suit class earns the class's size once: size squared per class.
int SuitBonus(const Tally& t, int s, const AiWeights& w) {
  return t.BonusFor(s) ? t.perSuit[s] * t.perSuit[s] * w.nShape : 0;
}

int PairPart(int pairs, int live, const AiWeights& w) {
  if (pairs == 0) return 0;
  const int counted = live == pairs ? live - 1 : live;
  return w.nJiang + counted * (w.nJiang + w.nUse);
}

int PungValue(int k, const int* remaining, const AiWeights& w) {
  return w.nPnPn + (remaining[k] != 0 ? w.nUse : 0);
}

// Sequences, then open sequences (the completion above a pair of neighbours still live),
// for starting faces from..to, on counts where pungs were already taken out.
// Without branches on the counts: a face that forms nothing takes out 0.
int RunPart(int* cnt, const int* remaining, int from, int to, const AiWeights& w) {
  int full = 0, open = 0;
  for (int k = from; k <= to; ++k) {
    const int m = std::max(0, std::min(cnt[k], std::min(cnt[k + 1], cnt[k + 2])));
    cnt[k] -= m;
    cnt[k + 1] -= m;
    cnt[k + 2] -= m;
    full += m;
  }
  for (int k = from; k <= to; ++k) {
    const int m = std::max(0, std::min(cnt[k], cnt[k + 1])) * (remaining[k + 2] > 0 ? 1 : 0);
    cnt[k] -= m;
    cnt[k + 1] -= m;
    open += m;
  }
  return full * 2 * w.nShun + open * w.nShun;
}

// One suit's counts as its runs read them: ranks 1-9, a pung (taken out before) or a stray
// negative count as 0; 0, 10 and 11 stay empty.
struct RunCounts {
  int cnt[12];  // set by the constructor from a tally; the default one leaves it to be
                // assigned
  static int Read(int c) { return c == 3 || c < 0 ? 0 : c; }
  RunCounts() = default;
  RunCounts(const Tally& t, int s) {
    cnt[0] = cnt[10] = cnt[11] = 0;
    for (int r = 1; r <= 9; ++r) cnt[r] = Read(t.cnt[s * 10 + r]);
  }
};

// The run score of one suit's faces (pungs taken out); the suits must be apart. The passes
// use up the counts, the caller's copy.
int SuitRuns(const Tally& t, int s, RunCounts* c, const int* remaining, const AiWeights& w) {
  if (t.perSuit[s] < 2) return 0;  // a run takes two tiles at least
  // Every start from rank 1 to 8: below the lowest rank held and from the highest on
  // nothing is formed.
  return RunPart(c->cnt, remaining + s * 10, 1, 8, w);
}

// Pairs counted before pungs leave the counts; pungs are taken out before the runs.
struct PairsAndPungs {
  int pairs = 0, live = 0, pungs = 0;
  PairsAndPungs(const Tally& t, const int* remaining, const AiWeights& w) {
    for (int f = 0; f < t.nFaces; ++f) Note(t.cnt[t.faces[f]], t.faces[f], remaining, w, 1);
  }
  // Adds (sign 1) or takes back (sign -1) what one face with count c contributes.
  // Without branches on the count: hands seldom repeat its pattern.
  void Note(int c, int k, const int* remaining, const AiWeights& w, int sign) {
    const int pair = c == 2 ? sign : 0;
    pairs += pair;
    live += remaining[k] > 0 ? pair : 0;
    pungs += (c == 3 ? sign : 0) * PungValue(k, remaining, w);
  }
  int Score(const AiWeights& w) const { return PairPart(pairs, live, w) + pungs; }
};

int Bonus(const Tally& t, const AiWeights& w) {
  int bonus = 0;
  for (int s = 0; s < kAutoSuitCount; ++s) bonus += SuitBonus(t, s, w);
  return bonus;
}

int ScoreTally(const Tally& t, const int* remaining, const AiWeights& w) {
  int score = PairsAndPungs(t, remaining, w).Score(w);
  int cnt[kAutoIndexCount + 2];
  for (int k = 0; k < kAutoIndexCount + 2; ++k) cnt[k] = t.cnt[k] == 3 ? 0 : t.cnt[k];
  score += RunPart(cnt, remaining, 0, 30, w);
  return score + Bonus(t, w);
}

// Scores of the hand less one tile of each face, from the whole hand's parts: leaving out a
// tile changes its own face's pair and pung part, its suit's runs and its suit's bonus.
class FaceScorer {
 public:
  FaceScorer(const int* index, int n, const int* remaining, const int* suitCount,
             const AiWeights& w)
      : t_(index, n, -1, suitCount), base_(t_, remaining, w), remaining_(remaining), w_(w) {
    for (int s = 0; s <= kLastSuit; ++s) {
      suits_[s] = RunCounts(t_, s);
      RunCounts spent = suits_[s];
      runs_[s] = SuitRuns(t_, s, &spent, remaining, w);
      allRuns_ += runs_[s];
    }
    bonus_ = Bonus(t_, w);
  }
  int Without(int k) {
    if (!t_.SuitsApart()) {
      t_.Add(k, -1);
      const int score = ScoreTally(t_, remaining_, w_);
      t_.Add(k, 1);
      return score;
    }
    const int s = k / 10;
    PairsAndPungs parts = base_;
    parts.Note(t_.cnt[k], k, remaining_, w_, -1);
    parts.Note(t_.cnt[k] - 1, k, remaining_, w_, 1);
    int score = parts.Score(w_) + allRuns_ + bonus_ - SuitBonus(t_, s, w_);
    t_.Add(k, -1);
    if (s <= kLastSuit) {
      RunCounts less = suits_[s];
      less.cnt[k % 10] = RunCounts::Read(t_.cnt[k]);
      score += SuitRuns(t_, s, &less, remaining_, w_) - runs_[s];
    }
    score += SuitBonus(t_, s, w_);
    t_.Add(k, 1);
    return score;
  }
  int Whole() const { return ScoreTally(t_, remaining_, w_); }

 private:
  Tally t_;
  PairsAndPungs base_;
  const int* remaining_;
  const AiWeights& w_;
  RunCounts suits_[kLastSuit + 1];  // the whole hand's
  int runs_[kLastSuit + 1] = {};
  int allRuns_ = 0;
  int bonus_ = 0;
};

}  // namespace

int ScoreHand(const int* hand, const int* remaining, const int* suitCount, int skip,
              const AiWeights& w, int handSize) {
  const int n = Positions(handSize);
  const int* table = CardIndexTable();
  int index[kAutoHandSlots];
  for (int i = 0; i < n; ++i) index[i] = IndexOfTile(hand[i], table);
  return ScoreTally(Tally(index, n, skip, suitCount), remaining, w);
}

int PickBestScore(const int* scores) {
  int best = 0, top = scores[0];
  for (int k = 1; k < kAutoHandSlots; ++k) {  // selects, not branches: scores come in any order
    const bool better = scores[k] > top;
    best = better ? k : best;
    top = better ? scores[k] : top;
  }
  return best;
}

void ScoreEveryPosition(const int* hand, const int* remaining, const int* suitCount,
                        const AiWeights& w, int handSize, int* scores) {
  const int n = Positions(handSize);
  const int* table = CardIndexTable();
  int index[kAutoHandSlots];
  for (int i = 0; i < n; ++i) index[i] = IndexOfTile(hand[i], table);
  FaceScorer scorer(index, n, remaining, suitCount, w);
  // Leaving out any copy of a face leaves the same tiles: one score per face. Index 0 stands
  // for a position outside the hand or without a face: the whole hand.
  int byFace[kAutoIndexCount];  // read only where known
  bool known[kAutoIndexCount];
  ZeroBytes(known, sizeof known);
  for (int i = 0; i < kAutoHandSlots; ++i) {
    scores[i] = 0;
    if (hand[i] == -1) continue;
    const int k = i < n ? index[i] : 0;
    if (!known[k]) byFace[k] = k == 0 ? scorer.Whole() : scorer.Without(k);
    known[k] = true;
    scores[i] = byFace[k];
  }
}

int PickAutoDiscard(const int* hand, const int* remaining, const int* suitCount,
                    const AiWeights& w, int handSize) {
  int scores[kAutoHandSlots];
  ScoreEveryPosition(hand, remaining, suitCount, w, handSize, scores);
  return PickBestScore(scores);
}
