// Frame window and static splitter.
#include "platform/frame.h"

#include "platform/application.h"

namespace ui {

bool FrameWindow::CreateFrame(const char* title, DWORD style, HICON icon, HMENU menu, int width, int height) {
  // COLOR_BTNFACE + 1 passes a system color as the class background brush. The icon becomes the
  // class icon.
  const char* cls = RegisterClass("mj.ui.frame", CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);
  return cls && Create(0, cls, title, style, CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, menu);
}

// OnSize is called directly so the new view fills the current client area without waiting for the
// next WM_SIZE.
void FrameWindow::SetView(HWND view) {
  view_ = view;
  RECT r;
  GetClientRect(hwnd_, &r);
  OnSize(SIZE_RESTORED, r.right, r.bottom);
}

void FrameWindow::OnSize(UINT type, int width, int height) {
  // A minimized frame reports a zero client size. Skipping that case keeps the view's last size
  // for the restore.
  if (view_ && type != SIZE_MINIMIZED) MoveWindow(view_, 0, 0, width, height, TRUE);
}

void FrameWindow::PostNcDestroy() {
  Application* app = CurrentApp();
  // Only the main frame ends the message loop, and it first clears the application's pointer to
  // it. Other frames can close without ending the application.
  if (app && app->MainWindow() == this) {
    app->SetMainWindow(nullptr);
    QuitMessageLoop(0);
  }
}

// panes_ is a row-major grid: pane (r, c) sits at r * columns + c, so in a 2x3 grid (1, 2) is
// index 5. Widths and heights start at 0.
StaticSplitter::StaticSplitter(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      panes_(size_t(rows * columns), nullptr),
      columnWidths_(size_t(columns), 0),
      rowHeights_(size_t(rows), 0) {}

bool StaticSplitter::CreateSplitter(HWND parent, int id) {
  const char* cls = RegisterClass("mj.ui.splitter");
  return cls && Create(0, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void StaticSplitter::SetPane(int row, int column, HWND pane) {
  // Cells out of range are ignored. A null pane clears its cell without a new layout.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  panes_[size_t(row * columns_ + column)] = pane;
  if (pane) {
    // Reparenting makes the pane's position relative to the splitter, which is what the rectangles
    // from PaneRects assume.
    SetParent(pane, hwnd_);
    Layout();
  }
}

HWND StaticSplitter::Pane(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return panes_[size_t(row * columns_ + column)];
}

void StaticSplitter::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < columns_) columnWidths_[size_t(column)] = width;
}

void StaticSplitter::SetRowHeight(int row, int height) {
  if (row >= 0 && row < rows_) rowHeights_[size_t(row)] = height;
}

void StaticSplitter::SetBarSizes(int verticalBarWidth, int horizontalBarHeight) {
  verticalBar_ = verticalBarWidth;
  horizontalBar_ = horizontalBarHeight;
}

// Start offsets and sizes alternate: {start0, size0, start1, size1, ...}.
std::vector<int> StaticSplitter::Spans(const std::vector<int>& sizes, int total, int bar) const {
  std::vector<int> spans;
  int pos = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    bool last = i + 1 == sizes.size();
    // The last entry ignores its stored size and takes what remains. For example, sizes {100, 0}
    // with total 300 and bar 6 give {0, 100, 106, 194}: the second span starts after 100 + 6 and
    // gets 300 - 106.
    int size = last ? total - pos : sizes[i];
    // A total too small for the fixed sizes gives the last span 0 rather than a negative size.
    if (size < 0) size = 0;
    spans.push_back(pos);
    spans.push_back(size);
    pos += size + bar;
  }
  return spans;
}

std::vector<RECT> StaticSplitter::PaneRects() const {
  RECT client = {};
  // Before creation the client rectangle stays empty, so the last row and column get size 0.
  if (hwnd_) GetClientRect(hwnd_, &client);
  std::vector<int> xs = Spans(columnWidths_, client.right, verticalBar_);
  std::vector<int> ys = Spans(rowHeights_, client.bottom, horizontalBar_);
  std::vector<RECT> rects;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      int x = xs[size_t(2 * c)], y = ys[size_t(2 * r)];
      rects.push_back(RECT{x, y, x + xs[size_t(2 * c + 1)], y + ys[size_t(2 * r + 1)]});
    }
  return rects;
}

void StaticSplitter::Layout() {
  if (!hwnd_) return;
  std::vector<RECT> rects = PaneRects();
  for (size_t i = 0; i < panes_.size(); ++i)
    if (panes_[i])
      MoveWindow(panes_[i], rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top,
                 TRUE);
  // FALSE means the background is not erased. OnEraseBackground reports it done, and OnPaint fills
  // only the bars.
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void StaticSplitter::DrawBar(HDC dc, const RECT& bar, bool vertical) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = bar;
  DrawEdge(dc, &edge, EDGE_RAISED, vertical ? (BF_LEFT | BF_RIGHT) : (BF_TOP | BF_BOTTOM));
}

bool StaticSplitter::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  std::vector<RECT> rects = PaneRects();
  // Each column but the last is followed by a vertical bar. Because the first row occupies
  // rects[0] to rects[columns_ - 1], rects[c] is column c's pane in that row, and its right edge
  // is where the bar starts.
  for (int c = 0; c + 1 < columns_; ++c) {
    RECT bar{rects[size_t(c)].right, client.top, rects[size_t(c)].right + verticalBar_, client.bottom};
    DrawBar(dc, bar, true);
  }
  for (int r = 0; r + 1 < rows_; ++r) {
    // Horizontal bars are measured from the first pane of each row, at index r * columns_.
    const RECT& pane = rects[size_t(r * columns_)];
    RECT bar{client.left, pane.bottom, client.right, pane.bottom + horizontalBar_};
    DrawBar(dc, bar, false);
  }
  EndPaint(hwnd_, &ps);
  return true;
}

}  // namespace ui
