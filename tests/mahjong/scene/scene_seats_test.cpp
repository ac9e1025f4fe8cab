// Chair and view mapping at three and four players, the play order between views and the
// chairs a three-player table must not place on its empty top seat.
#include <gtest/gtest.h>

#include "mahjong/scene/scene_seats.h"

namespace {

struct MappingCase {
  int players, own;
  int views[6];  // ChairToView of chairs -1 .. 4
};

const MappingCase kMapping[] = {
    {4, 0, {-1, 3, 0, 1, 2, -1}},
    {4, 1, {-1, 2, 3, 0, 1, -1}},
    {4, 2, {-1, 1, 2, 3, 0, -1}},
    {4, 3, {-1, 0, 1, 2, 3, -1}},
    // Three players: chair 3 is not at the table (own chair 1 would put it on the top seat).
    {3, 0, {-1, 3, 0, 2, -1, -1}},
    {3, 1, {-1, 2, 3, 0, -1, -1}},
    {3, 2, {-1, 0, 2, 3, -1, -1}},
    // An own chair outside the table keeps every lookup in range.
    {3, 3, {-1, -1, 0, 2, -1, -1}},
};

TEST(SceneSeats, ChairToViewTable) {
  for (const MappingCase& c : kMapping) {
    CMJSeatMap seats(c.own, c.players);
    for (int chair = -1; chair <= 4; ++chair)
      EXPECT_EQ(seats.ChairToView(chair), c.views[chair + 1])
          << c.players << " players, own chair " << c.own << ", chair " << chair;
  }
}

TEST(SceneSeats, ViewToChairRoundTripsForSeatedViews) {
  for (int players : {3, 4})
    for (int own = 0; own < players; ++own) {
      CMJSeatMap seats(own, players);
      for (int view = 0; view < 4; ++view) {
        if (players == 3 && view == 1) continue;  // the empty top seat
        EXPECT_EQ(seats.ChairToView(seats.ViewToChair(view)), view) << players << " own " << own;
      }
      EXPECT_EQ(seats.ViewToChair(-1), -1);
      EXPECT_EQ(seats.ViewToChair(4), -1);
    }
  // The top seat of a three-player table still names the four-seat opposite chair.
  EXPECT_EQ(CMJSeatMap(2, 3).ViewToChair(1), 0);
  EXPECT_EQ(CMJSeatMap(2, 3).ViewToChair(0), 0);
  EXPECT_EQ(CMJSeatMap(2, 3).ViewToChair(2), 1);
}

TEST(SceneSeats, PlayOrder) {
  CMJSeatMap four(0, 4), three(0, 3);
  // Play passes 3, 2, 1, 0, 3 at four players; the top seat is skipped at three.
  const int nextFour[4] = {3, 0, 1, 2}, nextThree[4] = {3, 0, 0, 2};
  const int prevFour[4] = {1, 2, 3, 0}, prevThree[4] = {2, 2, 3, 0};
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(four.GetNextView(v), nextFour[v]) << v;
    EXPECT_EQ(three.GetNextView(v), nextThree[v]) << v;
    EXPECT_EQ(four.GetPreviousView(v), prevFour[v]) << v;
    EXPECT_EQ(three.GetPreviousView(v), prevThree[v]) << v;
  }
  EXPECT_EQ(four.GetNextView(-1), 2);
  EXPECT_EQ(CMJSeatMap(0, 3).GetNextChair(0), 2);
  EXPECT_EQ(CMJSeatMap(0, 3).GetPreviousChair(2), 0);
  EXPECT_EQ(CMJSeatMap(0, 4).GetNextChair(-1), 2);
  EXPECT_EQ(CMJSeatMap::GetOppositeChair(3), 1);
}

TEST(SceneSeats, OtherAndCrossViews) {
  int a = 9, b = 9;
  CMJSeatMap::GetOtherViews(3, &a, &b);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 9);
  const int other[3][2] = {{2, 1}, {0, 2}, {0, 1}};
  for (int v = 0; v < 3; ++v) {
    CMJSeatMap::GetOtherViews(v, &a, &b);
    EXPECT_EQ(a, other[v][0]);
    EXPECT_EQ(b, other[v][1]);
  }
  const int crossFour[4][2] = {{1, 3}, {0, 2}, {1, 3}, {0, 2}};
  const int crossThree[4][2] = {{2, 3}, {0, 2}, {0, 3}, {0, 2}};
  for (int v = 0; v < 4; ++v) {
    CMJSeatMap(0, 4).GetCrossViews(v, &a, &b);
    EXPECT_EQ(a, crossFour[v][0]);
    EXPECT_EQ(b, crossFour[v][1]);
    CMJSeatMap(0, 3).GetCrossViews(v, &a, &b);
    EXPECT_EQ(a, crossThree[v][0]);
    EXPECT_EQ(b, crossThree[v][1]);
  }
  CMJSeatMap(0, 2).GetCrossViews(0, &a, &b);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
}

}  // namespace
