// The GDI painters as a record of blits on a 1024 x 768 table view: which bitmap and cell
// each record shows, where, and in which order (what lies on top).
#include <gtest/gtest.h>

#include <vector>

#include "mahjong/gdi/gdi_layout.h"
#include "mahjong/gdi/gdi_painter.h"
#include "mahjong/scene/scene_faces.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_wall.h"

namespace {

// One recorded BlitCell call: the bitmap id, the cell within that bitmap, and the top-left point
// on the view.
struct Blit {
  int bitmap, cell, x, y;
  bool operator==(const Blit& o) const { return bitmap == o.bitmap && cell == o.cell && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Blit& b) {
  return os << GdiBitmapName(b.bitmap) << "[" << b.cell << "]@" << b.x << "," << b.y;
}

// Keeps BlitCell calls in call order, so where two records overlap the later one lies on top; the
// tests compare this order.
struct Recorder : GdiSurface {
  std::vector<Blit> blits;
  void BlitCell(int bitmap, int cell, int x, int y) override { blits.push_back({bitmap, cell, x, y}); }
};

// A four-chair 1024 x 768 table with 18-place hand rows and 8-slot flower rows; in points at this
// object's own t and g, so a copy would still point at the original's members.
struct Table {
  SceneTables t;
  CMJSceneGeometry g{[] {
    SceneLayoutInput in;
    in.worldWidth = 1024;
    in.worldHeight = 768;
    return GdiLayoutInput(in);
  }()};
  GdiPaintInput in;
  Recorder rec;
  Table() {
    t.Clear();
    InitWallRows(g, CMJSeatMap(0, 4), &t);
    InitHandRows(g, 18, &t);
    InitDiscardRows(&t);
    InitFlowerRows(8, &t);
    ResetLastDiscards(&t);
    in.tables = &t;
    in.geometry = &g;
  }
  // Marks hand place i of a view present and standing with the face code; the returned reference
  // lets a test add flags to the same record.
  TileRecord& Stand(int view, int i, int code) {
    TileRecord& r = t.m_aHand[view][i];
    r.bPresent = r.bStanding = 1;
    r.nFace = code;
    return r;
  }
};

// Own row at (212, 694): place i at x 546 - 42i, y 10.
TEST(GdiPainter, OwnRowRaisedLockedJokerAndDraggedOnTopAndNoFaceWithoutATile) {
  Table f;
  f.Stand(3, 0, -1);  // a kong's missing replacement
  f.Stand(3, 1, 40).bLocked = 1;
  f.Stand(3, 2, 41).bRaised = 1;
  f.Stand(3, 3, 42).bJoker = 1;
  TileRecord& dragged = f.Stand(3, 5, 43);
  dragged.bRaised = dragged.bDragging = 1;
  // A dragged tile takes its x from nX rather than from its place: 212 + 100 = 312.
  dragged.nX = 100;
  PaintHandRow(f.rec, f.in, 3);
  // Drawn from the highest place down (place 3 at 212 + 546 - 126 = 632, then 2, then 1), with the
  // dragged place 5 last and so on top; raised place 2 sits 10 above the row's y of 704, and place
  // 0 with face -1 draws nothing.
  const std::vector<Blit> want = {{kBmpJoker, GetFaceIndex(42), 212 + 420, 704},
                                  {kBmpLarge1, GetFaceIndex(41), 212 + 462, 694},
                                  {kBmpLarge2, GetFaceIndex(40), 212 + 504, 704},
                                  {kBmpLarge1, GetFaceIndex(43), 312, 694}};
  EXPECT_EQ(f.rec.blits, want);
}

TEST(GdiPainter, TileImagesByViewFaceModeAndDirection) {
  struct Case {
    int view;
    bool standing;
    int faceMode, direction, bitmap;  // bitmap -1: nothing drawn
  };
  // For example, view 0 standing in face mode 2 draws its side image; in mode 1 it draws only for
  // direction 2; lying face up in direction 1 it draws Middle3.
  const Case cases[] = {
      {0, true, 2, 0, kBmpSide0},    {0, true, 1, 2, kBmpMiddle0},  {0, true, 1, 0, -1},
      {0, false, 0, 2, kBmpBack0},   {0, false, 0, 1, -1},          {0, false, 1, 1, kBmpMiddle3},
      {0, false, 1, 0, -1},          {1, true, 2, 0, kBmpSide1},    {1, true, 1, 3, kBmpMiddle1},
      {1, false, 0, 3, kBmpBack1},   {1, false, 1, 0, kBmpMiddle2}, {1, false, 1, 1, -1},
      {2, true, 2, 0, kBmpSide2},    {2, true, 1, 0, kBmpMiddle2},  {2, false, 0, 0, kBmpBack0},
      {2, false, 1, 3, kBmpMiddle1}, {2, false, 1, 2, -1},          {3, false, 1, 2, kBmpMiddle0},
      {3, false, 1, 3, -1},          {3, false, 0, 1, kBmpBack1},   {3, false, 0, 2, -1},
  };
  for (const Case& c : cases) {
    Table f;
    TileRecord& r = f.Stand(c.view, 4, 77);
    r.bStanding = c.standing;
    r.nFaceMode = c.faceMode;
    r.nDirection = c.direction;
    PaintHandRow(f.rec, f.in, c.view);
    SceneRect p;
    ASSERT_TRUE(f.g.GetSeatPanelRect(c.view, &p));
    // Only the Middle bitmaps show a face and take its cell, while the others use cell 0; each
    // image goes at the seat panel corner plus the record's nX, nY.
    const bool face = c.bitmap >= kBmpMiddle0 && c.bitmap <= kBmpMiddle3;
    const std::vector<Blit> want =
        c.bitmap < 0 ? std::vector<Blit>{}
                     : std::vector<Blit>{{c.bitmap, face ? GetFaceIndex(77) : 0, p.left + r.nX, p.top + r.nY}};
    EXPECT_EQ(f.rec.blits, want) << "view " << c.view << " standing " << c.standing << " mode " << c.faceMode
                                 << " direction " << c.direction;
  }
}

// Turns blits back into discard place numbers in drawing order: a blit counts for a place when its
// point (area corner plus nX, nY) and its cell both match that place.
std::vector<int> Order(const std::vector<Blit>& blits, const TileRecord* row, const SceneRect& area) {
  std::vector<int> order;
  for (const Blit& b : blits)
    for (int i = 0; i < kDiscardRecords; ++i)
      if (area.left + row[i].nX == b.x && area.top + row[i].nY == b.y && b.cell == GetFaceIndex(row[i].nFace))
        order.push_back(i);
  return order;
}

TEST(GdiPainter, DiscardRowsBackToFront) {
  for (int view : {1, 2, 3}) {
    Table f;
    for (int i = 0; i < kDiscardRecords; ++i) {
      f.t.m_aDiscard[view][i].bPresent = 1;
      f.t.m_aDiscard[view][i].nFace = 4 * i;  // a face of its own per place
    }
    // Absent place 7 is only dropped from the order.
    f.t.m_aDiscard[view][7].bPresent = 0;
    PaintDiscardRow(f.rec, f.in, view);
    std::vector<int> want;
    // View 1 draws places 10-19 each just before its partner (10, 0, 11, 1, ...), then 20-35; view
    // 2 draws its groups 0-19, 20-28 and 29-35 each from the last place down; view 3 draws 0-35 in
    // order.
    if (view == 1) {
      for (int k = 0; k < 10; ++k) want.insert(want.end(), {10 + k, k});
      for (int i = 20; i < 36; ++i) want.push_back(i);
    } else if (view == 2) {
      for (int i = 19; i >= 0; --i) want.push_back(i);
      for (int i = 28; i >= 20; --i) want.push_back(i);
      for (int i = 35; i >= 29; --i) want.push_back(i);
    } else {
      for (int i = 0; i < 36; ++i) want.push_back(i);
    }
    want.erase(std::find(want.begin(), want.end(), 7));
    SceneRect d;
    ASSERT_TRUE(f.g.GetDiscardRect(view, &d));
    EXPECT_EQ(Order(f.rec.blits, f.t.m_aDiscard[view], d), want) << view;
    for (const Blit& b : f.rec.blits) EXPECT_EQ(b.bitmap, kBmpMiddle0 + view);
  }
}

TEST(GdiPainter, FlowerRowsOfTheirSlots) {
  Table f;
  // Nine records for eight slots: the ninth, with face 144, is not drawn.
  for (int i = 0; i < 9; ++i) {
    f.t.m_aFlower[2][i].bPresent = 1;
    f.t.m_aFlower[2][i].nFace = 136 + i;
  }
  PaintFlowerRow(f.rec, f.in, 2);
  // Eight slots, drawn from the last; area (932, 378).
  ASSERT_EQ(f.rec.blits.size(), 8u);
  EXPECT_EQ(f.rec.blits.front(), (Blit{kBmpMiddle2, GetFaceIndex(143), 932, 378}));
  // Slot 0 lies 147 below slot 7, which is drawn first.
  EXPECT_EQ(f.rec.blits.back(), (Blit{kBmpMiddle2, GetFaceIndex(136), 932, 378 + 147}));
}

TEST(GdiPainter, WallStacksAndTheLargeIndicator) {
  Table f;
  // Every wall record is present; records 0 and 102 lie face up.
  SetWallPresent(&f.t, 1);
  f.t.m_aWall[0].nFaceMode = 1;
  f.t.m_aWall[0].nFace = 8;
  f.t.m_aWall[102].nFaceMode = 1;
  f.t.m_aWall[102].nFace = 20;
  f.t.m_aWall[102].bIndicatorLarge = 1;
  f.in.jokerIndicatorCard = 20;
  PaintWall(f.rec, f.in);
  // 136 blits for the laid-out wall records, plus one for the large indicator, which comes last.
  ASSERT_EQ(f.rec.blits.size(), 137u);
  // View 1 first (wall at 329, 258), its first stack's lower record before the upper.
  EXPECT_EQ(f.rec.blits[0], (Blit{kBmpSmallBack1, 0, 329, 268}));
  EXPECT_EQ(f.rec.blits[1], (Blit{kBmpSmallBack1, 0, 329, 258}));
  // View 0 last, from its last stack: records 33, 32, ..., 1, 0 (face up at 384, 482).
  EXPECT_EQ(f.rec.blits[102], (Blit{kBmpSmallBack0, 0, 384, 283}));
  EXPECT_EQ(f.rec.blits[135], (Blit{kBmpSmall0, GetFaceIndex(8), 384, 482}));
  EXPECT_EQ(f.rec.blits[136], (Blit{kBmpLarge1, GetFaceIndex(20), 665, 397}));
  // Only the large mark draws the indicator big.
  f.t.m_aWall[102].bIndicatorLarge = 0;
  f.rec.blits.clear();
  PaintWall(f.rec, f.in);
  EXPECT_EQ(f.rec.blits.size(), 136u);
}

TEST(GdiPainter, LastDiscardFaceOrWinBadge) {
  Table f;
  PaintLastDiscard(f.rec, f.in, 0);
  EXPECT_TRUE(f.rec.blits.empty());
  TileRecord& r = f.t.m_aLastDiscard[0];
  r.bPresent = 1;
  r.nFace = 50;
  r.nX = 3;
  r.nY = -2;
  // The face is drawn first; with the win mark, the badge replaces the face at the same point;
  // view 4 draws nothing.
  PaintLastDiscard(f.rec, f.in, 0);
  r.bWinMark = 1;
  PaintLastDiscard(f.rec, f.in, 0);
  PaintLastDiscard(f.rec, f.in, 4);
  // The point is view 0's spot plus the record's offset: 86 = 83 + 3 and 312 = 314 - 2.
  const std::vector<Blit> want = {{kBmpLarge1, GetFaceIndex(50), 86, 312}, {kBmpHu, 0, 86, 312}};
  EXPECT_EQ(f.rec.blits, want);
}

TEST(GdiPainter, ClockDialHandAndDigits) {
  // The clock of a 1024 x 768 view's centre panel (406, 294, 618, 414).
  const SceneRect r = Table().g.GetClockRect();
  ASSERT_EQ(r.left, 416);
  ASSERT_EQ(r.top, 321);
  struct Case {
    int shown, started, countdown;
    std::vector<Blit> want;
  };
  // The dial and hand need m_bClockShown and the digits need m_bClockStarted, each without the
  // other; the hand's cell is nPointTo at the corner plus 4, and the two digit cells sit at the
  // corner plus (24, 25), 9 apart.
  const Case cases[] = {
      {1,
       1,
       123,
       {{kBmpClock, 0, 416, 321},
        {kBmpClockHand, 6, 420, 325},
        {kBmpClockDigit, 1, 440, 346},
        {kBmpClockDigit, 2, 449, 346}}},
      {0, 1, 7, {{kBmpClockDigit, 0, 440, 346}, {kBmpClockDigit, 7, 449, 346}}},
      {1, 0, 42, {{kBmpClock, 0, 416, 321}, {kBmpClockHand, 6, 420, 325}}},
      {0, 0, 42, {}},
  };
  for (const Case& c : cases) {
    SceneTurnWords turn{};
    turn.m_bClockShown = c.shown;
    turn.m_bClockStarted = c.started;
    turn.m_nCountdown = c.countdown;
    turn.nPointTo = 6;
    Recorder rec;
    PaintClock(rec, turn, r);
    EXPECT_EQ(rec.blits, c.want) << c.shown << c.started << c.countdown;
  }
}

// The first die's value v from DICE<v>, the second's from DICE<v + 6> one cell to the right;
// a die outside 1-6, or a frame outside the roll, draws nothing.
TEST(GdiPainter, DiceCellsOfBothDice) {
  const SceneRect r = Table().g.GetDiceRect();
  ASSERT_EQ(r.left, 406);
  ASSERT_EQ(r.top, 305);
  ASSERT_EQ(r.right - r.left, 212);
  ASSERT_EQ(r.bottom - r.top, 99);
  struct Case {
    int first, second, frame;
    std::vector<Blit> want;
  };
  // Frames 0 to 8 draw the frame's cell, while 9 and -1 draw nothing; {0, 2} keeps only the second
  // die's DICE8 cell.
  const Case cases[] = {
      {1, 6, 0, {{kBmpDice1, 0, 406, 305}, {kBmpDice1 + 11, 0, 512, 305}}},
      {3, 4, 8, {{kBmpDice1 + 2, 8, 406, 305}, {kBmpDice1 + 9, 8, 512, 305}}},
      {6, 1, 5, {{kBmpDice1 + 5, 5, 406, 305}, {kBmpDice1 + 6, 5, 512, 305}}},
      {0, 2, 4, {{kBmpDice1 + 7, 4, 512, 305}}},
      {5, 7, 4, {{kBmpDice1 + 4, 4, 406, 305}}},
      {-1, 0, 1, {}},
      {2, 2, 9, {}},
      {2, 2, -1, {}},
  };
  for (const Case& c : cases) {
    Recorder rec;
    PaintDice(rec, r, c.first, c.second, c.frame);
    EXPECT_EQ(rec.blits, c.want) << c.first << " " << c.second << " " << c.frame;
  }
}

TEST(GdiPainter, BitmapNamesAndCells) {
  EXPECT_STREQ(GdiBitmapName(kBmpSmallBack1), "MJ_SMALLBACK1");
  EXPECT_STREQ(GdiBitmapName(kBmpHu), "MJ_HU");
  EXPECT_STREQ(GdiBitmapName(kBmpDice1 + 11), "DICE12");
  EXPECT_EQ(GdiBitmapName(kGdiBitmapCount), nullptr);
  EXPECT_EQ(GetGdiCellSize(kBmpSide1).height, 37);
  // DICE7's cell width of 106 is the second die's offset, 512 - 406.
  EXPECT_EQ(GetGdiCellSize(kBmpDice1 + 6).width, 106);
  EXPECT_EQ(GetGdiCellSize(-1).width, 0);
}

}  // namespace
