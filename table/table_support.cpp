/*
 * Implements the table helpers. Random choices go to RandomBetween and RandomShuffle. Levels come
 * from two parallel tables, with thresholds scaled by a unit. Stakes double with the smallest
 * score. Elapsed ticks are turned into seconds. Level titles are copied with bounds. The rest are
 * scans over int lists where -1 marks an empty slot. None of the functions here keeps state of its
 * own.
 */
#include "table/table_support.h"

#include <algorithm>
#include <cstring>

#include "table/random.h"

// Ascending thresholds, scaled by the caller's unit; kLevelValues gives the value for each level.
const int kLevelThresholds[kLevelCount] = {0,    10,   30,   60,    100,   200,   400,   640,   920,   1240,
                                           2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};
const int kLevelValues[kLevelCount] = {1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

// n = 5 gives 0..4.
int RandomBelow(int n) { return n <= 0 ? 0 : RandomBetween(0, n - 1); }

int RandomDicePair(int* outDie1, int* outDie2, int /*salt*/) {
  *outDie1 = RandomBetween(1, 6);
  *outDie2 = RandomBetween(1, 6);
  return 1;
}

int RandomPermutation(std::vector<int>& list, int n, int /*salt*/) {
  if (n <= 0) return 1;
  // The list is grown to n but never shrunk; entries past n keep their values.
  if (list.size() < static_cast<size_t>(n)) list.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) list[static_cast<size_t>(i)] = i;
  // Fisher-Yates: the same distribution as drawing until every number has come up.
  RandomShuffle(list.data(), n);
  return 1;
}

int LevelFromScore(int score, int unit) {
  if (score <= 0) return 0;
  for (int i = kLevelCount - 1; i > 0; --i) {
    // Scans from the top level down, in 64 bits so a large unit cannot overflow: unit 1, score 650
    // stops at threshold 640, level 7.
    if (int64_t{score} >= int64_t{unit} * kLevelThresholds[i]) return i;
  }
  return 0;
}

// An empty list counts as 0.
static int Smallest(const int* values, int n) { return n <= 0 ? 0 : *std::min_element(values, values + n); }

int LevelValueFromScores(const int* values, int n, int unit) {
  // Only the lowest score counts: {250, 700} with unit 1 gives level 5 and value 10.
  return kLevelValues[LevelFromScore(Smallest(values, n), unit)];
}

int StakeFromScores(const int* values, int factor, int n) {
  const int m = std::max(Smallest(values, n), 100);
  int power = 1;
  // power becomes the largest power of two not above m / 100. For scores {550, 900} with factor
  // 25: q = 5 gives power 4, times 25 / 10 + 1 = 3, so the stake is 12.
  for (int q = m / 100; q > 1; q /= 2) power *= 2;
  return power * (factor / 10 + 1);
}

int ElapsedSecondsAndMinutes(uint32_t now, uint32_t start, int* outSeconds, int* outMinutes, int cap) {
  if (start == 0) {
    *outSeconds = *outMinutes = 0;
    return 0;
  }
  // The unsigned subtraction stays right across a counter wrap: start 4294967000 and now 1000 give
  // 1 second.
  int seconds = static_cast<int>((now - start) / 1000u);
  // Past the cap both outputs are 0, yet the result is still 1.
  if (seconds > cap) seconds = 0;
  *outSeconds = seconds;
  *outMinutes = seconds / 60;
  return 1;
}

int LookupNameIfPresent(const LevelNameMap& names, int key, char* outText, int outSize) {
  const auto it = names.find(key);
  if (it == names.end() || outSize <= 0) return 0;
  // strnlen stops at 32 bytes, so a full unterminated title is still read; outSize 8 keeps 7
  // characters.
  const size_t length = strnlen(it->second.szText, sizeof it->second.szText);
  const size_t kept = std::min(length, static_cast<size_t>(outSize - 1));
  std::memcpy(outText, it->second.szText, kept);
  outText[kept] = '\0';
  return 1;
}

void LookupName(const LevelNameMap& names, int key, char* outText, int outSize) {
  if (!LookupNameIfPresent(names, key, outText, outSize) && outSize > 0) outText[0] = '\0';
}

int AllHaveBits(const int* list, int n, int bits) {
  for (int i = 0; i < n; ++i) {
    // bits 0 passes every value; an empty list gives 1.
    if ((list[i] & bits) != bits) return 0;
  }
  return 1;
}

int AnyHasBits(const int* list, int n, int bits) {
  for (int i = 0; i < n; ++i) {
    if ((list[i] & bits) == bits) return 1;
  }
  return 0;
}

int CountNonNegative(const int* list, int n) {
  // A negative n counts nothing.
  return static_cast<int>(std::count_if(list, list + std::max(n, 0), [](int v) { return v >= 0; }));
}

int HasNoRepeatedCard(const int* list, int n) {
  for (int i = 0; i < n; ++i) {
    // Empty slots may repeat; the check is quadratic in n.
    if (list[i] == -1) continue;
    for (int j = i + 1; j < n; ++j) {
      if (list[j] == list[i]) return 0;
    }
  }
  return 1;
}

int ListContainsCard(const int* list, int n, int card) {
  if (card < 0) return 0;
  for (int i = 0; i < n; ++i) {
    if (list[i] != -1 && list[i] == card) return 1;
  }
  return 0;
}

int ListContainsCards(const int* list, int n, const int* cards, int m) {
  for (int i = 0; i < m; ++i) {
    // -1 entries among the wanted cards are ignored, and m = 0 gives 1.
    if (cards[i] != -1 && !ListContainsCard(list, n, cards[i])) return 0;
  }
  return 1;
}

int SameCardSets(const int* a, int n, const int* b, int m) {
  // Multiplicities are not compared: {1,1,2} and {1,2,2} count as the same set.
  return n == m && ListContainsCards(a, n, b, m) && ListContainsCards(b, m, a, n);
}
