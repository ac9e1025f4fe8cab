#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "table/int_lists.h"
#include "table/random.h"

namespace {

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
  EXPECT_EQ(RandomBetween(1, 6), 1 + 10 % 6);
  EXPECT_EQ(RandomBetween(6, 1), 1 + 10 % 6);  // bounds in either order
  EXPECT_EQ(RandomBetween(INT_MIN, INT_MAX), static_cast<int>(int64_t{INT_MIN} + 10));
}

TEST(RandomBetween, SeededRunsRepeatAndStayInRange) {
  SeedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(RandomBetween(1, 6));
  SeedRandom(42);
  std::set<int> seen;
  for (int i = 0; i < 50; ++i) {
    const int v = RandomBetween(1, 6);
    EXPECT_EQ(v, first[i]);
    seen.insert(v);
  }
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 6);
}

TEST(IntLists, FillMinusOneAndSum) {
  int list[4] = {1, 2, 3, 4};
  EXPECT_EQ(FillMinusOne(list, 0), -1);
  EXPECT_EQ(FillMinusOne(list, -3), -1);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(SumInts(list, 4), 10);
  EXPECT_EQ(SumInts(list, 0), 0);
  EXPECT_EQ(FillMinusOne(list, 3), -1);
  EXPECT_EQ(list[2], -1);
  EXPECT_EQ(list[3], 4);
  EXPECT_EQ(SumInts(list, 4), 1);
  const int big[2] = {INT_MAX, 1};
  EXPECT_EQ(SumInts(big, 2), INT_MIN);  // 32-bit wrap, not undefined behaviour
}

}  // namespace
