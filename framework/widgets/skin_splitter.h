// The game frame's splitter: thin bars, no visible pane borders, bars drawn in one of four
// styles (3D edge, solid color, tiled skin bitmap, tiled bitmap with a grip). Rows and
// columns are sized from their ideal and minimum sizes (SizeRowsOrColumns).
#pragma once
#include <windows.h>

#include <vector>

#include "framework/widgets/widget_math.h"
#include "platform/frame.h"

class CSkinSplitter : public ui::StaticSplitter {
 public:
  enum DrawStyle { kEdge = 0, kSolid = 1, kTiled = 2, kTiledGrip = 3 };
  enum Part { kSplitBox = 0, kSplitBar = 1, kIntersection = 2, kBorder = 3 };
  static constexpr int kGap = 5, kOuterBorder = 1;

  CSkinSplitter(int rows, int columns);

  void SetDrawStyle(int style) { style_ = style; }
  int DrawStyle() const { return style_; }
  void SetBarBitmaps(HBITMAP vertical, HBITMAP horizontal) {
    vertical_ = vertical;
    horizontal_ = horizontal;
  }
  void SetGripBitmap(HBITMAP grip) { grip_ = grip; }
  void SetSolidColor(COLORREF color) { solid_ = color; }
  void SetColumnInfo(int column, int ideal, int minimum);
  void SetRowInfo(int row, int ideal, int minimum);

  virtual void RecalcLayout();
  // Draws one part; without a DC the part is only invalidated.
  virtual void OnDrawSplitter(HDC dc, int part, const RECT& rect);
  // The bars between panes and the border rectangle, in client coordinates.
  std::vector<RECT> BarRects() const;
  RECT BorderRect() const;
  const std::vector<SplitterTrack>& Columns() const { return columns_; }
  const std::vector<SplitterTrack>& Rows() const { return rows_; }

 protected:
  bool OnPaint() override;
  void OnSize(UINT type, int width, int height) override { RecalcLayout(); }
  void TileBitmap(HDC dc, HBITMAP bitmap, const RECT& rect);
  void DrawGrip(HDC dc, const RECT& rect);

 private:
  void StandardDraw(HDC dc, int part, const RECT& rect);
  void PlaceChildWindow(HDWP* positions, HWND window, int x, int y, int width, int height);
  int style_ = kEdge;
  COLORREF solid_;
  HBITMAP vertical_ = nullptr, horizontal_ = nullptr, grip_ = nullptr;
  std::vector<SplitterTrack> rows_, columns_;
};
