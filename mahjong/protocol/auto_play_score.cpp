// The plain auto-play score: the hand less one position, counted face by face, and the
// choice among the scores of every position.
#include "mahjong/protocol/auto_play_score.h"

#include <algorithm>

#include "mahjong/protocol/auto_play_parts.h"
#include "table/block_fill.h"
#include "table/tiles.h"

namespace auto_play_detail {

// Rebuilt when another table installs other hooks: the faces are pure functions of the card
// under one pair of hooks.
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

}  // namespace auto_play_detail

using namespace auto_play_detail;  // the shared pieces of the score

namespace {

// The tiles taking part, counted by face and by suit class. Two spare entries: sequences
// look two faces ahead.
struct Tally {
  int cnt[kAutoIndexCount + 2];  // cleared in blocks by the constructor
  int perSuit[kAutoSuitCount] = {};
  unsigned bonusSuits;        // BonusSuits of the laid-down melds
  int faces[kAutoHandSlots];  // the faces present, in the order first met
  int nFaces = 0;

  Tally(const int* index, int n, int skip, const int* suitCount) : bonusSuits(BonusSuits(suitCount)) {
    ZeroBytes(cnt, sizeof cnt);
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
};

int SuitBonus(const Tally& t, int s, const AiWeights& w) {
  return (t.bonusSuits >> s) & 1 ? ShapeBonus(t.perSuit[s], w) : 0;
}

// Sequences, then open sequences (the completion above a pair of neighbours still live),
// for starting faces from..to (two faces past to are read), on counts where pungs were
// already taken out.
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
  for (int k = 0; k < kAutoIndexCount + 2; ++k) cnt[k] = RunCount(t.cnt[k]);
  score += RunPart(cnt, remaining, 0, 30, w);
  return score + Bonus(t, w);
}

}  // namespace

int auto_play_detail::ScoreIndexed(const int* index, int n, const int* remaining, const int* suitCount, int skip,
                                   const AiWeights& w) {
  return ScoreTally(Tally(index, n, skip, suitCount), remaining, w);
}

int ScoreHand(const int* hand, const int* remaining, const int* suitCount, int skip, const AiWeights& w, int handSize) {
  const int n = Positions(handSize);
  const int* table = CardIndexTable();
  int index[kAutoHandSlots];
  for (int i = 0; i < n; ++i) index[i] = IndexOfTile(hand[i], table);
  return ScoreIndexed(index, n, remaining, suitCount, skip, w);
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
