/*
 * Lays out the table scene from a SceneLayoutInput and the screen-size metrics. Everything hangs
 * off the centre panel: the clock, score panel and dice sit inside it, the wall segments border
 * it, and each discard area lies just outside its wall segment. The seat panels are placed from
 * the world's edges instead, and the flower areas and last-discard spots hang off them. Views 0-3
 * are the left, top, right and own (bottom) rows; on a small screen the flower areas line up with
 * a neighbouring view's discard area.
 */
#include "mahjong/scene/scene_geometry.h"

#include <algorithm>

namespace {

SceneRect Make(int left, int top, int right, int bottom) {
  SceneRect r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  return r;
}

bool IsView(int view) { return view >= 0 && view < kSceneViews; }

// Hidden standing tiles of views 0-2 step by view 1's first side metric.
constexpr int kSideStep = 26;
// Wall stacks: a vertical segment steps 13 per stack, a horizontal one 17.
constexpr int kStackV = 13, kStackH = 17;
// Discard areas: 2 x 33 by 10 x 21 + 11 at the sides, 10 x 26 by 2 x 25 + 11 above and below.
constexpr int kDiscardSideW = 66, kDiscardSideH = 221;
constexpr int kDiscardFlatW = 260, kDiscardFlatH = 61;

}  // namespace

// Only the standing own tile depends on the screen size (42 x 60 small, 54 x 77 otherwise); the
// wall, lying, side-tile and button metrics are the same for both.
SceneMetrics SceneMetrics::For(bool smallScreen) {
  SceneMetrics m = {};
  m.m_nHandTileW = smallScreen ? 42 : 54;
  m.m_nHandTileH = smallScreen ? 60 : 77;
  const int32_t wall[5] = {13, 22, 17, 16, 10};
  for (int i = 0; i < 5; ++i) m.m_aWallTile[i] = wall[i];
  m.m_aLying[0] = m.m_aLying[2] = {21, 33, 11};
  m.m_aLying[1] = m.m_aLying[3] = {26, 25, 11};
  const int32_t side[3][3] = {{26, 23, 19}, {26, 25, 12}, {26, 23, 19}};
  for (int v = 0; v < 3; ++v)
    for (int i = 0; i < 3; ++i) m.m_aSideTile[v][i] = side[v][i];
  m.m_aButton[0][0] = m.m_aButton[0][1] = 40;
  m.m_aButton[1][0] = m.m_aButton[1][1] = 30;
  return m;
}

// Centred, then lifted by GetCentrePanelLift; e.g. a 1024 x 768 world on a large screen gives left
// 512 - 106 = 406, top 384 - 60 - 30 = 294, so (406, 294)-(618, 414).
SceneRect CMJSceneGeometry::GetCentrePanelRect() const {
  int left = in_.worldWidth / 2 - GetCentrePanelWidth() / 2;
  int top = in_.worldHeight / 2 - GetCentrePanelHeight() / 2 - GetCentrePanelLift();
  return Make(left, top, left + GetCentrePanelWidth(), top + GetCentrePanelHeight());
}

SceneRect CMJSceneGeometry::GetClockRect() const {
  const SceneRect p = GetCentrePanelRect();
  // Vertically centred in the 120-high panel: (120 - 65) / 2 = 27 below its top.
  const int size = 65, left = p.left + 10, top = p.top + (p.bottom - p.top - size) / 2;
  return Make(left, top, left + size, top + size);
}

SceneRect CMJSceneGeometry::GetScorePanelRect() const {
  SceneRect p = GetCentrePanelRect();
  p.left = GetClockRect().right + 10;
  return p;
}

SceneRect CMJSceneGeometry::GetDiceRect() const {
  const SceneRect p = GetCentrePanelRect();
  // Starts 11 below the panel's top, so its bottom (top + 110) runs 10 past the panel's 120-high
  // bottom.
  const int top = p.top + 60 - 49, height = 99;
  return Make(p.left, top, p.right, top + height);
}

int CMJSceneGeometry::GetOwnTileStep() const {
  const int w = m_.m_nHandTileW, steps = in_.handSize - 2;
  // A full row (every tile at full width plus 12) that fits keeps the tile width; a zero world
  // width or a hand of two or fewer tiles also keeps it. E.g. hand 14, width 42: 14 * 42 + 12 =
  // 600 fits a 640 world; in a 500 world the step is max((500 - 84 - 12) / 12, 28) = 33.
  if (in_.worldWidth <= 0 || steps <= 0 || in_.handSize * w + 12 <= in_.worldWidth) return w;
  // Two thirds of each tile keep showing, however narrow the world.
  return std::max((in_.worldWidth - 2 * w - 12) / steps, w * 2 / 3);
}

int CMJSceneGeometry::GetRowLength(int view) const {
  // The last two own tiles keep their full width, so with a full step this equals handSize * width
  // + 12; a side row is (14 + 2) * 26 + 10 = 426 for the default hand.
  if (view == 3) return (in_.handSize - 2) * GetOwnTileStep() + 2 * m_.m_nHandTileW + 12;
  return IsView(view) ? (in_.handSize + 2) * kSideStep + 10 : 0;
}

int CMJSceneGeometry::GetRowThickness(int view) const {
  // The own row is the standing tile's height plus 10; the other three rows are 49 thick whatever
  // the screen.
  if (view == 3) return m_.m_nHandTileH + 10;
  return IsView(view) ? 23 + 26 : 0;
}

// Only the right-hand view offsets its lying tiles across the row: 49 - 33 = 16.
int CMJSceneGeometry::GetMeldX(int view) const { return view == 2 ? GetRowThickness(2) - m_.m_aLying[0].nAcross : 0; }

int CMJSceneGeometry::GetMeldY(int view) const {
  if (view == 1) return m_.m_aLying[1].nThick;
  // For the own row the lying tiles are centred across it; e.g. height 77: (87 - 11 - 25) / 2 =
  // 25.
  if (view == 3) return (GetRowThickness(3) - m_.m_aLying[3].nThick - m_.m_aLying[3].nAcross) / 2;
  return 0;
}

bool CMJSceneGeometry::GetSeatPanelRect(int view, SceneRect* out) const {
  if (!IsView(view)) return false;
  const int ww = in_.worldWidth, wh = in_.worldHeight;
  const int length = GetRowLength(view), thick = GetRowThickness(view);
  // The side rows stand off the left or right edge and the top and own rows off the top or bottom
  // edge: 10 and 4 on the GDI table, otherwise 10 on a small screen or the strip's height plus 4.
  const int margin = in_.smallScreen ? 16 : 10;
  const int edge = in_.smallScreen ? 10 : in_.stripHeight + 4;
  const int side = in_.gdiTable ? 10 : edge, flat = in_.gdiTable ? 4 : edge;
  // Side rows are centred vertically, then raised by the margin and the centre panel's lift; e.g.
  // 768 high, length 426, margin 10, lift 30: 384 - 213 - 10 - 30 = 131.
  const int sideTop = wh / 2 - length / 2 - margin - GetCentrePanelLift();
  switch (view) {
    case 0:
      *out = Make(side, sideTop, side + thick, sideTop + length);
      break;
    case 1:
      *out = Make(ww / 2 - length / 2, flat, ww / 2 - length / 2 + length, flat + thick);
      break;
    case 2:
      *out = Make(ww - side - thick, sideTop, ww - side, sideTop + length);
      break;
    default:
      *out = Make(ww / 2 - length / 2, wh - flat - thick, ww / 2 - length / 2 + length, wh - flat);
  }
  return true;
}

void CMJSceneGeometry::GetWallStacks(int out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = 0;
  const int n = in_.layoutWord;
  if (n != 3 && n != 4) return;
  // Each stack holds two tiles; the remainder's pairs go to the segments by the extra table. E.g.
  // four chairs, 136 tiles: 17 stacks each; three chairs: q 22, r 4, giving 23, 22, 0, 23 (68
  // stacks). An odd remainder or a layout word other than 3 or 4 leaves all four zero.
  const int q = in_.tileCodeCount / (2 * n), r = in_.tileCodeCount % (2 * n);
  if (n == 4) {
    static const int kExtra[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};
    if (r % 2 != 0) return;
    for (int i = 0; i < 4; ++i) out[i] = q + kExtra[r / 2][i];
  } else {
    static const int kExtra[3][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}};
    if (r % 2 != 0) return;
    for (int i = 0; i < 4; ++i) out[i] = i == 2 ? 0 : q + kExtra[r / 2][i];
  }
}

int CMJSceneGeometry::GetViewWallStacks(int view) const {
  if (!IsView(view)) return 0;
  int s[4];
  GetWallStacks(s);
  const int own = in_.ownChair;
  // The double modulo keeps the segment index non-negative for a negative own chair.
  if (in_.layoutWord == 4) return s[((own + view) % 4 + 4) % 4];
  // The top segment of a three-chair table is the empty one (s[2]).
  static const int kThree[3][4] = {{0, 2, 1, 3}, {1, 2, 3, 0}, {3, 2, 0, 1}};
  // The top view always maps to the empty segment s[2], and so does an own chair outside 0-2.
  if (own < 0 || own > 2) return s[2];
  return s[kThree[own][view]];
}

bool CMJSceneGeometry::GetWallRect(int view, SceneRect* out) const {
  if (!IsView(view)) return false;
  const SceneRect c = GetCentrePanelRect();
  const int s = GetViewWallStacks(view);
  const bool four = in_.layoutWord == 4;
  // Side segments are 22 thick with 13 per stack, top and own 36 thick with 17 per stack. With
  // four chairs the left segment runs down from the panel's top-left corner and the right one up
  // from its bottom-right; with three the side segments end at the panel's bottom and the own
  // segment is centred.
  switch (view) {
    case 0:
      *out = four ? Make(c.left - 22, c.top - 20, c.left, c.top + kStackV * s)
                  : Make(c.left - 22, c.bottom - 20 - kStackV * s, c.left, c.bottom);
      break;
    case 1:
      *out = Make(c.right - kStackH * s, c.top - 36, c.right, c.top);
      break;
    case 2:
      *out = four ? Make(c.right, c.bottom - kStackV * s, c.right + 22, c.bottom + 20)
                  : Make(c.right, c.bottom - 20 - kStackV * s, c.right + 22, c.bottom);
      break;
    default: {
      int left = four ? c.left : c.left + (c.right - c.left) / 2 - kStackH * s / 2;
      *out = Make(left, c.bottom, left + kStackH * s, c.bottom + 36);
    }
  }
  return true;
}

bool CMJSceneGeometry::GetDiscardRect(int view, SceneRect* out) const {
  SceneRect w;
  // Fails only where the wall rectangle does, i.e. for a view outside 0-3.
  if (!GetWallRect(view, &w)) return false;
  const int gap = in_.smallScreen ? 2 : 10;
  const int margin = in_.smallScreen ? 22 : 30;
  const bool four = in_.layoutWord == 4;
  switch (view) {
    case 0: {
      int right = w.left - gap;
      // With four chairs the side area starts the margin past the wall's start; with three it ends
      // 10 above the wall's bottom.
      int top = four ? w.top + margin : w.bottom - 10 - kDiscardSideH;
      *out = Make(right - kDiscardSideW, top, right, top + kDiscardSideH);
      break;
    }
    case 1: {
      int right = w.right - gap, bottom = w.top - gap;
      *out = Make(right - kDiscardFlatW, bottom - kDiscardFlatH, right, bottom);
      break;
    }
    case 2: {
      int left = w.right + gap, bottom = four ? w.bottom - margin : w.bottom - 10;
      *out = Make(left, bottom - kDiscardSideH, left + kDiscardSideW, bottom);
      break;
    }
    default: {
      int left = four ? w.left + gap : w.left + (w.right - w.left) / 2 - kDiscardFlatW / 2;
      int top = w.bottom + gap;
      *out = Make(left, top, left + kDiscardFlatW, top + kDiscardFlatH);
    }
  }
  return true;
}

bool CMJSceneGeometry::GetFlowerArea(int view, SceneRect* out) const {
  SceneRect s, d;
  if (!GetSeatPanelRect(view, &s)) return false;
  const int n = in_.flowerSlots;
  // With the default 8 slots: 179 along a side row, 208 along the top and own rows.
  const int sideLength = n * 21 + 11, flatLength = n * 26;
  const bool small = in_.smallScreen;
  switch (view) {
    case 0: {
      int top = s.top;
      // On a small screen each flower area is aligned with the next view's discard area; the left
      // one takes the top view's discard top only with four chairs, otherwise 21 below its panel's
      // top.
      if (small) top = in_.layoutWord == 4 && GetDiscardRect(1, &d) ? d.top : s.top + 21;
      *out = Make(s.right, top, s.right + 33, top + sideLength);
      break;
    }
    case 1: {
      int right = small && GetDiscardRect(2, &d) ? d.right : s.right;
      *out = Make(right - flatLength, s.bottom, right, s.bottom + 25 + 11);
      break;
    }
    case 2: {
      int bottom = small && GetDiscardRect(3, &d) ? d.bottom : s.bottom;
      *out = Make(s.left - 33, bottom - sideLength, s.left, bottom);
      break;
    }
    default: {
      int left = small && GetDiscardRect(0, &d) ? d.left : s.left;
      *out = Make(left, s.top - 11 - 25, left + flatLength, s.top);
    }
  }
  return true;
}

bool CMJSceneGeometry::GetLastDiscardRect(int view, SceneRect* out) const {
  SceneRect r;
  if (!GetSeatPanelRect(view, &r)) return false;
  // A standing-tile-sized spot centred along the row, one plate height beyond the panel's edge
  // facing the centre; e.g. own view: top = panel top - 24 - tile height.
  const int w = m_.m_nHandTileW, h = m_.m_nHandTileH, p = in_.plateHeight;
  const int length = GetRowLength(view);
  int left, top;
  switch (view) {
    case 0:
      left = r.right + p;
      top = r.top + (length - h) / 2;
      break;
    case 1:
      left = r.left + (length - w) / 2;
      top = r.bottom + p;
      break;
    case 2:
      left = r.left - p - w;
      top = r.top + (length - h) / 2;
      break;
    default:
      left = r.left + (length - w) / 2;
      top = r.top - p - h;
  }
  *out = Make(left, top, left + w, top + h);
  return true;
}
