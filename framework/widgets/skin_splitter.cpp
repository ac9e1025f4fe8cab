/*
 * Lays out the panes of a static splitter as a fixed grid. Each column and each row gets a size
 * from SizeRowsOrColumns within the client area minus kOuterBorder, and neighbouring panes are
 * separated by kGap-wide bars. RecalcLayout moves all panes in one deferred batch and skips panes
 * that are already in place. OnPaint draws each bar and then the border through OnDrawSplitter,
 * which picks a look by style_ and builds on StandardDraw. SetRowInfo and SetColumnInfo record
 * ideal and minimum sizes for the next layout.
 */
#include "framework/widgets/skin_splitter.h"

#include "platform/gdi.h"

namespace {

void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  const auto fill = [dc](LONG left, LONG top, LONG right, LONG bottom, COLORREF color) {
    const RECT line = {left, top, right, bottom};
    ui::Brush brush(CreateSolidBrush(color));
    FillRect(dc, &line, brush);
  };
  // The top and left lines stop one pixel short, so the full-length right and bottom lines own the
  // corners; for a 10x10 rect, the right column covers y 0 to 10 at x 9.
  fill(r.left, r.top, r.right - 1, r.top + 1, topLeft);
  fill(r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  fill(r.right - 1, r.top, r.right, r.bottom, bottomRight);
  fill(r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
}

}  // namespace

CSkinSplitter::CSkinSplitter(int rows, int columns)
    : ui::StaticSplitter(rows, columns),
      solid_(GetSysColor(COLOR_BTNSHADOW)),
      rows_(static_cast<size_t>(rows)),
      columns_(static_cast<size_t>(columns)) {
  SetBarSizes(kGap, kGap);
}

void CSkinSplitter::SetColumnInfo(int column, int ideal, int minimum) {
  // Indexes out of range are ignored without any report.
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<size_t>(column)].ideal = ideal;
  columns_[static_cast<size_t>(column)].minimum = minimum;
}

void CSkinSplitter::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<size_t>(row)].ideal = ideal;
  rows_[static_cast<size_t>(row)].minimum = minimum;
}

RECT CSkinSplitter::BorderRect() const {
  RECT client = {};
  GetClientRect(hwnd_, &client);
  return client;
}

void CSkinSplitter::RecalcLayout() {
  if (!hwnd_) return;
  RECT inside = BorderRect();
  InflateRect(&inside, -kOuterBorder, -kOuterBorder);
  SizeRowsOrColumns(columns_, inside.right - inside.left, kGap);
  SizeRowsOrColumns(rows_, inside.bottom - inside.top, kGap);
  // The count is only a capacity hint for the batch of moves.
  HDWP positions = BeginDeferWindowPos(static_cast<int>((columns_.size() + 1) * (rows_.size() + 1) + 1));
  int y = inside.top;
  // Each pane starts where the previous one ended plus kGap: the second column sits at inside.left
  // + columns_[0].current + kGap.
  for (size_t r = 0; r < rows_.size(); ++r) {
    int x = inside.left;
    for (size_t c = 0; c < columns_.size(); ++c) {
      if (HWND pane = Pane(static_cast<int>(r), static_cast<int>(c)))
        PlaceChildWindow(&positions, pane, x, y, columns_[c].current, rows_[r].current);
      x += columns_[c].current + kGap;
    }
    y += rows_[r].current + kGap;
  }
  // When DeferWindowPos fails it returns null, later placements are skipped, and the batch is not
  // ended.
  if (positions) EndDeferWindowPos(positions);
  // FALSE leaves the background unerased, since OnPaint covers the bars and border.
  InvalidateRect(hwnd_, &inside, FALSE);
}

void CSkinSplitter::PlaceChildWindow(HDWP* positions, HWND window, int x, int y, int width, int height) {
  RECT target = {x, y, x + width, y + height};
  const bool edge = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
  // Windows with a client edge and nested splitters grow one pixel on each side, so 10,10,110,60
  // becomes 9,9,111,61.
  if (edge || dynamic_cast<ui::StaticSplitter*>(ui::Window::FromHandle(window))) InflateRect(&target, 1, 1);
  RECT present = {};
  GetWindowRect(window, &present);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&present), 2);
  if (EqualRect(&present, &target)) return;
  if (*positions)
    *positions = DeferWindowPos(*positions, window, nullptr, target.left, target.top, target.right - target.left,
                                target.bottom - target.top, SWP_NOACTIVATE | SWP_NOZORDER);
}

std::vector<RECT> CSkinSplitter::BarRects() const {
  RECT inside = BorderRect();
  InflateRect(&inside, -kOuterBorder, -kOuterBorder);
  std::vector<RECT> bars;
  int x = inside.left;
  // n columns give n-1 vertical bars, each running the full inside height across the horizontal
  // bars.
  for (size_t c = 0; c + 1 < columns_.size(); ++c) {
    x += columns_[c].current;
    bars.push_back(RECT{x, inside.top, x + kGap, inside.bottom});
    x += kGap;
  }
  int y = inside.top;
  for (size_t r = 0; r + 1 < rows_.size(); ++r) {
    y += rows_[r].current;
    bars.push_back(RECT{inside.left, y, inside.right, y + kGap});
    y += kGap;
  }
  return bars;
}

bool CSkinSplitter::OnPaint() {
  ui::PaintDC dc(hwnd_);
  for (const RECT& bar : BarRects()) OnDrawSplitter(dc, kSplitBar, bar);
  OnDrawSplitter(dc, kBorder, BorderRect());
  return true;
}

void CSkinSplitter::StandardDraw(HDC dc, int part, const RECT& rect) {
  // Without a DC the area is only invalidated, so it gets drawn on the next paint.
  if (!dc) {
    InvalidateRect(hwnd_, &rect, FALSE);
    return;
  }
  if (part == kBorder) {
    Draw3dRect(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
}

void CSkinSplitter::OnDrawSplitter(HDC dc, int part, const RECT& rect) {
  // Styles outside the known range draw nothing at all.
  if (style_ < kEdge || style_ > kTiledGrip) return;
  if (dc && part == kBorder) {
    if (style_ == kEdge)
      Draw3dRect(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (style_ == kSolid)
      Draw3dRect(dc, rect, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNHIGHLIGHT));
    return;  // the tiled styles draw no border
  }
  // StandardDraw fills the bar with the face color first; the solid and tiled styles then paint
  // over it.
  StandardDraw(dc, part, rect);
  if (!dc || part != kSplitBar) return;
  if (style_ == kSolid) {
    ui::Brush brush(CreateSolidBrush(solid_));
    FillRect(dc, &rect, brush);
  } else if (style_ >= kTiled) {
    // A bar wider than it is tall takes the horizontal bitmap.
    const bool wide = rect.right - rect.left > rect.bottom - rect.top;
    TileBitmap(dc, wide ? horizontal_ : vertical_, rect);
    if (style_ == kTiledGrip) DrawGrip(dc, rect);
  }
}

void CSkinSplitter::TileBitmap(HDC dc, HBITMAP bitmap, const RECT& rect) {
  BITMAP bm = {};
  // A missing or unreadable bitmap leaves the bar in the plain face color.
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return;
  ui::MemoryDC source(dc);
  ui::SelectObjectScope select(source, bitmap);
  for (const TileCopy& copy : TileCopies(rect.left, rect.top, rect.right, rect.bottom, bm.bmWidth, bm.bmHeight))
    BitBlt(dc, copy.x, copy.y, copy.width, copy.height, source, copy.sourceX, copy.sourceY, SRCCOPY);
}

void CSkinSplitter::DrawGrip(HDC dc, const RECT& rect) {
  BITMAP bm = {};
  if (!grip_ || !GetObjectA(grip_, sizeof bm, &bm)) return;
  ui::MemoryDC source(dc);
  ui::SelectObjectScope select(source, grip_);
  // The grip is copied once at its own size to the bar's top-left corner.
  BitBlt(dc, rect.left, rect.top, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
}
