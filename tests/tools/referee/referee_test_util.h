// Whole games played in memory: what every seeded run of the referee must show.
#pragma once

#include <gtest/gtest.h>

#include "tools/referee/referee.h"

namespace referee_test {

constexpr int kHands = 10000;

inline void ExpectCleanRun(const CReferee& referee) {
  const RefereeStats& s = referee.Stats();
  EXPECT_EQ(s.nHands, kHands);
  EXPECT_EQ(s.nWon + s.nDrawn, s.nHands);
  ASSERT_TRUE(s.failures.empty()) << referee.Summary();
  // Every kind of move and settlement term the variant allows happened, and no other.
  EXPECT_EQ(referee.FamilyFaults(), std::vector<std::string>()) << referee.Summary();
}

}  // namespace referee_test
