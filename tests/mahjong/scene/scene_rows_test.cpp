// The hand rows' starting layout: standing hidden places below the hand size, the
// drawn-tile place off the row, depths per view, nothing present.
#include <gtest/gtest.h>

#include <cstring>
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
      {0, 0, 0, 377, 2400, 2},  {0, 1, 0, 339, 2399, 2},  {0, 13, 0, 27, 2387, 2}, {1, 0, 0, 0, 2400, 2},
      {1, 1, 36, 0, 2401, 2},   {1, 13, 348, 0, 2413, 2}, {2, 0, 30, 0, 2400, 2},  {2, 5, 30, 142, 2405, 2},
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

// The own row in worlds of the three screens' table columns (and a few pixels either side of
// a fit): a row of whole steps where it fits; else the standing tiles step closer, so that
// the first place starts at the panel's left edge and the drawn-tile place, a gap of 12 after
// the row, ends at its right edge, with the panel inside the world.
TEST(SceneRows, TheOwnRowStaysInsideTheWorld) {
  struct Case {
    int world;
    bool small, gdi;
    int step, length;
  };
  const Case cases[] = {
      {952, false, false, 54, 768},  // 1280 x 1024: unchanged
      {768, false, false, 54, 768}, {767, false, false, 53, 756}, {753, false, false, 52, 744},  // 1024 x 768
      {749, false, false, 52, 744}, {569, true, false, 39, 564},                                 // 800 x 600
      {538, true, false, 36, 528},  {749, false, true, 42, 600},   // the GDI view's smaller tiles fit
      {565, false, true, 39, 564},  {200, false, false, 36, 552},  // never closer than two thirds of a tile
      {0, false, false, 54, 768},                                  // no world yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.world) + (c.small ? " small" : "") + (c.gdi ? " gdi" : ""));
    SceneLayoutInput in;
    in.worldWidth = c.world;
    in.worldHeight = 600;
    in.smallScreen = c.small;
    in.gdiTable = c.gdi;
    const CMJSceneGeometry g(in);
    EXPECT_EQ(g.GetOwnTileStep(), c.step);
    EXPECT_EQ(g.GetRowLength(3), c.length);
    SceneRect panel;
    ASSERT_TRUE(g.GetSeatPanelRect(3, &panel));
    EXPECT_EQ(panel.right - panel.left, c.length);
    if (c.length <= c.world) {
      EXPECT_GE(panel.left, 0);
      EXPECT_LE(panel.right, c.world);
    }
    static SceneTables t;
    InitHandRows(g, 18, &t);
    const TileRecord* row = t.m_aHand[3];
    const int w = g.Metrics().m_nHandTileW;
    EXPECT_EQ(row[13].nX, 0);
    for (int i = 2; i <= 13; ++i) EXPECT_EQ(row[i - 1].nX - row[i].nX, c.step) << i;
    EXPECT_EQ(row[0].nX - (row[1].nX + w), 12);
    EXPECT_EQ(row[0].nX + w, c.length);
  }
}

}  // namespace

namespace {

TEST(SceneRows, DiscardRowsWorkedPlaces) {
  static SceneTables t;
  t.Clear();
  InitDiscardRows(&t);
  ResetLastDiscards(&t);
  for (int i = 0; i < 21; ++i) ASSERT_TRUE(AddDiscard(&t, 3, 100 + i));
  // The eleventh discard lies below the first, the 21st on the first two lines.
  EXPECT_EQ(FindLastDiscard(t, 3), 20);
  EXPECT_EQ(t.m_aDiscard[3][10].nFace, 110);
  EXPECT_EQ(t.m_aDiscard[3][10].nX, 0);
  EXPECT_EQ(t.m_aDiscard[3][10].nY, 25);
  EXPECT_EQ(t.m_aDiscard[3][20].nX, 13);
  EXPECT_EQ(t.m_aDiscard[3][20].nY, 8);
  EXPECT_EQ(t.m_aDiscard[3][20].nZ, 200);
  // View 1 runs right to left from the wall side.
  EXPECT_EQ(t.m_aDiscard[1][0].nX, 234);
  EXPECT_EQ(t.m_aDiscard[1][0].nY, 25);
  EXPECT_EQ(t.m_aDiscard[1][9].nX, 0);
  EXPECT_EQ(t.m_aDiscard[1][9].nY, 25);
}

TEST(SceneRows, EveryDiscardPlaceLiesInItsAreaOnce) {
  static SceneTables t;
  InitDiscardRows(&t);
  for (int v = 0; v < 4; ++v) {
    const bool side = v == 0 || v == 2;
    const int areaW = side ? 66 : 260, areaH = side ? 221 : 61, cellW = side ? 33 : 26, cellH = side ? 32 : 36;
    for (int i = 0; i < kDiscardRecords; ++i) {
      const TileRecord& r = t.m_aDiscard[v][i];
      EXPECT_GE(r.nX, 0) << v << "/" << i;
      EXPECT_GE(r.nY, 0) << v << "/" << i;
      EXPECT_LE(r.nX + cellW, areaW) << v << "/" << i;
      EXPECT_LE(r.nY + cellH, areaH) << v << "/" << i;
      EXPECT_EQ(r.nView, v);
      EXPECT_EQ(r.nFaceMode, 1);
      EXPECT_EQ(r.bPresent, 0);
      for (int j = 0; j < i; ++j) {
        const TileRecord& o = t.m_aDiscard[v][j];
        EXPECT_FALSE(o.nX == r.nX && o.nY == r.nY && o.nZ == r.nZ) << v << ": " << j << " and " << i;
      }
    }
  }
}

TEST(SceneRows, FullDiscardRowAndHiddenLastDiscard) {
  static SceneTables t;
  t.Clear();
  InitDiscardRows(&t);
  ResetLastDiscards(&t);
  EXPECT_EQ(FindLastDiscard(t, 2), -1);
  t.m_aLastDiscard[2].nFaceMode = 0;
  for (int i = 0; i < kDiscardRecords; ++i) ASSERT_TRUE(AddDiscard(&t, 2, i));
  EXPECT_EQ(t.m_aDiscard[2][0].nFaceMode, 0);
  const SceneTables before = t;
  EXPECT_FALSE(AddDiscard(&t, 2, 99));
  EXPECT_FALSE(AddDiscard(&t, 4, 99));
  EXPECT_FALSE(AddDiscard(&t, -1, 99));
  EXPECT_EQ(std::memcmp(&before, &t, sizeof(t)), 0);
  EXPECT_EQ(FindLastDiscard(t, 2), 35);
  EXPECT_EQ(FindLastDiscard(t, 4), -1);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(t.m_aLastDiscard[v].nZ, 3000);
    EXPECT_EQ(t.m_aLastDiscard[v].nView, v);
  }
  // Every row and spot at once; the faces stay.
  SetDiscardsPresent(&t, 1);
  SetLastDiscardsPresent(&t, 1);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(FindLastDiscard(t, v), 35) << v;
    EXPECT_EQ(t.m_aLastDiscard[v].bPresent, 1) << v;
  }
  SetDiscardsPresent(&t, 0);
  SetLastDiscardsPresent(&t, 0);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(FindLastDiscard(t, v), -1) << v;
    EXPECT_EQ(t.m_aLastDiscard[v].bPresent, 0) << v;
  }
  EXPECT_EQ(t.m_aDiscard[2][7].nFace, 7);
}

TEST(SceneRows, FlowerRowsRunInTheSeatsOwnOrder) {
  static SceneTables t;
  t.Clear();
  t.m_aFlower[1][20].bPresent = 1;
  InitFlowerRows(8, &t);
  struct P {
    int view, index, x, y, z;
  };
  const P places[] = {{0, 0, 0, 0, 1000},   {0, 7, 0, 147, 1007}, {1, 0, 182, 0, 1000}, {1, 7, 0, 0, 993},
                      {2, 0, 0, 147, 1000}, {2, 7, 0, 0, 993},    {3, 0, 0, 0, 1000},   {3, 7, 182, 0, 1007}};
  for (const P& p : places) {
    const TileRecord& r = t.m_aFlower[p.view][p.index];
    EXPECT_EQ(r.nX, p.x) << p.view << "/" << p.index;
    EXPECT_EQ(r.nY, p.y) << p.view << "/" << p.index;
    EXPECT_EQ(r.nZ, p.z) << p.view << "/" << p.index;
  }
  EXPECT_EQ(t.m_aFlower[1][20].bPresent, 0);
  EXPECT_EQ(t.m_aFlower[3][8].nZ, 0);
  EXPECT_EQ(t.m_aFlower[3][8].nView, 3);
  InitFlowerRows(1000, &t);  // clamped to the row
  EXPECT_EQ(t.m_aFlower[0][35].nY, 21 * 35);
}

}  // namespace
