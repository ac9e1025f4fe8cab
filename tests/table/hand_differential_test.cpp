// The win analysis against an independent checker written from the rules of the game:
// melds are chows, pungs and quads of four real tiles, with at most one pair; wild jokers
// fill pungs, pairs and (one per chow) chows, and jokers left over form pungs or the pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <vector>

#include "table/hand_waits.h"
#include "table/hand_win.h"
#include "tests/table/hand_test_util.h"

using namespace handtest;

namespace {

// ---- Single suit, no jokers: every winning hand of up to 14 tiles, built from melds ----

constexpr int kRanks = 9;
// Fourteen tiles is the ceiling for both the meld table and the enumeration. The wait test keeps
// only totals of 8, 11 and 14.
constexpr int kMaxTiles = 14;
using SuitCounts = std::array<int, kRanks>;

// Packs the nine counts, each 0 to 4, into one base-5 number with rank 9 as the top digit. Every
// hand gets a distinct index below 5^9 = 1953125. For example, two 1s and one 2 give 2 + 1*5 = 7.
int Code(const SuitCounts& c) {
  int code = 0;
  for (int k = kRanks - 1; k >= 0; --k) code = code * 5 + c[k];
  return code;
}

// One candidate meld as per-rank counts, with its tile total and whether it is the pair, so Build
// can add and remove it rank by rank.
struct Meld {
  std::array<int, kRanks> counts;
  int size;
  bool pair;
};

// Lists the 34 melds of one suit: seven chows (1-2-3 up to 7-8-9), then a pung, a quad and a pair
// of each rank.
std::vector<Meld> AllMelds() {
  std::vector<Meld> melds;
  for (int k = 0; k + 2 < kRanks; ++k) {
    Meld m{{}, 3, false};
    m.counts[k] = m.counts[k + 1] = m.counts[k + 2] = 1;
    melds.push_back(m);
  }
  for (int n : {3, 4, 2})
    for (int k = 0; k < kRanks; ++k) {
      Meld m{{}, n, n == 2};
      m.counts[k] = n;
      melds.push_back(m);
    }
  return melds;
}

// Marks, in a table indexed by Code, every hand that melds can build with at most one pair, at
// most 14 tiles and no rank above four copies. The empty hand and hands without a pair count as
// complete.
class WinningHands {
 public:
  // wins_ has one entry per possible Code value, so no lookup can fall outside it.
  WinningHands() : wins_(1953125, false), melds_(AllMelds()) {
    SuitCounts empty{};
    Build(0, empty, 0, false);
  }
  bool operator()(const SuitCounts& c) const { return wins_[Code(c)]; }

 private:
  // Depth-first over meld multisets. Starting the loop at first and recursing with i, not i + 1,
  // lets a meld repeat while visiting each combination in one order only. Undoing the counts after
  // each branch returns c unchanged to the caller.
  void Build(size_t first, SuitCounts& c, int total, bool pairUsed) {
    wins_[Code(c)] = true;
    for (size_t i = first; i < melds_.size(); ++i) {
      const Meld& m = melds_[i];
      if ((m.pair && pairUsed) || total + m.size > kMaxTiles) continue;
      bool fits = true;
      for (int k = 0; k < kRanks; ++k) fits = fits && c[k] + m.counts[k] <= 4;
      if (!fits) continue;
      for (int k = 0; k < kRanks; ++k) c[k] += m.counts[k];
      Build(i, c, total + m.size, pairUsed || m.pair);
      for (int k = 0; k < kRanks; ++k) c[k] -= m.counts[k];
    }
  }
  std::vector<bool> wins_;
  std::vector<Meld> melds_;
};

// Built on first use and kept, so the search runs once per test binary however many hands are
// checked.
const WinningHands& Winning() {
  static const WinningHands hands;
  return hands;
}

// Visits every single-suit hand (characters) of up to 14 tiles.
template <typename Visit>
void ForEachHand(Visit visit) {
  // Fills ranks 1 to 9 with counts 0 to 4 and prunes once the total would pass 14. Resetting c[k]
  // to 0 after its loop keeps higher ranks empty while a lower rank moves on.
  SuitCounts c{};
  std::function<void(int, int)> next = [&](int k, int total) {
    if (k == kRanks) return visit(c, total);
    for (int n = 0; n <= 4 && total + n <= kMaxTiles; ++n) {
      c[k] = n;
      next(k + 1, total + n);
    }
    c[k] = 0;
  };
  next(0, 0);
}

// Characters sit at faces 1 to 9 of the count table, so rank index k goes to slot k + 1.
Counts ToTable(const SuitCounts& c) {
  Counts t{};
  for (int k = 0; k < kRanks; ++k) t[k + 1] = c[k];
  return t;
}

TEST(Differential, EverySingleSuitHandWithoutJokers) {
  int hands = 0, wins = 0;
  ForEachHand([&](const SuitCounts& c, int) {
    const Counts t = ToTable(c);
    WinResult r{};
    // The library gets no winning tile, no jokers, rule 0 and no hand types, and must agree with
    // the meld table on the bare counts.
    const bool won = CanWinHand(t.data(), -1, -1, -1, 0, 0, &r, 0) == WIN_FOUND;
    ASSERT_EQ(won, Winning()(c)) << "hand code " << Code(c);
    ++hands;
    wins += won;
  });
  EXPECT_GT(hands, 100000);
  EXPECT_GT(wins, 1000);
}

// Groups containing the winning tile whose removal leaves a complete hand. The library
// tests that rest on its own, so it may hold a pair even when the group is a pair.
int ExpectedWaits(SuitCounts c, int k) {
  // Removes the group one tile at a time and fails on a rank outside the suit or already used up,
  // so {k, k} needs two copies of rank k.
  auto restWins = [&](std::initializer_list<int> group) {
    SuitCounts rest = c;
    for (int g : group) {
      if (g < 0 || g >= kRanks || rest[g] == 0) return false;
      --rest[g];
    }
    return Winning()(rest);
  };
  // The rank is 1-based. Edge waits are only 1-2-3 completed by its 3 and 7-8-9 completed by its
  // 7; any other run the tile ends is two-sided. So a 3 closing 1-2-3 is edge, while a 3 starting
  // 3-4-5 is two-sided.
  const int rank = k + 1;
  int bits = 0;
  if (restWins({k, k})) bits |= WAIT_PAIR;
  if (restWins({k, k, k})) bits |= WAIT_PUNG;
  if (rank != 1 && rank != 9 && restWins({k - 1, k, k + 1})) bits |= WAIT_CLOSED;
  if ((rank == 3 && restWins({k - 2, k - 1, k})) || (rank == 7 && restWins({k, k + 1, k + 2}))) bits |= WAIT_EDGE;
  if ((rank >= 4 && restWins({k - 2, k - 1, k})) || (rank <= 6 && restWins({k, k + 1, k + 2}))) bits |= WAIT_TWO_SIDED;
  return bits;
}

// Takes one copy of rank k out of the hand and passes card id k as the tile. In the numbering
// Cards uses, ids 0 to 8 are copy 0 of characters 1 to 9. Each accepting recogniser adds the wait
// bit it reports. The joker-pair test is included, so it must stay silent without jokers.
int LibraryWaits(const SuitCounts& c, int k) {
  SuitCounts held = c;
  --held[k];
  const Counts t = ToTable(held);
  using Test = int (*)(const int*, int, int, int, int, int, WinResult*, int);
  const std::pair<Test, int> tests[] = {
      {CanWinJokerPairWait, WAIT_JOKER_PAIR}, {CanWinPairWait, WAIT_PAIR}, {CanWinPungWait, WAIT_PUNG},
      {CanWinClosedWait, WAIT_CLOSED},        {CanWinEdgeWait, WAIT_EDGE}, {CanWinTwoSidedWait, WAIT_TWO_SIDED}};
  int bits = 0;
  for (const auto& [test, bit] : tests) {
    WinResult r{};
    if (test(t.data(), k, -1, -1, 0, 0, &r, REQ_DISCARD)) bits |= r.nWait;
  }
  return bits;
}

TEST(Differential, WaitBitsOfEveryWinningSingleSuitHand) {
  int checked = 0;
  ForEachHand([&](const SuitCounts& c, int total) {
    // Only winning hands of 3n + 2 tiles are checked, and each held rank in turn plays the winning
    // tile.
    if ((total != 14 && total != 11 && total != 8) || !Winning()(c)) return;
    for (int k = 0; k < kRanks; ++k) {
      if (c[k] == 0) continue;
      ASSERT_EQ(LibraryWaits(c, k), ExpectedWaits(c, k)) << "hand code " << Code(c) << " tile rank " << k + 1;
      ++checked;
    }
  });
  EXPECT_GT(checked, 1000);
}

// ---- Mixed hands with wild jokers: a search written from the rules --------------------

constexpr int kFaces[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
                          19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37};

// Decides a mixed hand by placing the lowest real tile left. It goes into a quad, a pung or pair
// padded with jokers, or a chow through it, and each of these is tried in turn. When no real tile
// is left, the jokers must split into pungs plus at most the one pair.
class JokerChecker {
 public:
  JokerChecker(Counts tiles, int jokers, bool honourChow) : c_(tiles), jokers_(jokers), honourChow_(honourChow) {}

  bool Wins() { return Search(false); }

 private:
  bool Search(bool pairUsed) {
    int w = 0;
    for (int f : kFaces)
      if (c_[f] > 0) {
        w = f;
        break;
      }
    // For example, two leftover jokers win only while the pair is still free, and three win either
    // way.
    if (w == 0) return jokers_ % 3 == 0 || (jokers_ % 3 == 2 && !pairUsed);
    // Quads take four real tiles only. The pungs and pairs below use as many real copies as
    // possible and fill the rest with jokers.
    if (c_[w] >= 4 && Take({w, w, w, w}, 0, pairUsed)) return true;
    for (int real = 3; real >= 1; --real)
      if (c_[w] >= real && Take(std::vector<int>(real, w), 3 - real, pairUsed)) return true;
    if (!pairUsed)
      for (int real = 2; real >= 1; --real)
        if (c_[w] >= real && Take(std::vector<int>(real, w), 2 - real, true)) return true;
    // Faces above 30 are honours, which chow only under the honour-chow rule.
    return w < 30 ? SuitedChows(w, pairUsed) : HonourChows(w, pairUsed);
  }

  // w is the lowest real tile, so any real partner of it in a chow lies above it. Rank 7 or less
  // allows w+2 and rank 8 or less allows w+1, which keeps every face inside the suit.
  bool SuitedChows(int w, bool pairUsed) {
    const int rank = w % 10;
    if (rank <= 7 && Take({w, w + 1, w + 2}, 0, pairUsed)) return true;
    if (rank <= 8 && Take({w, w + 1}, 1, pairUsed)) return true;  // joker above or below
    return rank <= 7 && Take({w, w + 2}, 1, pairUsed);
  }

  // Winds are faces 31 to 34 and dragons 35 to 37. Partners above w are tried as two more real
  // honours or as one real honour and a joker, never as two jokers.
  bool HonourChows(int w, bool pairUsed) {
    if (!honourChow_) return false;
    const int last = w <= 34 ? 34 : 37;  // any three winds, or the three dragons
    for (int a = w + 1; a <= last; ++a) {
      for (int b = a + 1; b <= last; ++b)
        if (Take({w, a, b}, 0, pairUsed)) return true;
      if (Take({w, a}, 1, pairUsed)) return true;
    }
    return false;
  }

  // Removes the faces one by one and stops at the first missing copy, so {w, w, w, w} needs four
  // copies. Taken tiles and spent jokers are put back before returning, so c_ and jokers_ are
  // unchanged for the caller's next try.
  bool Take(std::vector<int> faces, int jokers, bool pairAfter) {
    if (jokers > jokers_) return false;
    bool ok = true;
    size_t taken = 0;
    for (; taken < faces.size(); ++taken) {
      if (c_[faces[taken]] <= 0) {
        ok = false;
        break;
      }
      --c_[faces[taken]];
    }
    if (ok) {
      jokers_ -= jokers;
      ok = Search(pairAfter);
      jokers_ += jokers;
    }
    for (size_t i = 0; i < taken; ++i) ++c_[faces[i]];
    return ok;
  }

  // Holds real tiles only; CheckerWins zeroes the joker faces before the wild search.
  Counts c_;
  int jokers_;
  bool honourChow_;
};

// face2 of 0 means there is no second joker face. joker1 and joker2 are the copy-0 card ids of
// face1 and face2.
struct RandomHand {
  Counts counts{};  // all tiles, jokers at their own faces
  int size = 14;
  int joker1 = -1, joker2 = -1, face1 = 0, face2 = 0;
};

RandomHand MakeHand(std::mt19937& rng) {
  auto face = [&] { return kFaces[rng() % 34]; };
  RandomHand h;
  // Mostly 14 tiles; 17 and 20 reach the long searches.
  h.size = 14 + 3 * static_cast<int>(rng() % 5 / 3);
  if (rng() % 8 == 0) h.size = 20;
  const size_t size = h.size;
  h.face1 = face();
  h.joker1 = IndexToCard(h.face1, 0);
  if (rng() % 2) {
    do h.face2 = face();
    while (h.face2 == h.face1);
    h.joker2 = IndexToCard(h.face2, 0);
  }
  auto isJokerFace = [&](int f) { return f == h.face1 || f == h.face2; };
  std::vector<int> tiles;
  Counts used{};
  auto add = [&](int f) {
    // Refuses gap faces (multiples of 10), out-of-range faces, joker faces and a fifth copy.
    // Jokers are written in afterwards, and there are at most four of them, so no face ever
    // exceeds four copies.
    if (f <= 0 || f >= 38 || f % 10 == 0 || isJokerFace(f) || used[f] >= 4) return false;
    ++used[f];
    tiles.push_back(f);
    return true;
  };
  // A meld can be added only in part or overshoot, so the list is cut back to size - 2 before the
  // pair attempt, and random faces top it up.
  if (rng() % 2) {  // built from melds, so that many hands win
    while (tiles.size() < size - 2) {
      const int f = face();
      if (rng() % 2 && f < 30 && f % 10 <= 7) {
        if (add(f)) {
          if (add(f + 1)) add(f + 2);
        }
      } else {
        for (int i = 0; i < 3; ++i) add(f);
      }
    }
    tiles.resize(size - 2);
    const int p = face();
    add(p);
    add(p);
  }
  while (tiles.size() < size) add(face());
  tiles.resize(size);
  // Swaps one tile for another face in a third of the hands, so many fall just short of winning.
  if (rng() % 3 == 0) {  // a near miss
    const size_t i = rng() % size;
    const int f = face();
    if (!isJokerFace(f) && used[f] < 4) {
      --used[tiles[i]];
      tiles[i] = f;
      ++used[f];
    }
  }
  const int jokers = rng() % 5;
  std::shuffle(tiles.begin(), tiles.end(), rng);
  // After the shuffle the first positions are random tiles. Zero to four of them become jokers,
  // taking the second joker face at random when there is one.
  for (int i = 0; i < jokers; ++i) tiles[i] = (h.face2 && rng() % 2) ? h.face2 : h.face1;
  for (int f : tiles) ++h.counts[f];
  return h;
}

// With the as-itself rule, the checker first lets every joker stand for its own face. Otherwise it
// makes every joker wild. The library must give the same answer.
bool CheckerWins(const RandomHand& h, bool honourChow, bool asItself) {
  Counts tiles = h.counts;
  const int jokers = tiles[h.face1] + (h.face2 ? tiles[h.face2] : 0);
  if (asItself && JokerChecker(tiles, 0, honourChow).Wins()) return true;
  tiles[h.face1] = 0;
  if (h.face2) tiles[h.face2] = 0;
  return JokerChecker(tiles, jokers, honourChow).Wins();
}

TEST(Differential, RandomMixedHandsWithJokers) {
  // A fixed seed keeps the 20000 rounds the same on every run.
  std::mt19937 rng(20261214);
  int wins = 0, longSearches = 0;
  for (int round = 0; round < 20000; ++round) {
    const RandomHand h = MakeHand(rng);
    const bool honourChow = rng() % 2;
    const bool asItself = rng() % 4 == 0;
    const int rule = RULE_JOKERS | (honourChow ? RULE_HONOUR_CHOW : 0) | (asItself ? RULE_JOKER_AS_ITSELF : 0);
    // The winning tile: one tile of the hand, self-drawn.
    Counts held = h.counts;
    // pick counts down over distinct held faces, not over copies, and the outer loop wraps round
    // the face list until pick reaches 0. The face found may be a joker face, so self-drawn jokers
    // are tested too.
    int tileFace = 0;
    for (int pick = rng() % h.size; tileFace == 0;)
      for (int f : kFaces)
        if (held[f] > 0 && pick-- == 0) {
          tileFace = f;
          break;
        }
    --held[tileFace];
    int tile = -1;
    // Finds the lowest card id that maps to the chosen face under rule 0.
    for (int card = 0; card < 136 && tile < 0; ++card)
      if (CardToIndex(card, 0) == tileFace) tile = card;
    WinResult r{};
    const uint64_t nodesBefore = DecomposeNodeCount();
    const bool won = CanWinHand(held.data(), tile, h.joker1, h.joker2, rule, 0, &r, REQ_SELF_DRAWN) != 0;
    // The round counts as a long search when this call visits more than 300 decomposition nodes.
    longSearches += DecomposeNodeCount() - nodesBefore > 300;
    ASSERT_EQ(won, CheckerWins(h, honourChow, asItself))
        << "round " << round << " rule " << rule << " jokers " << h.face1 << "," << h.face2;
    wins += won;
  }
  EXPECT_GT(wins, 2000);
  EXPECT_GT(longSearches, 10);  // searches long enough to reuse known failures
}

}  // namespace
