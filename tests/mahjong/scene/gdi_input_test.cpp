// The own hand under the GDI view's mouse: hit tests on the laid-out row, the raise of one
// tile and the drop of a right-dragged tile at every kind of target.
#include <gtest/gtest.h>

#include <vector>

#include "mahjong/gdi/gdi_hand_input.h"
#include "mahjong/gdi/gdi_layout.h"
#include "mahjong/scene/scene_rows.h"

namespace {

constexpr HandRowShape kShape{18, 14};

// The own row of a 1024 x 768 view: places 1-13 stand with faces 11-23 (place i at x
// 546 - 42i), place 0 holds the drawn tile 10 when asked for.
struct OwnRow {
  SceneTables t;
  TileRecord* row = t.m_aHand[3];
  explicit OwnRow(bool drawn) {
    SceneLayoutInput in;
    in.worldWidth = 1024;
    in.worldHeight = 768;
    InitHandRows(CMJSceneGeometry(GdiLayoutInput(in)), 18, &t);
    for (int i = 0; i < 14; ++i) {
      row[i].nFace = 10 + i;
      row[i].bPresent = i > 0 || drawn;
      row[i].bStanding = row[i].bPresent;
    }
  }
  std::vector<int> Faces() const {
    std::vector<int> f;
    for (int i = 0; i < 14; ++i) f.push_back(row[i].bPresent ? row[i].nFace : -1);
    return f;
  }
  // The drag of place i begun: raised, its face, joker mark and home x remembered.
  DragState Grab(int i) {
    row[i].bRaised = 1;
    DragState d{};
    d.m_nDragIndex = i;
    d.m_nDragFace = row[i].nFace;
    d.m_bDragJoker = row[i].bJoker;
    d.m_nDragX = d.m_nDragY = row[i].nX;
    d.m_nDragY = row[i].nY;
    d.m_bDragging = 1;
    return d;
  }
};

TEST(GdiHandInput, HitTests) {
  OwnRow own(true);
  own.row[5].bLocked = 1;
  own.row[9].bStanding = 0;  // laid in a meld
  struct Case {
    int x, y, hand, column;
  };
  const Case cases[] = {
      {558, 10, 0, 0}, {599, 79, 0, -1}, {545, 10, 1, 1},   {550, 10, -1, -1},  // between 1 and 0
      {504, 9, -1, 1},                                                          // above the tile's box
      {0, 40, 13, 13}, {341, 40, -1, 5}, {180, 40, -1, -1}, {600, 40, -1, -1}, {30, 80, -1, -1}, {-1, 40, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GdiHitTestHand(own.row, kShape, c.x, c.y), c.hand) << c.x << "," << c.y;
    EXPECT_EQ(GdiHitTestHandColumn(own.row, kShape, 70, c.x, c.y), c.column) << c.x << "," << c.y;
  }
}

TEST(GdiHandInput, RaiseOnlyOneTile) {
  OwnRow own(false);
  GdiRaiseOnly(own.row, kShape, 4);
  GdiRaiseOnly(own.row, kShape, 7);
  EXPECT_EQ(GdiFindRaised(own.row, kShape), 7);
  EXPECT_EQ(own.row[4].bRaised, 0);
  GdiRaiseOnly(own.row, kShape, -1);
  EXPECT_EQ(GdiFindRaised(own.row, kShape), -1);
}

TEST(GdiHandInput, MoveDraggedTile) {
  struct Case {
    const char* name;
    bool drawn;
    int dragged, letGoX, target;  // letGoX: the dragged tile's x when let go (-1: home)
    bool moved;
    std::vector<int> faces;
  };
  const Case cases[] = {
      {"over the last tile's right half goes behind it",
       false,
       3,
       -10,
       -1,
       true,
       {-1, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 13}},
      {"let go inside the row stays",
       false,
       3,
       200,
       -1,
       false,
       {-1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"wholly left of the row stays",
       false,
       3,
       -50,
       -1,
       false,
       {-1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"0 without a drawn tile is 1", false, 5, -1, 0, true, {-1, 15, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"0 with a drawn tile", true, 5, -1, 0, true, {15, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"above lands before the target",
       false,
       2,
       -1,
       6,
       true,
       {-1, 11, 13, 14, 15, 12, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"below lands on the target", false, 9, -1, 4, true, {-1, 11, 12, 13, 19, 14, 15, 16, 17, 18, 20, 21, 22, 23}},
      {"just above is the same place",
       false,
       4,
       -1,
       5,
       false,
       {-1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
      {"its own place", false, 4, -1, 4, false, {-1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnRow own(c.drawn);
    DragState d = own.Grab(c.dragged);
    const int home = own.row[c.dragged].nX;
    own.row[c.dragged].bDragging = 1;
    if (c.letGoX != -1) own.row[c.dragged].nX = c.letGoX;
    EXPECT_EQ(GdiMoveDraggedTile(own.row, kShape, &d, c.target), c.moved);
    EXPECT_EQ(own.Faces(), c.faces);
    EXPECT_EQ(own.row[c.dragged].nX, home);
    EXPECT_EQ(own.row[c.dragged].bRaised, 0);
    EXPECT_EQ(own.row[c.dragged].bDragging, 0);
    EXPECT_EQ(d.m_nDragIndex, -1);
    EXPECT_EQ(d.m_bDragging, 0);
  }
}

TEST(GdiHandInput, MovedTilesTakeTheirMarks) {
  OwnRow own(false);
  own.row[4].bJoker = 1;
  own.row[5].bLocked = 1;
  own.row[2].bJoker = 1;
  DragState d = own.Grab(2);
  ASSERT_TRUE(GdiMoveDraggedTile(own.row, kShape, &d, 7));
  // 3-6 moved down one place with their marks; the dragged joker lands unlocked at 6.
  EXPECT_EQ(own.row[3].bJoker, 1);
  EXPECT_EQ(own.row[4].bLocked, 1);
  EXPECT_EQ(own.row[5].bLocked, 0);
  EXPECT_EQ(own.row[6].nFace, 12);
  EXPECT_EQ(own.row[6].bJoker, 1);
  EXPECT_EQ(own.row[6].bLocked, 0);
}

TEST(GdiHandInput, NoDragTouchesNothing) {
  OwnRow own(false);
  const std::vector<int> before = own.Faces();
  for (int index : {-1, 18, 40}) {
    DragState d{};
    d.m_nDragIndex = index;
    d.m_bDragging = 1;
    EXPECT_FALSE(GdiMoveDraggedTile(own.row, kShape, &d, 3));
    EXPECT_EQ(own.Faces(), before);
    EXPECT_EQ(d.m_nDragIndex, -1);
    EXPECT_EQ(d.m_bDragging, 0);
  }
}

}  // namespace
