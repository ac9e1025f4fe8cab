// Hand-row operations: removing a standing tile, closing the drawn-tile place after a
// claim, and the chow or pung take step on known and on hidden hands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mahjong/scene/scene_hand_ops.h"

namespace {

const HandRowShape kShape;

struct Row {
  TileRecord r[kHandRecords];
  Row() { std::memset(r, 0, sizeof(r)); }
  // Standing faces from place `from` on.
  void Stand(int from, const std::vector<int>& faces) {
    for (size_t i = 0; i < faces.size(); ++i) {
      TileRecord& t = r[from + i];
      t.nFace = faces[i];
      t.bPresent = t.bStanding = 1;
      t.nFaceMode = 1;
      t.nDirection = 1;
    }
  }
  std::vector<int> Standing() const {
    std::vector<int> out;
    for (int i = 0; i < kShape.size; ++i)
      if (r[i].bPresent && r[i].bStanding) out.push_back(r[i].nFace);
    return out;
  }
};

ActionBody Body(int claimed, int a, int b) {
  ActionBody body;
  std::memset(&body, 0, sizeof(body));
  body.nTile = claimed;
  body.anCard[0] = a;
  body.anCard[1] = b;
  return body;
}

TEST(SceneHandOps, RemoveHandTile) {
  Row row;
  row.Stand(0, {60, 10, 20, 30, 40, 50});
  row.r[4].bLocked = 1;
  row.r[4].bJoker = 1;
  row.r[3].bRaised = 1;
  // Place 0 is only emptied.
  ASSERT_TRUE(RemoveHandTile(row.r, kShape, 60));
  EXPECT_EQ(row.Standing(), (std::vector<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(row.r[1].nFace, 10);
  // A tile in the middle closes the gap; the marks move with their tiles.
  ASSERT_TRUE(RemoveHandTile(row.r, kShape, 30));
  EXPECT_EQ(row.Standing(), (std::vector<int>{10, 20, 40, 50}));
  EXPECT_EQ(row.r[3].nFace, 40);
  EXPECT_EQ(row.r[3].bLocked, 1);
  EXPECT_EQ(row.r[3].bJoker, 1);
  EXPECT_EQ(row.r[3].bRaised, 0);
  EXPECT_EQ(row.r[5].bPresent, 0);
  // A code the row does not hold standing changes nothing.
  row.r[16].nFace = 77;
  row.r[16].bPresent = 1;  // a laid tile
  const Row before = row;
  EXPECT_FALSE(RemoveHandTile(row.r, kShape, 99));
  EXPECT_FALSE(RemoveHandTile(row.r, kShape, 77));
  EXPECT_EQ(std::memcmp(before.r, row.r, sizeof(row.r)), 0);
}

TEST(SceneHandOps, PungOnAKnownHandKeepsTheOrder) {
  Row row;
  row.Stand(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  TakePungChowTiles(row.r, kShape, Body(5, 5, 9));
  EXPECT_EQ(row.Standing(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13}));
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(row.r[i].bPresent && row.r[i].bStanding) << i;
  for (int i = 11; i <= 13; ++i) EXPECT_FALSE(row.r[i].bPresent) << i;
  EXPECT_EQ(row.r[0].nFaceMode, 1);
  EXPECT_EQ(row.r[0].nDirection, 1);
}

TEST(SceneHandOps, TakeStepOnAHiddenHand) {
  Row row;
  row.Stand(1, std::vector<int>(13, kHiddenFace));
  TakePungChowTiles(row.r, kShape, Body(5, 6, 7));
  EXPECT_EQ(row.Standing().size(), 11u);
  EXPECT_TRUE(row.r[0].bPresent && row.r[0].bStanding);
  EXPECT_FALSE(row.r[11].bPresent || row.r[12].bPresent || row.r[13].bPresent);
  EXPECT_TRUE(row.r[10].bPresent);

  // Fewer than three standing tiles: only standing places from 1 up are taken.
  for (int standing : {1, 2}) {
    Row few;
    few.Stand(1, std::vector<int>(standing, kHiddenFace));
    few.r[15].bPresent = 1;  // a laid meld tile
    few.r[15].nMeld = 1;
    TakePungChowTiles(few.r, kShape, Body(5, 6, 7));
    EXPECT_FALSE(few.r[1].bPresent || few.r[2].bPresent) << standing;
    EXPECT_TRUE(few.r[0].bPresent && few.r[0].bStanding) << standing;
    EXPECT_TRUE(few.r[15].bPresent) << standing;
  }
}

}  // namespace
