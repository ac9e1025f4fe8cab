// The GDI table view's layout worked out by hand: the three-chair wall, the records the row
// layouts place on a 1024 x 768 view, the wall tiles and the large indicator, the flower
// rows, the view's buttons and the clock.
#include <gtest/gtest.h>

#include <vector>

#include "mahjong/gdi/gdi_clock.h"
#include "mahjong/gdi/gdi_layout.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_wall.h"
#include "tests/mahjong/scene/rect_expect.h"

namespace {

CMJSceneGeometry Gdi(int width, int height, bool small, int layoutWord = 4, int ownChair = 0) {
  SceneLayoutInput in;
  in.worldWidth = width;
  in.worldHeight = height;
  in.smallScreen = small;
  in.stripHeight = 30;  // the GDI view has no system strip
  in.plateHeight = 17;  // nor does it read the plate height for its spots
  in.layoutWord = layoutWord;
  in.ownChair = ownChair;
  return CMJSceneGeometry(GdiLayoutInput(in));
}

// Both screens' rows and areas are in the geometry's own size table.
TEST(GdiLayout, TopRowOfA1000x700View) {
  SceneRect r;
  ASSERT_TRUE(Gdi(1000, 700, false).GetSeatPanelRect(1, &r));
  ExpectRect(r, {287, 4, 713, 53}, "seat", 1);
}

TEST(GdiLayout, ThreeChairWall) {
  // 136 tiles over three chairs: 23, 22 and 23 stacks; the empty top seat has none and
  // the own segment is centred under the centre panel.
  const CMJSceneGeometry g = Gdi(1024, 768, false, 3);
  const R walls[4] = {{384, 95, 406, 414}, {618, 258, 618, 294}, {618, 108, 640, 414}, {317, 414, 708, 450}};
  for (int v = 0; v < 4; ++v) {
    SceneRect r;
    ASSERT_TRUE(g.GetWallRect(v, &r));
    ExpectRect(r, walls[v], "wall", v);
  }
}

TEST(GdiLayout, WallRecordsTilesAndIndicator) {
  const CMJSceneGeometry g = Gdi(1024, 768, false);
  SceneTables t;
  InitWallRows(g, CMJSeatMap(0, 4), &t);
  // Own chair 0: view 0 holds chair 1's segment (records 0-33), view 1 chair 2's (34-67),
  // view 2 chair 3's (68-101), view 3 the own (102-135).
  struct Place {
    int record, view, x, y;
  };
  const Place places[] = {{0, 0, 0, 208},   {1, 0, 0, 217},   {32, 0, 0, 0},     {33, 0, 0, 9},
                          {34, 1, 0, 0},    {35, 1, 0, 10},   {66, 1, 272, 0},   {68, 2, 0, 0},
                          {101, 2, 0, 218}, {102, 3, 272, 0}, {103, 3, 272, 10}, {135, 3, 0, 10}};
  for (const Place& p : places) {
    const TileRecord& r = t.m_aWall[p.record];
    EXPECT_EQ(r.nView, p.view) << p.record;
    EXPECT_EQ(r.nX, p.x) << p.record;
    EXPECT_EQ(r.nY, p.y) << p.record;
  }
  SceneRect tile;
  ASSERT_TRUE(GetWallTileRect(g, t.m_aWall[0], &tile));
  ExpectRect(tile, {384, 482, 406, 495}, "wall tile", 0);
  ASSERT_TRUE(GetWallTileRect(g, t.m_aWall[102], &tile));
  ExpectRect(tile, {678, 414, 695, 440}, "wall tile", 3);

  ExpectRect(GetJokerIndicatorRect(g, t, 102), {0, 0, 0, 0}, "hidden indicator", 3);
  t.m_aWall[102].bPresent = 1;
  ExpectRect(GetJokerIndicatorRect(g, t, 102), {0, 0, 0, 0}, "face-down indicator", 3);
  t.m_aWall[102].nFaceMode = 1;
  ExpectRect(GetJokerIndicatorRect(g, t, 102), {665, 397, 707, 457}, "indicator", 3);
  for (int bad : {-1, 136, 168, 100000}) ExpectRect(GetJokerIndicatorRect(g, t, bad), {0, 0, 0, 0}, "outside", bad);
}

TEST(GdiLayout, HandAndFlowerRecords) {
  const CMJSceneGeometry g = Gdi(1024, 768, false);
  SceneTables t;
  InitHandRows(g, 18, &t);
  struct Place {
    int view, index, x, y;
  };
  // Place 0 (the drawn tile) stands apart from places 1-13.
  const Place places[] = {{0, 0, 0, 377},   {0, 1, 0, 339},  {0, 13, 0, 27},  {1, 0, 0, 0},
                          {1, 1, 36, 0},    {1, 13, 348, 0}, {2, 0, 30, 0},   {2, 1, 30, 38},
                          {2, 13, 30, 350}, {3, 0, 558, 10}, {3, 1, 504, 10}, {3, 13, 0, 10}};
  for (const Place& p : places) {
    const TileRecord& r = t.m_aHand[p.view][p.index];
    EXPECT_EQ(r.nX, p.x) << p.view << "/" << p.index;
    EXPECT_EQ(r.nY, p.y) << p.view << "/" << p.index;
    EXPECT_EQ(r.nFace, kHiddenFace);
    EXPECT_EQ(r.bStanding, 1);
    EXPECT_EQ(r.bPresent, 0);
    EXPECT_EQ(r.nFaceMode, p.view == 3 ? 1 : 2);
  }
  EXPECT_EQ(t.m_aHand[3][14].bStanding, 0);

  InitFlowerRows(8, &t);
  const Place flowers[] = {{0, 0, 0, 0},   {0, 7, 0, 147}, {1, 0, 182, 0}, {1, 7, 0, 0},
                           {2, 0, 0, 147}, {2, 7, 0, 0},   {3, 0, 0, 0},   {3, 7, 182, 0}};
  for (const Place& p : flowers) {
    EXPECT_EQ(t.m_aFlower[p.view][p.index].nX, p.x) << p.view << "/" << p.index;
    EXPECT_EQ(t.m_aFlower[p.view][p.index].nY, p.y) << p.view << "/" << p.index;
  }
}

TEST(GdiLayout, FlowerRowShrinksToItsFlowers) {
  const CMJSceneGeometry g = Gdi(1024, 768, false);
  const R three[4] = {{59, 131, 92, 205}, {647, 53, 725, 89}, {932, 483, 965, 557}, {212, 658, 290, 694}};
  const R none[4] = {{59, 131, 92, 142}, {725, 53, 725, 89}, {932, 546, 965, 557}, {212, 658, 212, 694}};
  for (int v = 0; v < 4; ++v) {
    SceneRect r;
    ASSERT_TRUE(GetFlowerRowRect(g, v, 3, &r));
    ExpectRect(r, three[v], "three flowers", v);
    ASSERT_TRUE(GetFlowerRowRect(g, v, 0, &r));
    ExpectRect(r, none[v], "no flower", v);
  }
}

TEST(GdiLayout, ControlsAndClaimButtons) {
  const GdiControlRects c = LayoutControlRects(800, 600, 24);
  ExpectRect(c.start, {360, 440, 440, 470}, "start", -1);
  ExpectRect(c.ask, {0, 576, 70, 600}, "ask", -1);

  struct ButtonCase {
    const char* name;
    int width, height;
    bool small, chow;
    int y;
    int left[5];  // pung, kong, chow (-1 not placed), win, pass
  };
  const ButtonCase cases[] = {
      {"five", 1024, 768, false, true, 646, {884, 854, 914, 824, 784}},
      // Without chow the four move 30 to the right.
      {"four", 1024, 768, false, false, 646, {914, 884, -1, 854, 814}},
      {"five small", 800, 600, true, true, 488, {680, 650, 710, 620, 580}},
      {"four small", 800, 600, true, false, 488, {710, 680, -1, 650, 610}},
  };
  for (const ButtonCase& b : cases) {
    SCOPED_TRACE(b.name);
    for (int n = 1; n <= 5; ++n) {
      SceneRect r{};
      const bool placed = GetActionButtonRect(b.width, b.height, b.small, b.chow, n, &r);
      ASSERT_EQ(placed, b.left[n - 1] >= 0) << n;
      if (placed) ExpectRect(r, {b.left[n - 1], b.y, b.left[n - 1] + 28, b.y + 28}, "button", n);
    }
    SceneRect r{};
    EXPECT_FALSE(GetActionButtonRect(b.width, b.height, b.small, b.chow, 0, &r));
    EXPECT_FALSE(GetActionButtonRect(b.width, b.height, b.small, b.chow, 6, &r));
  }
}

TEST(GdiClock, HandSteps) {
  struct Case {
    int from, to;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {6, 2, {5, 4, 3, 2}}, {2, 6, {1, 0, 7, 6}}, {1, 7, {7, 7}}, {7, 1, {7, 1}},
      {4, 6, {5, 6}},       {6, 4, {5, 4}},       {6, 6, {}},     {6, 3, {}},
  };
  for (const Case& c : cases) {
    int steps[kGdiClockMaxSteps] = {-9, -9, -9, -9};
    const int n = GdiClockHandSteps(c.from, c.to, steps);
    EXPECT_EQ(std::vector<int>(steps, steps + n), c.steps) << c.from << "->" << c.to;
  }
}

TEST(GdiClock, Digits) {
  struct Case {
    int countdown, tens, units;
  };
  // Three digits show their first two; below zero shows 00.
  const Case cases[] = {{7, 0, 7}, {42, 4, 2}, {123, 1, 2}, {0, 0, 0}, {-5, 0, 0}, {99, 9, 9}};
  for (const Case& c : cases) {
    int d[2] = {-1, -1};
    GdiClockDigits(c.countdown, d);
    EXPECT_EQ(d[0], c.tens) << c.countdown;
    EXPECT_EQ(d[1], c.units) << c.countdown;
  }
}

}  // namespace
