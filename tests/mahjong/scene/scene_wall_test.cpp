// The wall row: segment starts and stack places per view, and the restore of the used
// positions from the table state's wall words, bad words included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mahjong/scene/scene_wall.h"

namespace {

SceneLayoutInput Layout(int own, int layoutWord) {
  SceneLayoutInput in;
  in.worldWidth = 1024;
  in.worldHeight = 738;
  in.ownChair = own;
  in.layoutWord = layoutWord;
  return in;
}

TEST(SceneWall, SegmentStarts) {
  // Four chairs, 17 stacks each: chairs 1, 2, 3, 0 start at 0, 34, 68, 102.
  const CMJSceneGeometry four(Layout(0, 4));
  const CMJSeatMap seats4(0, 4);
  const int want4[4] = {0, 34, 68, 102};  // views 0-3 show chairs 1, 2, 3, 0
  for (int v = 0; v < 4; ++v) EXPECT_EQ(GetWallSegmentStart(four, seats4, v), want4[v]) << v;
  // Three chairs: 136 = 3 x 2 x 22 + 4, stacks (23, 22, 0, 23); chairs 1, 2, 0.
  const CMJSceneGeometry three(Layout(1, 3));
  const CMJSeatMap seats3(1, 3);
  EXPECT_EQ(GetWallSegmentStart(three, seats3, 3), 0);   // chair 1
  EXPECT_EQ(GetWallSegmentStart(three, seats3, 0), 46);  // chair 2
  EXPECT_EQ(GetWallSegmentStart(three, seats3, 2), 90);  // chair 0
  EXPECT_EQ(GetWallSegmentStart(three, seats3, 1), 0);   // the empty top
  EXPECT_EQ(GetWallSegmentStart(three, seats3, 7), 0);
}

TEST(SceneWall, InitWallRowsLaysEveryStack) {
  const CMJSceneGeometry g(Layout(0, 4));
  const CMJSeatMap seats(0, 4);
  SceneTables t;
  t.Clear();
  InitWallRows(g, seats, &t);
  // View 0 shows chair 1: records 0-33, stack k from the bottom up.
  SceneRect r;
  g.GetWallRect(0, &r);
  EXPECT_EQ(t.m_aWall[0].nView, 0);
  EXPECT_EQ(t.m_aWall[33].nView, 0);
  EXPECT_EQ(t.m_aWall[2].nY, (r.bottom - r.top) - 26 - 20);
  EXPECT_EQ(t.m_aWall[3].nY, t.m_aWall[2].nY + 9);
  EXPECT_EQ(t.m_aWall[2].nZ, 1400 - 2);
  EXPECT_EQ(t.m_aWall[3].nZ, 1200 - 2);
  // View 1 shows chair 2: records 34-67, stack k at 17k, the lower tile 10 down.
  EXPECT_EQ(t.m_aWall[36].nView, 1);
  EXPECT_EQ(t.m_aWall[36].nX, 17);
  EXPECT_EQ(t.m_aWall[37].nY, 10);
  // View 2 shows chair 3: 68-101; view 3 the own chair 0: 102-135.
  EXPECT_EQ(t.m_aWall[70].nView, 2);
  EXPECT_EQ(t.m_aWall[70].nY, 13);
  EXPECT_EQ(t.m_aWall[71].nY, 23);
  EXPECT_EQ(t.m_aWall[71].nZ, 1200 + 70);
  g.GetWallRect(3, &r);
  EXPECT_EQ(t.m_aWall[102].nX, (r.right - r.left) - 17);
  EXPECT_EQ(t.m_aWall[135].nView, 3);
  EXPECT_EQ(t.m_aWall[136].nView, 0);
}

struct WallCase {
  const char* name;
  int head, next, counter, indicatorPos, indicatorCard;
  std::vector<int> gone;  // the positions emptied (when the list is short enough)
  int left;
  int logLines;
  bool dealt = false;  // the hands hold tiles
};

TEST(SceneWall, RestoreWall) {
  std::vector<int> ten;
  for (int p = 10; p < 20; ++p) ten.push_back(p);
  const WallCase cases[] = {
      {"head 10, next 20", 10, 20, 0, -1, -1, ten, 126, 0},
      {"next at the head", 10, 10, 0, -1, -1, {}, 136, 0},
      {"drawn round to the head", 94, 94, 1, -1, -1, {92, 93, 94, 0}, 0, 0, true},
      {"two replacements", 10, 10, 2, -1, -1, {8, 9}, 134, 0},
      {"replacement steps over the indicator", 10, 10, 4, 8, 100, {9, 6, 7}, 133, 0},
      {"counter never reached", 10, 20, 0x7FFFFFFF, -1, -1, {}, 0, 1},
      {"counter stepped past", 10, 10, 1, 8, 100, {9}, 135, 1},
      {"head outside the wall", 500, 20, 2, -1, -1, {}, 136, 1},
      {"next outside the wall", 10, -3, 2, -1, -1, {8, 9}, 134, 1},
      {"indicator outside the wall", 10, 10, 0, 136, 100, {}, 136, 1},
      {"indicator card no tile", 10, 10, 0, 8, 152, {}, 136, 1},
  };
  for (const WallCase& c : cases) {
    SceneTables t;
    t.Clear();
    SetWallPresent(&t, 1);
    TableState state{};
    state.head.nWallStart = c.head;
    state.head.nNextDrawPos = c.next;
    state.head.nReplacementCount = c.counter;
    state.head.nJokerIndicatorPos = c.indicatorPos;
    state.head.nJokerIndicatorCard = c.indicatorCard;
    state.anHandCount[0] = c.dealt ? 13 : 0;
    std::vector<std::string> log;
    RestoreWall(&t, state, 136, [&](const std::string& line) { log.push_back(line); });
    int left = 0;
    for (int p = 0; p < 136; ++p) left += t.m_aWall[p].bPresent;
    EXPECT_EQ(left, c.left) << c.name;
    for (int p : c.gone) EXPECT_EQ(t.m_aWall[p].bPresent, 0) << c.name << " " << p;
    EXPECT_EQ(static_cast<int>(log.size()), c.logLines) << c.name;
    EXPECT_EQ(t.m_aWall[136].bPresent, 1) << c.name << ": records past the wall stay";
    if (c.indicatorCard == 100 && c.indicatorPos == 8) {
      EXPECT_EQ(t.m_aWall[8].nFaceMode, 1) << c.name;
      EXPECT_EQ(t.m_aWall[8].nFace, 100) << c.name;
      EXPECT_EQ(t.m_aWall[8].bPresent, 1) << c.name;
    }
  }
}

}  // namespace
