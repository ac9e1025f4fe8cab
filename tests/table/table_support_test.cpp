/*
 * Tests for the random helpers and two small int-list helpers. A FixedRandom source, installed
 * through RandomSourceGuard, makes every draw a known value and counts the draws, so the tests can
 * trace RandomBetween's modulo arithmetic and count the draws RandomShuffle makes. Seeded runs
 * check that the built-in generator repeats itself. Each guard reinstalls, in its destructor,
 * whatever SetRandomSource returned when the guard was made.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "table/int_lists.h"
#include "table/random.h"

namespace {

// Every Next returns the same value and bumps the public calls counter, which tests read after the
// call under test.
class FixedRandom : public RandomSource {
 public:
  explicit FixedRandom(uint32_t value) : value_(value) {}
  uint32_t Next() override {
    ++calls;
    return value_;
  }
  int calls = 0;

 private:
  uint32_t value_;
};

class RandomSourceGuard {
 public:
  // Declared after the FixedRandom it installs, so it is destroyed first and the source is
  // uninstalled before that object goes away.
  explicit RandomSourceGuard(RandomSource* source) : old_(SetRandomSource(source)) {}
  ~RandomSourceGuard() { SetRandomSource(old_); }

 private:
  RandomSource* old_;
};

TEST(RandomBetween, EqualBoundsDoNotTouchTheGenerator) {
  FixedRandom fixed(7);
  RandomSourceGuard guard(&fixed);
  EXPECT_EQ(RandomBetween(5, 5), 5);
  EXPECT_EQ(fixed.calls, 0);
}

TEST(RandomBetween, ValueModuloTheSpan) {
  FixedRandom fixed(10);
  RandomSourceGuard guard(&fixed);
  // Worked: 10 % 6 = 4, so 1 + 4 = 5 whichever bound comes first.
  EXPECT_EQ(RandomBetween(1, 6), 1 + 10 % 6);
  EXPECT_EQ(RandomBetween(6, 1), 1 + 10 % 6);  // bounds in either order
  // The expected value is built in 64 bits so that INT_MIN + 10 is computed without overflow.
  EXPECT_EQ(RandomBetween(INT_MIN, INT_MAX), static_cast<int>(int64_t{INT_MIN} + 10));
}

TEST(RandomBetween, SeededRunsRepeatAndStayInRange) {
  SeedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(RandomBetween(1, 6));
  // Reseeding with the same value must replay the same 50 draws.
  SeedRandom(42);
  std::set<int> seen;
  for (int i = 0; i < 50; ++i) {
    const int v = RandomBetween(1, 6);
    EXPECT_EQ(v, first[i]);
    seen.insert(v);
  }
  // With the seed fixed this is deterministic: the 50 draws reach both ends of 1..6.
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 6);
}

// The shuffle draws what RandomBetween(0, i) draws for each i from the top, on the built-in
// generator and on an installed source, and nothing for fewer than two values.
TEST(RandomShuffle, SwapsAsTheDrawsOfRandomBetween) {
  for (int n : {0, 1, 2, 136}) {
    std::vector<int> expected(static_cast<size_t>(n)), shuffled(expected.size());
    for (int i = 0; i < n; ++i) expected[static_cast<size_t>(i)] = shuffled[static_cast<size_t>(i)] = i * 3;
    SeedRandom(99);
    // Reference Fisher-Yates built from RandomBetween, run from the same seed as the real shuffle
    // so the draws line up.
    for (int i = n - 1; i > 0; --i)
      std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(RandomBetween(0, i))]);
    SeedRandom(99);
    RandomShuffle(shuffled.data(), n);
    EXPECT_EQ(shuffled, expected) << n;
  }
  FixedRandom fixed(5);
  RandomSourceGuard guard(&fixed);
  int values[] = {10, 11, 12, 13};
  RandomShuffle(values, 4);  // slot 3 with 5 % 4 = 1; slots 2 and 1 stay (5 % 3, 5 % 2)
  // One draw for each i from 3 down to 1.
  EXPECT_EQ(fixed.calls, 3);
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{10, 13, 12, 11}));
}

TEST(IntLists, FillMinusOneAndSum) {
  int list[4] = {1, 2, 3, 4};
  EXPECT_EQ(FillMinusOne(list, 0), -1);
  // A count of zero or less writes nothing and still returns -1.
  EXPECT_EQ(FillMinusOne(list, -3), -1);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(SumInts(list, 4), 10);
  EXPECT_EQ(SumInts(list, 0), 0);
  EXPECT_EQ(FillMinusOne(list, 3), -1);
  EXPECT_EQ(list[2], -1);
  EXPECT_EQ(list[3], 4);
  // The first three are now -1, so -3 + 4 = 1.
  EXPECT_EQ(SumInts(list, 4), 1);
  const int big[2] = {INT_MAX, 1};
  EXPECT_EQ(SumInts(big, 2), INT_MIN);  // 32-bit wrap, not undefined behaviour
}

}  // namespace
