// The hand rows' starting layout: standing hidden places below the hand size, the
// drawn-tile place off the row, depths per view, nothing present.
#include <gtest/gtest.h>

#include <string>

#include "mahjong/scene/scene_rows.h"

namespace {

TEST(SceneRows, InitHandRowsPerView) {
  SceneLayoutInput in;
  in.worldWidth = 1024;
  in.worldHeight = 738;
  CMJSceneGeometry g(in);
  static SceneTables t;
  t.Clear();
  t.m_aHand[0][5].bPresent = 1;
  t.m_aHand[3][20].nFace = 9;
  InitHandRows(g, 18, &t);
  struct Place {
    int view, index, x, y, z, faceMode;
  };
  const Place places[] = {
      {0, 0, 0, 377, 2400, 2}, {0, 1, 0, 339, 2399, 2}, {0, 13, 0, 27, 2387, 2},
      {1, 0, 0, 0, 2400, 2},   {1, 1, 36, 0, 2401, 2},  {1, 13, 348, 0, 2413, 2},
      {2, 0, 30, 0, 2400, 2},  {2, 5, 30, 142, 2405, 2},
      {3, 0, 714, 10, 2800, 1}, {3, 1, 648, 10, 2799, 1}, {3, 13, 0, 10, 2787, 1},
  };
  for (const Place& p : places) {
    const TileRecord& r = t.m_aHand[p.view][p.index];
    SCOPED_TRACE(std::to_string(p.view) + "/" + std::to_string(p.index));
    EXPECT_EQ(r.nX, p.x);
    EXPECT_EQ(r.nY, p.y);
    EXPECT_EQ(r.nZ, p.z);
    EXPECT_EQ(r.nFaceMode, p.faceMode);
    EXPECT_EQ(r.nFace, kHiddenFace);
    EXPECT_EQ(r.bStanding, 1);
    EXPECT_EQ(r.nView, p.view);
  }
  for (int v = 0; v < 4; ++v) {
    for (int i = 0; i < kHandRecords; ++i) EXPECT_EQ(t.m_aHand[v][i].bPresent, 0);
    // The meld places hold no standing tile; places past the slot count are cleared.
    EXPECT_EQ(t.m_aHand[v][14].bStanding, 0);
    EXPECT_EQ(t.m_aHand[v][17].nZ, v == 0 ? 2383 : v == 3 ? 2783 : 2417);
    EXPECT_EQ(t.m_aHand[v][18].nZ, 0);
  }
  EXPECT_EQ(t.m_aHand[3][20].nFace, 0);
}

}  // namespace
