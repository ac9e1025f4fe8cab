// The frame window and the static splitter.
//
// `FrameWindow` is a top-level window with an optional menu whose client area is filled by
// one view window (often a splitter). When it is the application's main window, its
// destruction ends the message loop. `StaticSplitter` lays out a fixed grid of panes with
// bars between them; a subclass draws the bars its own way.
#pragma once
#include <vector>

#include "platform/window.h"

namespace ui {

class FrameWindow : public Window {
 public:
  bool CreateFrame(const char* title, DWORD style, HICON icon, HMENU menu, int width = CW_USEDEFAULT,
                   int height = CW_USEDEFAULT);
  void SetView(HWND view);
  HWND View() const { return view_; }

 protected:
  void OnSize(UINT type, int width, int height) override;
  void PostNcDestroy() override;
  HWND view_ = nullptr;
};

class StaticSplitter : public Window {
 public:
  StaticSplitter(int rows, int columns);
  bool CreateSplitter(HWND parent, int id);
  // Puts a window (made a child of the splitter) into a pane.
  void SetPane(int row, int column, HWND pane);
  HWND Pane(int row, int column) const;
  // The size of every column but the last, every row but the last; the last takes the rest.
  void SetColumnWidth(int column, int width);
  void SetRowHeight(int row, int height);
  void SetBarSizes(int verticalBarWidth, int horizontalBarHeight);
  void Layout();
  // Pane rectangles in client coordinates, row by row (for tests and for painting).
  std::vector<RECT> PaneRects() const;

 protected:
  // The bars are what is left of the client area between the panes.
  virtual void DrawBar(HDC dc, const RECT& bar, bool vertical);
  bool OnPaint() override;
  bool OnEraseBackground(HDC dc) override { return true; }
  void OnSize(UINT type, int width, int height) override { Layout(); }

 private:
  std::vector<int> Spans(const std::vector<int>& sizes, int total, int bar) const;
  int rows_, columns_;
  std::vector<HWND> panes_;
  std::vector<int> columnWidths_, rowHeights_;
  int verticalBar_ = 6, horizontalBar_ = 6;
};

}  // namespace ui
