// Where the table scene puts its rows: the layout metrics of both screen sizes, the centre
// panel, the seat panels with their hand rows, the wall segments, the flower and discard
// areas and the last-discard spot of each view. Rectangles are in the engine's world; every
// division truncates toward zero.
#pragma once
#include "mahjong/scene/scene_records.h"

// One lying tile of a view: step along its row, extent across it, drawn thickness.
struct LyingTileMetrics {
  int32_t nAlong, nAcross, nThick;
};

// Written once when the tile images are loaded.
struct SceneMetrics {
  int32_t m_nHandTileW, m_nHandTileH;  // a standing own tile
  int32_t m_aWallTile[5];
  LyingTileMetrics m_aLying[4];
  int32_t m_aSideTile[3][3];  // standing hidden tiles of views 0-2
  int32_t m_aButton[2][2];

  static SceneMetrics For(bool smallScreen);
};

// What the layout depends on besides the metrics.
struct SceneLayoutInput {
  int worldWidth = 0, worldHeight = 0;
  bool smallScreen = false;
  int stripHeight = 0;  // the system strip's height
  int handSize = 14;
  int flowerSlots = 8;
  int tileCodeCount = 136;
  int layoutWord = 4;  // 4 the four-chair layout, any other value the three-chair one
  int ownChair = 0;
  int plateHeight = 24;
  // The GDI table view: small-screen tiles on every screen, the side rows 10 pixels from
  // the left and right edges and the top and own rows 4 from the top and bottom.
  bool gdiTable = false;
};

class CMJSceneGeometry {
 public:
  explicit CMJSceneGeometry(const SceneLayoutInput& input)
      : in_(input), m_(SceneMetrics::For(input.smallScreen || input.gdiTable)) {}
  const SceneMetrics& Metrics() const { return m_; }
  const SceneLayoutInput& Input() const { return in_; }

  int GetCentrePanelLift() const { return in_.smallScreen ? 10 : 30; }
  static int GetCentrePanelWidth() { return 212; }
  static int GetCentrePanelHeight() { return 120; }
  SceneRect GetCentrePanelRect() const;
  // The 65 x 65 turn clock at the centre panel's left end, 10 from its edge.
  SceneRect GetClockRect() const;
  // The two dice side by side: the centre panel's width, 99 high from 11 below its top.
  SceneRect GetDiceRect() const;
  // The centre panel right of the clock, with the clock's margin on both sides of it.
  SceneRect GetScorePanelRect() const;

  // Along and across a view's hand row; 0 for a view outside 0-3.
  int GetRowLength(int view) const;
  // The step from one own standing tile to the next: the tile's width, or less where a row of
  // full steps would run past the world's edges (the drawn tile and the gap before it stay).
  int GetOwnTileStep() const;
  int GetRowThickness(int view) const;
  // Left and top of the lying tiles within the row.
  int GetMeldX(int view) const;
  int GetMeldY(int view) const;
  // False (out unchanged) for a view outside 0-3.
  bool GetSeatPanelRect(int view, SceneRect* out) const;

  // Stacks per wall segment; all zero for a layout the tile count does not fit.
  void GetWallStacks(int out[4]) const;
  // Stacks of the segment shown at a view; 0 for a view outside 0-3.
  int GetViewWallStacks(int view) const;
  bool GetWallRect(int view, SceneRect* out) const;
  bool GetDiscardRect(int view, SceneRect* out) const;
  bool GetFlowerArea(int view, SceneRect* out) const;
  bool GetLastDiscardRect(int view, SceneRect* out) const;

 private:
  SceneLayoutInput in_;
  SceneMetrics m_;
};
