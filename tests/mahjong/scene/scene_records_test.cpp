// The record tables by kind: kinds 2 and 3 share the hand table, kind 6 ignores the index,
// and places outside a table or unknown kinds give no record.
#include <gtest/gtest.h>

#include "mahjong/scene/scene_records.h"

namespace {

TEST(SceneRecords, TileRecordByKind) {
  static SceneTables t;
  t.Clear();
  EXPECT_EQ(t.GetTileRecord(kKindWall, 3, 167), &t.m_aWall[167]);
  EXPECT_EQ(t.GetTileRecord(kKindStanding, 2, 5), &t.m_aHand[2][5]);
  EXPECT_EQ(t.GetTileRecord(kKindLaid, 2, 5), &t.m_aHand[2][5]);
  EXPECT_EQ(t.GetTileRecord(kKindFlower, 1, 35), &t.m_aFlower[1][35]);
  EXPECT_EQ(t.GetTileRecord(kKindDiscard, 0, 0), &t.m_aDiscard[0][0]);
  for (int index : {-1, 0, 7, 1000}) EXPECT_EQ(t.GetTileRecord(kKindLastDiscard, 3, index), &t.m_aLastDiscard[3]);

  struct Bad {
    int kind, view, index;
  };
  const Bad bad[] = {{0, 0, 0},
                     {7, 0, 0},
                     {kKindWall, 0, 168},
                     {kKindWall, 0, -1},
                     {kKindStanding, 4, 0},
                     {kKindLaid, -1, 0},
                     {kKindStanding, 0, 32},
                     {kKindFlower, 0, 36},
                     {kKindDiscard, 3, 36},
                     {kKindLastDiscard, 4, 0}};
  for (const Bad& b : bad)
    EXPECT_EQ(t.GetTileRecord(b.kind, b.view, b.index), nullptr) << b.kind << " " << b.view << " " << b.index;
}

}  // namespace
