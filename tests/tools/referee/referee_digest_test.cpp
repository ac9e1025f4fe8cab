// The referee's games are pinned: a change inside the rules, the table model or the
// auto-play score that alters any hand's result record alters these digests.
#include <gtest/gtest.h>

#include "tools/referee/referee.h"

namespace {

struct PinnedGame {
  int variant;
  uint32_t seed;
  uint64_t digest;
};

TEST(RefereeDigest, SeededGamesKeepTheirResults) {
  const PinnedGame games[] = {
      {1, 1, 0x201175beb0966ba0ull}, {1, 7, 0x746e85a120d41d45ull}, {1, 20261214, 0x83fcefc8432dbd86ull},
      {2, 1, 0x3219d0ff1c359ed1ull}, {2, 7, 0x6d1dd4cf91667759ull}, {2, 20261214, 0xf960d4441a19db0cull},
  };
  for (const PinnedGame& game : games) {
    CReferee referee(game.variant, game.seed);
    for (int h = 0; h < 3000; ++h) referee.PlayHand();
    EXPECT_TRUE(referee.Stats().failures.empty()) << referee.Summary();
    EXPECT_EQ(referee.Stats().nDigest, game.digest) << "variant " << game.variant << " seed " << game.seed;
  }
}

}  // namespace
