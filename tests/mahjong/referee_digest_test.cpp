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
      {1, 1, 0xb87ecdc5d02cb76full},        {1, 7, 0xa94247c0424a9be9ull},
      {1, 20261214, 0xa14750b6fd922dceull}, {2, 1, 0x782de8bf16902ffeull},
      {2, 7, 0xa59af6f81d382be4ull},        {2, 20261214, 0x784a1dc1ae6b43b9ull},
  };
  for (const PinnedGame& game : games) {
    CReferee referee(game.variant, game.seed);
    for (int h = 0; h < 3000; ++h) referee.PlayHand();
    EXPECT_TRUE(referee.Stats().failures.empty()) << referee.Summary();
    EXPECT_EQ(referee.Stats().nDigest, game.digest)
        << "variant " << game.variant << " seed " << game.seed;
  }
}

}  // namespace
