// Win analysis timings per hand: median and maximum nanoseconds per call and decomposition
// nodes per call, for CanWinHand, CanWinHandAnyWait and the sweep "which of the 34 faces
// complete this hand", over several families of hands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "table/hand_waits.h"
#include "table/hand_win.h"
#include "table/tiles.h"

namespace {

// These masks are passed unchanged to every analysis call as the rule and the allowed hand types.
constexpr int kVelkaRule = static_cast<int>(0x90082300u);
constexpr int kVelkaHandTypes = 0x10A116;
constexpr int kJokerRule = RULE_JOKERS | RULE_HONOUR_CHOW;

// table counts held tiles per face index. tile is the card tested as the winning one, and joker1
// and joker2 are cards, or -1 for none.
struct Hand {
  int table[kCountTableSize];
  int tile, joker1, joker2, rule;
};

int FirstCardOf(int face) { return IndexToCard(face, 0); }

// Draws `held` tiles and a winning tile from a shuffled deck of 136.
std::vector<Hand> RandomHands(int held, int jokers, int rule, uint32_t seed, bool honoursOnly) {
  // A fixed seed per family means every run analyses the same hands.
  std::mt19937 rng(seed);
  std::vector<Hand> hands;
  while (hands.size() < 2000) {
    std::vector<int> deck;
    // An honours-only deck is cards 108 to 135 plus cards 0 to 35, 64 cards in all.
    for (int card = honoursOnly ? 108 : 0; card < 136; ++card) deck.push_back(card);
    if (honoursOnly)  // honours plus one suit
      for (int card = 0; card < 36; ++card) deck.push_back(card);
    std::shuffle(deck.begin(), deck.end(), rng);
    // The winning tile is the card right after the held ones, and the jokers are the cards after
    // it, so none of them is already in the hand.
    Hand h{{}, deck[held], -1, -1, rule};
    if (jokers > 0) {
      h.joker1 = deck[held + 1];
      // joker2 is drawn only when more than two jokers are asked for. For one or two, only joker1
      // is set.
      h.joker2 = jokers > 2 ? deck[held + 2] : -1;
    }
    for (int i = 0; i < held; ++i) ++h.table[CardToIndex(deck[i], 0)];
    // Turn some held tiles into jokers (tiles of joker 1's face).
    const int jokerFace = CardToIndex(h.joker1, 0);
    // Moves one held tile per requested joker, each time from the lowest face that holds one and
    // is not the joker face, onto the joker face. The count of held tiles stays the same.
    for (int i = 0; i < jokers && jokerFace > 0; ++i) {
      for (int f = 1; f < kCountTableSize; ++f)
        if (h.table[f] > 0 && f != jokerFace) {
          --h.table[f];
          ++h.table[jokerFace];
          break;
        }
    }
    hands.push_back(h);
  }
  return hands;
}

std::vector<Hand> NearMisses() {
  std::vector<Hand> hands;
  const int shapes[][9] = {{4, 4, 3, 2, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 2, 3, 4, 4, 0}, {4, 4, 4, 1, 0, 0, 0, 0, 0},
                           {3, 4, 4, 2, 0, 0, 0, 0, 0}, {2, 4, 4, 3, 0, 0, 0, 0, 1}, {1, 1, 1, 2, 2, 2, 3, 1, 0}};
  for (const auto& shape : shapes)
    for (int suit = 0; suit < 3; ++suit)
      for (int tileRank = 1; tileRank <= 9; ++tileRank) {
        // A face index is suit * 10 + rank: suit 1, rank 3 gives 13. The shape fills ranks 1 to 9
        // of that suit.
        Hand h{{}, FirstCardOf(suit * 10 + tileRank), -1, -1, kVelkaRule};
        for (int r = 0; r < 9; ++r) h.table[suit * 10 + r + 1] = shape[r];
        // Skips a winning tile whose face the hand already holds four of. For the first shape this
        // drops ranks 1 and 2, leaving 7 hands per suit.
        if (h.table[suit * 10 + tileRank] >= 4) continue;
        hands.push_back(h);
      }
  return hands;
}

struct Stats {
  double medianNs = 0, maxNs = 0, medianNodes = 0, maxNodes = 0;
};

template <typename Call>
Stats Measure(const std::vector<Hand>& hands, Call call) {
  constexpr int kRepeats = 20;
  std::vector<double> ns, nodes;
  for (const Hand& h : hands) {
    const uint64_t before = DecomposeNodeCount();
    const auto start = std::chrono::steady_clock::now();
    // Each hand is analysed 20 times and the total divided, so the clock's resolution weighs less
    // on short calls.
    for (int i = 0; i < kRepeats; ++i) benchmark::DoNotOptimize(call(h));
    const auto stop = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / kRepeats);
    // The node counter is read around the same repeats, so the difference divided by kRepeats
    // gives nodes per call.
    nodes.push_back(static_cast<double>(DecomposeNodeCount() - before) / kRepeats);
  }
  auto median = [](std::vector<double> v) {
    // nth_element orders the copy only enough to place the middle element. For an even size, this
    // takes the upper of the two middle values.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  return {median(ns), *std::max_element(ns.begin(), ns.end()), median(nodes),
          *std::max_element(nodes.begin(), nodes.end())};
}

int WinCall(const Hand& h) {
  WinResult r;
  return CanWinHand(h.table, h.tile, h.joker1, h.joker2, h.rule, kVelkaHandTypes, &r, REQ_SELF_DRAWN);
}

int AnyWaitCall(const Hand& h) {
  WinResult r;
  return CanWinHandAnyWait(h.table, h.tile, h.joker1, h.joker2, h.rule, kVelkaHandTypes, &r, REQ_SELF_DRAWN, 0);
}

int SweepCall(const Hand& h) {
  // 34 faces: ranks 1 to 9 of three suits at 1–9, 11–19 and 21–29, then 31 to 37.
  static const int kFaces[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
                               19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37};
  static const std::vector<int> kCards = [] {
    std::vector<int> cards;
    for (int face : kFaces) cards.push_back(FirstCardOf(face));
    return cards;
  }();
  int completing = 0;
  WinResult r;
  for (int card : kCards)
    if (CanWinHand(h.table, card, h.joker1, h.joker2, h.rule, kVelkaHandTypes, &r, REQ_SELF_DRAWN)) ++completing;
  return completing;
}

enum Family { kRandom, kNearMiss, kJokers1, kJokers2, kJokers4, kHonourChows, kSeventeen };

const std::vector<Hand>& HandsOf(Family family) {
  // The array is indexed by the Family value, so its order must match the enum. It is built on the
  // first call, before any timed loop.
  static const std::vector<Hand> sets[] = {
      RandomHands(13, 0, kVelkaRule, 1, false), NearMisses(),
      RandomHands(13, 1, kJokerRule, 2, false), RandomHands(13, 2, kJokerRule, 3, false),
      RandomHands(13, 4, kJokerRule, 4, false), RandomHands(13, 0, RULE_HONOUR_CHOW, 5, true),
      RandomHands(16, 0, kVelkaRule, 6, false),
  };
  return sets[family];
}

template <int (*Call)(const Hand&)>
void Run(benchmark::State& state) {
  const std::vector<Hand>& hands = HandsOf(static_cast<Family>(state.range(0)));
  Stats stats;
  // With Iterations(1), Measure runs once over the whole set, and the counters report its per-hand
  // figures.
  for (auto _ : state) stats = Measure(hands, Call);
  state.counters["median_ns"] = stats.medianNs;
  state.counters["max_ns"] = stats.maxNs;
  state.counters["median_nodes"] = stats.medianNodes;
  state.counters["max_nodes"] = stats.maxNodes;
  state.counters["hands"] = static_cast<double>(hands.size());
}

void Families(benchmark::internal::Benchmark* b) {
  // Registers one row per family, 0 through 6.
  b->ArgName("family");  // 0 random, 1 near misses, 2-4 one/two/four jokers, 5 honour chows, 6 17 tiles
  for (int f = kRandom; f <= kSeventeen; ++f) b->Arg(f);
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Run<WinCall>)->Name("CanWinHand")->Apply(Families);
BENCHMARK(Run<AnyWaitCall>)->Name("CanWinHandAnyWait")->Apply(Families);
BENCHMARK(Run<SweepCall>)->Name("Sweep34Faces")->Apply(Families);

}  // namespace
