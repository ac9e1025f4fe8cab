// Row geometry of both screen sizes and all four views: seat panels, row lengths, wall
// segments, discard and flower areas and the last-discard spot, worked out by hand for a
// 753 x 700 world with a 30-pixel system strip and a 569 x 520 small-screen world.
#include <gtest/gtest.h>

#include "mahjong/gdi/gdi_layout.h"
#include "mahjong/scene/scene_geometry.h"
#include "tests/mahjong/scene/rect_expect.h"

namespace {

SceneLayoutInput Normal() {
  SceneLayoutInput in;
  in.worldWidth = 753;
  in.worldHeight = 700;
  in.stripHeight = 30;
  return in;
}

SceneLayoutInput Small() {
  SceneLayoutInput in;
  in.worldWidth = 569;
  in.worldHeight = 520;
  in.smallScreen = true;
  in.stripHeight = 30;  // a small screen ignores the strip
  return in;
}

struct SizeCase {
  const char* name;
  SceneLayoutInput input;
  int rowLength3, thickness3, meldY3;
  R centre;
  R seat[4], wall[4], discard[4], flower[4], last[4];
};

// The GDI table view's client area: small-screen tiles on both screens, no system strip.
SceneLayoutInput GdiView(int width, int height, bool small) {
  SceneLayoutInput in;
  in.worldWidth = width;
  in.worldHeight = height;
  in.smallScreen = small;
  in.stripHeight = 30;
  in.plateHeight = 17;
  return GdiLayoutInput(in);
}

const SizeCase kSizes[] = {
    {"normal",
     Normal(),
     744,
     87,
     25,
     {270, 260, 482, 380},
     {{34, 97, 83, 523}, {163, 34, 589, 83}, {670, 97, 719, 523}, {4, 579, 748, 666}},
     {{248, 240, 270, 481}, {193, 224, 482, 260}, {482, 159, 504, 400}, {270, 380, 559, 416}},
     {{172, 270, 238, 491}, {212, 153, 472, 214}, {514, 149, 580, 370}, {280, 426, 540, 487}},
     {{83, 97, 116, 276}, {381, 83, 589, 119}, {637, 344, 670, 523}, {4, 543, 212, 579}},
     {{107, 271, 161, 348}, {349, 107, 403, 184}, {592, 271, 646, 348}, {349, 478, 403, 555}}},
    {"small",
     Small(),
     564,
     70,
     17,
     {178, 190, 390, 310},
     {{10, 21, 59, 447}, {71, 10, 497, 59}, {510, 21, 559, 447}, {2, 440, 566, 510}},
     {{156, 170, 178, 411}, {101, 154, 390, 190}, {390, 89, 412, 330}, {178, 310, 467, 346}},
     {{88, 192, 154, 413}, {128, 91, 388, 152}, {414, 87, 480, 308}, {180, 348, 440, 409}},
     // Small-screen flower areas line up with the neighbouring discard areas.
     {{59, 91, 92, 270}, {272, 59, 480, 95}, {477, 230, 510, 409}, {88, 404, 296, 440}},
     {{83, 204, 125, 264}, {263, 83, 305, 143}, {444, 204, 486, 264}, {263, 356, 305, 416}}},
    // The GDI view keeps the 42 x 60 own tile and spot on a large screen, its side rows 10
    // and its top and own rows 4 from the edges; flower areas follow the screen size.
    {"gdi 1024x768",
     GdiView(1024, 768, false),
     600,
     70,
     17,
     {406, 294, 618, 414},
     {{10, 131, 59, 557}, {299, 4, 725, 53}, {965, 131, 1014, 557}, {212, 694, 812, 764}},
     {{384, 274, 406, 515}, {329, 258, 618, 294}, {618, 193, 640, 434}, {406, 414, 695, 450}},
     {{308, 304, 374, 525}, {348, 187, 608, 248}, {650, 183, 716, 404}, {416, 460, 676, 521}},
     {{59, 131, 92, 310}, {517, 53, 725, 89}, {932, 378, 965, 557}, {212, 658, 420, 694}},
     {{83, 314, 125, 374}, {491, 77, 533, 137}, {899, 314, 941, 374}, {491, 610, 533, 670}}},
    {"gdi 800x600 small",
     GdiView(800, 600, true),
     600,
     70,
     17,
     {294, 230, 506, 350},
     {{10, 61, 59, 487}, {187, 4, 613, 53}, {741, 61, 790, 487}, {100, 526, 700, 596}},
     {{272, 210, 294, 451}, {217, 194, 506, 230}, {506, 129, 528, 370}, {294, 350, 583, 386}},
     {{204, 232, 270, 453}, {244, 131, 504, 192}, {530, 127, 596, 348}, {296, 388, 556, 449}},
     {{59, 131, 92, 310}, {388, 53, 596, 89}, {708, 270, 741, 449}, {204, 490, 412, 526}},
     {{83, 244, 125, 304}, {379, 77, 421, 137}, {675, 244, 717, 304}, {379, 442, 421, 502}}},
};

TEST(SceneGeometry, RowsAndAreasPerSizeAndView) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.name);
    CMJSceneGeometry g(c.input);
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(g.GetRowLength(v), 426);
      EXPECT_EQ(g.GetRowThickness(v), 49);
    }
    EXPECT_EQ(g.GetRowLength(3), c.rowLength3);
    EXPECT_EQ(g.GetRowThickness(3), c.thickness3);
    EXPECT_EQ(g.GetMeldY(3), c.meldY3);
    EXPECT_EQ(g.GetMeldY(1), 11);
    EXPECT_EQ(g.GetMeldX(2), 16);
    EXPECT_EQ(g.GetMeldX(0) + g.GetMeldY(0) + g.GetMeldX(3), 0);
    ExpectRect(g.GetCentrePanelRect(), c.centre, "centre", -1);
    for (int v = 0; v < 4; ++v) {
      SceneRect r;
      ASSERT_TRUE(g.GetSeatPanelRect(v, &r));
      ExpectRect(r, c.seat[v], "seat panel", v);
      ASSERT_TRUE(g.GetWallRect(v, &r));
      ExpectRect(r, c.wall[v], "wall", v);
      ASSERT_TRUE(g.GetDiscardRect(v, &r));
      ExpectRect(r, c.discard[v], "discard", v);
      ASSERT_TRUE(g.GetFlowerArea(v, &r));
      ExpectRect(r, c.flower[v], "flower", v);
      ASSERT_TRUE(g.GetLastDiscardRect(v, &r));
      ExpectRect(r, c.last[v], "last discard", v);
    }
  }
}

TEST(SceneGeometry, ViewsOutsideTheTableLeaveTheRectangleAlone) {
  CMJSceneGeometry g(Normal());
  for (int v : {-1, 4}) {
    SceneRect r;
    r.left = 7;
    EXPECT_FALSE(g.GetSeatPanelRect(v, &r));
    EXPECT_FALSE(g.GetWallRect(v, &r));
    EXPECT_FALSE(g.GetDiscardRect(v, &r));
    EXPECT_FALSE(g.GetFlowerArea(v, &r));
    EXPECT_FALSE(g.GetLastDiscardRect(v, &r));
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(g.GetRowLength(v), 0);
    EXPECT_EQ(g.GetRowThickness(v), 0);
    EXPECT_EQ(g.GetViewWallStacks(v), 0);
  }
}

struct StackCase {
  int codes, layoutWord, own;
  int stacks[4];  // GetWallStacks
  int views[4];   // GetViewWallStacks of views 0-3
};

const StackCase kStacks[] = {
    {136, 4, 0, {17, 17, 17, 17}, {17, 17, 17, 17}},
    {138, 4, 0, {18, 17, 17, 17}, {18, 17, 17, 17}},
    {140, 4, 2, {18, 17, 18, 17}, {18, 17, 18, 17}},
    {142, 4, 1, {18, 18, 18, 17}, {18, 18, 17, 18}},
    // Three chairs: the top segment is empty.
    {136, 3, 0, {23, 22, 0, 23}, {23, 0, 22, 23}},
    {136, 3, 1, {23, 22, 0, 23}, {22, 0, 23, 23}},
    {136, 3, 2, {23, 22, 0, 23}, {23, 0, 23, 22}},
    {132, 3, 0, {22, 22, 0, 22}, {22, 0, 22, 22}},
    {134, 3, 0, {23, 22, 0, 22}, {23, 0, 22, 22}},
    // Counts the layout cannot split, and other layouts, give empty segments, not garbage.
    {137, 4, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {136, 2, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {136, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

TEST(SceneGeometry, WallStacks) {
  for (const StackCase& c : kStacks) {
    SceneLayoutInput in = Normal();
    in.tileCodeCount = c.codes;
    in.layoutWord = c.layoutWord;
    in.ownChair = c.own;
    CMJSceneGeometry g(in);
    int s[4] = {-5, -5, -5, -5};
    g.GetWallStacks(s);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s[i], c.stacks[i]) << c.codes << "/" << c.layoutWord << " segment " << i;
      EXPECT_EQ(g.GetViewWallStacks(i), c.views[i])
          << c.codes << "/" << c.layoutWord << " own " << c.own << " view " << i;
    }
  }
}

TEST(SceneGeometry, ThreeChairWallAndDiscardAreas) {
  SceneLayoutInput in = Normal();
  in.layoutWord = 3;  // own chair 0: views 0-3 show 23, 0, 22, 23 stacks
  CMJSceneGeometry g(in);
  const R wall[4] = {{248, 61, 270, 380}, {482, 224, 482, 260}, {482, 74, 504, 380}, {181, 380, 572, 416}};
  const R discard[4] = {{172, 149, 238, 370}, {212, 153, 472, 214}, {514, 149, 580, 370}, {246, 426, 506, 487}};
  for (int v = 0; v < 4; ++v) {
    SceneRect r;
    ASSERT_TRUE(g.GetWallRect(v, &r));
    ExpectRect(r, wall[v], "wall", v);
    ASSERT_TRUE(g.GetDiscardRect(v, &r));
    ExpectRect(r, discard[v], "discard", v);
  }
  // The small screen's view 0 flowers start 21 below its panel when no top row lies there.
  SceneLayoutInput small = Small();
  small.layoutWord = 3;
  SceneRect r;
  ASSERT_TRUE(CMJSceneGeometry(small).GetFlowerArea(0, &r));
  ExpectRect(r, {59, 42, 92, 221}, "flower", 0);
}

TEST(SceneGeometry, MetricsOfBothSizes) {
  const SceneMetrics big = SceneMetrics::For(false), small = SceneMetrics::For(true);
  EXPECT_EQ(big.m_nHandTileW, 54);
  EXPECT_EQ(big.m_nHandTileH, 77);
  EXPECT_EQ(small.m_nHandTileW, 42);
  EXPECT_EQ(small.m_nHandTileH, 60);
  // Lying cells: 33 x 32 at the sides, 26 x 36 above and below.
  for (const SceneMetrics* m : {&big, &small}) {
    for (int v : {0, 2}) {
      EXPECT_EQ(m->m_aLying[v].nAcross, 33);
      EXPECT_EQ(m->m_aLying[v].nAlong + m->m_aLying[v].nThick, 32);
    }
    for (int v : {1, 3}) {
      EXPECT_EQ(m->m_aLying[v].nAlong, 26);
      EXPECT_EQ(m->m_aLying[v].nAcross + m->m_aLying[v].nThick, 36);
    }
  }
}

}  // namespace
