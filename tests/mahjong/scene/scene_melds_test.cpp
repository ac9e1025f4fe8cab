// Melds laid into hand rows: every kind in every view, claimed from each neighbour, in
// all four slots, against the positions, faces, directions and depths worked out by hand;
// a fifth meld finds no room; a discarder that is no neighbour is laid untwisted and logged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mahjong/scene/mj_scene_host.h"
#include "mahjong/scene/scene_melds.h"
#include "mahjong/scene/scene_rows.h"

namespace {

constexpr int kSlots = 18;

struct LogHost : MJSceneHost {
  std::vector<std::string> lines;
  int GetChair() override { return 0; }
  int IsLookOn() override { return 0; }
  int IsSmallScreen() override { return 0; }
  CMJGameOptions* GetOptions() override { return nullptr; }
  CSeatPlates* GetSeatPlates() override { return nullptr; }
  void Log(const std::string& line) override { lines.push_back(line); }
};

SceneLayoutInput Layout() {
  SceneLayoutInput in;
  in.worldWidth = 1024;
  in.worldHeight = 738;
  return in;
}

struct Fixture {
  CMJSceneGeometry g{Layout()};
  LogHost log;
  CMJMeldLayout melds{g, kSlots, &log};
  SceneTables t;
  Fixture() {
    t.Clear();
    InitHandRows(g, kSlots, &t);
  }
  TileRecord* Row(int v) { return t.m_aHand[v]; }
};

ActionBody Body(int claimed, int a, int b, int c = -1) {
  ActionBody body;
  std::memset(&body, 0, sizeof(body));
  body.nTile = claimed;
  body.anCard[0] = a;
  body.anCard[1] = b;
  body.anCard[2] = c;
  return body;
}

enum Turn { kFirst, kNone, kLast };

// Along-row positions of a three-tile row from its slot origin (the table of the layout).
const int kAlong[4][3][3] = {
    {{0, 25, 46}, {0, 21, 42}, {0, 21, 42}},              // view 0: nY from 67k
    {{-33, -59, -85}, {-26, -52, -78}, {-26, -52, -85}},  // view 1: nX from 426 - 85k
    {{-36, -57, -78}, {-32, -53, -74}, {-32, -53, -78}},  // view 2: nY from 426 - 67k
    {{0, 33, 59}, {0, 26, 52}, {0, 26, 52}},              // view 3: nX from 85k
};

int Origin(int view, int k) {
  switch (view) {
    case 0:
      return 67 * k;
    case 1:
      return 426 - 85 * k;
    case 2:
      return 426 - 67 * k;
    default:
      return 85 * k;
  }
}

int Discarder(int view, Turn turn) { return (view + (turn == kFirst ? 1 : turn == kNone ? 2 : 3)) % 4; }

// Checks three row records in row order: positions, cross positions, directions.
void ExpectRow(const TileRecord* row, int view, int k, const int order[3], Turn turn, int meld) {
  const int cross[4] = {0, 11, 16, 25};  // GetMeldX(0), GetMeldY(1), GetMeldX(2), GetMeldY(3)
  for (int i = 0; i < 3; ++i) {
    const TileRecord& r = row[order[i]];
    const bool turned = (turn == kFirst && i == 0) || (turn == kLast && i == 2);
    const int along = Origin(view, k) + kAlong[view][turn][i];
    const int acrossShift = turned ? (view == 2 ? 7 : view == 3 ? 4 : 0) : 0;
    const int x = view == 1 || view == 3 ? along : cross[view] + acrossShift;
    const int y = view == 1 || view == 3 ? cross[view] + acrossShift : along;
    SCOPED_TRACE("view " + std::to_string(view) + " slot " + std::to_string(k) + " turn " + std::to_string(turn) +
                 " tile " + std::to_string(i));
    EXPECT_EQ(r.nX, x);
    EXPECT_EQ(r.nY, y);
    EXPECT_EQ(r.nDirection, turned ? Discarder(view, turn) : (view + 2) % 4);
    EXPECT_EQ(r.bPresent, 1);
    EXPECT_EQ(r.bStanding, 0);
    EXPECT_EQ(r.nMeld, meld);
  }
}

TEST(SceneMelds, ThreeTileMeldsEveryViewDiscarderAndSlot) {
  // Claimed 5, hand tiles 6 and 7; the claimed tile is turned toward a neighbour.
  const int faces[3][3] = {{5, 6, 7}, {6, 5, 7}, {6, 7, 5}};
  for (int view = 0; view < 4; ++view)
    for (Turn turn : {kFirst, kNone, kLast}) {
      Fixture f;
      for (int k = 0; k < 4; ++k) {
        const bool chow = k % 2 == 0;
        const ActionBody body = Body(5, 6, 7);
        const int d = Discarder(view, turn);
        ASSERT_TRUE(chow ? f.melds.LayChow(f.Row(view), view, body, d) : f.melds.LayPung(f.Row(view), view, body, d));
        const int n = 17 - 4 * k, order[3] = {n, n - 1, n - 2};
        ExpectRow(f.Row(view), view, k, order, turn, chow ? kMeldChow : kMeldPung);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Row(view)[order[i]].nFace, faces[turn][i]);
        EXPECT_EQ(f.Row(view)[n - 3].bPresent, 0);
      }
      // A fifth meld lays nothing, and nothing outside the row is touched.
      SceneTables before = f.t;
      EXPECT_FALSE(f.melds.LayPung(f.Row(view), view, Body(9, 9, 9), Discarder(view, turn)));
      EXPECT_EQ(std::memcmp(&before, &f.t, sizeof(before)), 0);
      EXPECT_TRUE(f.log.lines.empty());
    }
}

TEST(SceneMelds, ExposedKongsEveryViewDiscarderAndSlot) {
  for (int view = 0; view < 4; ++view)
    for (Turn turn : {kFirst, kNone, kLast}) {
      Fixture f;
      for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(f.melds.LayExposedKong(f.Row(view), view, Body(40, 41, 42, 43), Discarder(view, turn)));
        const int n = 17 - 4 * k;
        const bool stackFirst = view == 1 || view == 2;  // the stacked record is the one drawn topmost
        const int order[3] = {stackFirst ? n - 1 : n, stackFirst ? n - 2 : n - 1, stackFirst ? n - 3 : n - 2};
        const int stacked = stackFirst ? n : n - 3;
        ExpectRow(f.Row(view), view, k, order, turn, kMeldKong);
        const TileRecord* row = f.Row(view);
        EXPECT_EQ(row[order[0]].nFace, 41);
        EXPECT_EQ(row[order[1]].nFace, 42);
        EXPECT_EQ(row[order[2]].nFace, 43);
        EXPECT_EQ(row[stacked].nFace, 40);
        EXPECT_EQ(row[stacked].nX, row[order[1]].nX);
        EXPECT_EQ(row[stacked].nY, row[order[1]].nY - 11);
        EXPECT_EQ(row[stacked].nMeld, kMeldKong);
        EXPECT_EQ(row[stacked].nDirection, (view + 2) % 4);
        for (int r : order) {
          EXPECT_EQ(row[r].nFaceMode, 1);
          EXPECT_LT(row[r].nZ, row[stacked].nZ) << "view " << view;
        }
      }
      EXPECT_FALSE(f.melds.LayExposedKong(f.Row(view), view, Body(1, 1, 1, 1), Discarder(view, turn)));
    }
}

TEST(SceneMelds, WorkedCases) {
  {  // The own seat chows a tile from view 0.
    Fixture f;
    ASSERT_TRUE(f.melds.LayChow(f.Row(3), 3, Body(5, 6, 7), 0));
    const TileRecord* row = f.Row(3);
    EXPECT_EQ(row[17].nX, 0);
    EXPECT_EQ(row[16].nX, 33);
    EXPECT_EQ(row[15].nX, 59);
    EXPECT_EQ(row[16].nY, f.g.GetMeldY(3));
    EXPECT_EQ(row[17].nY, f.g.GetMeldY(3) + 4);
    EXPECT_EQ(row[17].nFace, 5);
    EXPECT_EQ(row[17].nDirection, 0);
    EXPECT_EQ(row[16].nDirection, 1);
  }
  {  // View 1's first meld from the opposite seat: the claimed tile in the middle.
    Fixture f;
    ASSERT_TRUE(f.melds.LayPung(f.Row(1), 1, Body(5, 6, 7), 3));
    EXPECT_EQ(f.Row(1)[17].nX, 400);
    EXPECT_EQ(f.Row(1)[16].nX, 374);
    EXPECT_EQ(f.Row(1)[15].nX, 348);
    EXPECT_EQ(f.Row(1)[16].nFace, 5);
  }
  {  // View 2's second pung, claimed from view 1: the last tile turned.
    Fixture f;
    ASSERT_TRUE(f.melds.LayPung(f.Row(2), 2, Body(1, 2, 3), 1));
    ASSERT_TRUE(f.melds.LayPung(f.Row(2), 2, Body(5, 6, 7), 1));
    EXPECT_EQ(f.Row(2)[13].nY, 327);
    EXPECT_EQ(f.Row(2)[12].nY, 306);
    EXPECT_EQ(f.Row(2)[11].nY, 281);
    EXPECT_EQ(f.Row(2)[11].nDirection, 1);
    EXPECT_EQ(f.Row(2)[11].nX, 23);
    EXPECT_EQ(f.Row(2)[13].nX, 16);
  }
}

TEST(SceneMelds, ConcealedKongs) {
  for (int faceUp : {0, 1}) {
    Fixture f;
    ASSERT_TRUE(f.melds.LayConcealedKong(f.Row(0), 0, Body(20, 21, 22, 23), faceUp));
    const TileRecord* row = f.Row(0);
    const int ys[3] = {0, 21, 42};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(row[17 - i].nY, ys[i]);
      EXPECT_EQ(row[17 - i].nFaceMode, 0);
      EXPECT_EQ(row[17 - i].nFace, 20 + i);  // view 0 keeps the body's order
    }
    EXPECT_EQ(row[14].nY, 10);
    EXPECT_EQ(row[14].nFace, 23);
    EXPECT_EQ(row[14].nFaceMode, faceUp);
  }
  // The other views: row tiles +24, +28, +32 face down, the stacked +20, nothing turned.
  for (int view = 1; view < 4; ++view) {
    Fixture f;
    ASSERT_TRUE(f.melds.LayConcealedKong(f.Row(view), view, Body(20, 21, 22, 23), 1));
    const bool stackFirst = view != 3;
    const int order[3] = {stackFirst ? 16 : 17, stackFirst ? 15 : 16, stackFirst ? 14 : 15};
    const int stacked = stackFirst ? 17 : 14;
    ExpectRow(f.Row(view), view, 0, order, kNone, kMeldKong);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Row(view)[order[i]].nFace, 21 + i);
    EXPECT_EQ(f.Row(view)[stacked].nFace, 20);
    EXPECT_EQ(f.Row(view)[stacked].nY, f.Row(view)[order[1]].nY - 11);
  }
}

int KeyOf(int code) { return code / 4; }  // a face per four codes

TEST(SceneMelds, AddedKongFindsItsPung) {
  for (int view = 0; view < 4; ++view) {
    Fixture f;
    TileRecord* row = f.Row(view);
    ASSERT_TRUE(f.melds.LayChow(row, view, Body(8, 4, 12), (view + 1) % 4));  // record 17 holds 8
    ASSERT_TRUE(f.melds.LayPung(row, view, Body(9, 10, 11), (view + 2) % 4));
    // 11 shares its key with the chow's first tile; only the pung takes it.
    ASSERT_TRUE(f.melds.LayAddedKong(row, view, Body(11, -1, -1), KeyOf));
    EXPECT_EQ(row[17].nMeld, kMeldChow);
    EXPECT_EQ(row[14].bPresent, 0);
    for (int r = 13; r >= 10; --r) EXPECT_EQ(row[r].nMeld, kMeldKong);
    EXPECT_EQ(row[10].nFace, 11);
    EXPECT_EQ(row[10].nFaceMode, 1);
    EXPECT_EQ(row[10].nX, row[12].nX);
    EXPECT_EQ(row[10].nY, row[12].nY - 11);
    // Drawn above the whole meld.
    for (int r = 13; r > 10; --r) EXPECT_GT(row[10].nZ, row[r].nZ) << "view " << view;
    // No pung of that face: nothing changes.
    SceneTables before = f.t;
    EXPECT_FALSE(f.melds.LayAddedKong(row, view, Body(30, -1, -1), KeyOf));
    EXPECT_EQ(std::memcmp(&before, &f.t, sizeof(before)), 0);
  }
  // View 1's slot 0: record 14 at record 16's x, 11 higher, one above record 17.
  Fixture f;
  ASSERT_TRUE(f.melds.LayPung(f.Row(1), 1, Body(9, 10, 11), 3));
  ASSERT_TRUE(f.melds.LayAddedKong(f.Row(1), 1, Body(8, -1, -1), KeyOf));
  EXPECT_EQ(f.Row(1)[14].nX, f.Row(1)[16].nX);
  EXPECT_EQ(f.Row(1)[14].nY, 0);
  EXPECT_EQ(f.Row(1)[14].nZ, f.Row(1)[17].nZ + 1);
}

TEST(SceneMelds, DiscarderWithoutASideIsLaidUntwistedAndLogged) {
  for (int d : {3, -1, 7}) {  // the melder's own view, no view, garbage
    Fixture f;
    ASSERT_TRUE(f.melds.LayPung(f.Row(3), 3, Body(5, 6, 7), d));
    ASSERT_TRUE(f.melds.LayExposedKong(f.Row(3), 3, Body(1, 2, 3, 0), d));
    const int order[3] = {17, 16, 15};
    ExpectRow(f.Row(3), 3, 0, order, kNone, kMeldPung);
    EXPECT_EQ(f.Row(3)[16].nFace, 5);
    EXPECT_EQ(f.log.lines.size(), 2u) << d;
  }
}

TEST(SceneMelds, ViewsOutsideTheTableLayNothing) {
  Fixture f;
  SceneTables before = f.t;
  for (int v : {-1, 4}) {
    EXPECT_FALSE(f.melds.LayChow(f.Row(0), v, Body(1, 2, 3), 0));
    EXPECT_FALSE(f.melds.LayExposedKong(f.Row(0), v, Body(1, 2, 3, 4), 0));
    EXPECT_FALSE(f.melds.LayConcealedKong(f.Row(0), v, Body(1, 2, 3, 4), 1));
    EXPECT_FALSE(f.melds.LayAddedKong(f.Row(0), v, Body(1, 2, 3, 4), KeyOf));
  }
  EXPECT_EQ(std::memcmp(&before, &f.t, sizeof(before)), 0);
}

}  // namespace
