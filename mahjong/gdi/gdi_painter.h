// The GDI table's painters: which cell of which skin bitmap each present record shows and
// where, for the hand, discard and flower rows, the wall with the large joker indicator,
// the last-discard spots and the clock. They draw through a surface, so the same code paints
// a window's back buffer and a test's record of blits.
#pragma once
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_geometry.h"
#include "mahjong/scene/scene_seats.h"

// The skin library's bitmaps of the GDI table, in the order of their names.
enum GdiBitmap : int {
  kBmpClock,
  kBmpClockHand,
  kBmpClockDigit,
  kBmpSmallBack0,
  kBmpSmallBack1,
  kBmpSmall0,
  kBmpSmall1,
  kBmpBack0,
  kBmpBack1,
  kBmpSide0,
  kBmpSide1,
  kBmpSide2,
  kBmpLarge1,
  kBmpLarge2,
  kBmpMiddle0,
  kBmpMiddle1,
  kBmpMiddle2,
  kBmpMiddle3,
  kBmpJoker,
  kBmpHu,
  kBmpDice1,  // DICE1-12 follow
  kGdiBitmapCount = kBmpDice1 + 12,
};

// The skin library's name of a bitmap ("CLOCK", "MJ_SMALL0", "DICE7"); null outside the list.
const char* GdiBitmapName(int bitmap);
// One cell of the bitmap: cell i lies at x = i * width.
struct GdiCellSize {
  int width, height;
};
GdiCellSize GetGdiCellSize(int bitmap);

// Where the painters draw: cell `cell` of a bitmap with its top left at (x, y), keyed by
// the bitmap's colour (the clock's green, every other pure blue).
class GdiSurface {
 public:
  virtual ~GdiSurface() = default;
  virtual void BlitCell(int bitmap, int cell, int x, int y) = 0;
  // GBK text with its top left at (x, y) in a font of the scene's, transparent behind.
  virtual void PaintText(void* font, const std::string& text, int x, int y, uint32_t colour) {
    (void)font, (void)text, (void)x, (void)y, (void)colour;
  }
};

// What the painters read of the scene.
struct GdiPaintInput {
  const SceneTables* tables = nullptr;
  const CMJSceneGeometry* geometry = nullptr;
  CMJSeatMap seats{0, 4};
  HandRowShape shape;
  int flowerSlots = 8;
  int jokerIndicatorCard = -1;  // drawn large while a wall record carries the mark
};

void PaintHandRow(GdiSurface& s, const GdiPaintInput& in, int view);
void PaintDiscardRow(GdiSurface& s, const GdiPaintInput& in, int view);
void PaintFlowerRow(GdiSurface& s, const GdiPaintInput& in, int view);
void PaintWall(GdiSurface& s, const GdiPaintInput& in);
// The win badge when the record carries the win mark, else its face.
void PaintLastDiscard(GdiSurface& s, const GdiPaintInput& in, int view);
// Frame `frame` (0-8) of the two dice's rolls: the first die's value 1-6 from DICE1-6 at the
// area's left, the second's from DICE7-12 one cell to the right; a die of another value, or
// another frame, is not drawn.
constexpr int kGdiDiceFrames = 9;
void PaintDice(GdiSurface& s, const SceneRect& area, int first, int second, int frame);
// The dial with the hand frame while shown, the countdown's digits while started.
void PaintClock(GdiSurface& s, const SceneTurnWords& turn, const SceneRect& clock);
