/*
 * Implements the table pane's base window. CreateView registers a double-click window class and
 * creates a visible, zero-sized child with the given control id. Painting fills each invalid
 * rectangle from the stretched background copy, or from the solid color when there is none. It
 * then calls the PaintBackground hook so derived views draw on top. OnSize stores a changed client
 * size, invalidates the pane and rebuilds the stretched copy from the source picture. WM_SETCURSOR
 * picks one of three cursors by the cursor mode.
 */
#include "framework/game_view.h"

CGameTableView::CGameTableView()
    : hand_(LoadCursor(nullptr, IDC_HAND)),
      arrow_(LoadCursor(nullptr, IDC_ARROW)),
      sizeAll_(LoadCursor(nullptr, IDC_SIZEALL)) {}

CGameTableView::~CGameTableView() {
  if (stretched_) DeleteObject(stretched_);
  Destroy();  // while this class's handlers still exist
}

bool CGameTableView::CreateView(HWND parent, int id) {
  const char* name = RegisterClass("MjGameTableView", CS_DBLCLKS, nullptr, nullptr);
  return Create(0, name, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

UINT_PTR CGameTableView::StartClock() {
  // Kills any running clock first, so only one timer with this id runs. The stored id stays
  // nonzero while the clock runs and is what GetClockTimer reports.
  StopClock();
  clockTimer_ = SetTimer(Handle(), kClockTimer, 1000, nullptr);
  return clockTimer_;
}

void CGameTableView::StopClock() {
  if (clockTimer_) KillTimer(Handle(), clockTimer_);
  clockTimer_ = 0;
}

int CGameTableView::StretchBackground() {
  if (!source_) return 0;
  if (stretched_) DeleteObject(stretched_);
  HDC window = GetDC(Handle());
  // The copy is rebuilt at the current client size; the source picture is only read, never deleted
  // here.
  stretched_ = CreateCompatibleBitmap(window, width_, height_);
  HDC from = CreateCompatibleDC(window), to = CreateCompatibleDC(window);
  BITMAP info{};
  GetObject(source_, sizeof info, &info);
  HGDIOBJ oldFrom = SelectObject(from, source_), oldTo = SelectObject(to, stretched_);
  StretchBlt(to, 0, 0, width_, height_, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(Handle(), window);
  return 1;
}

void CGameTableView::DrawBackground(HDC dc, const RECT& rect) {
  BITMAP info{};
  // Falls back to the solid color when there is no stretched copy or its width is zero.
  if (stretched_ && GetObject(stretched_, sizeof info, &info) && info.bmWidth > 0) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, stretched_);
    BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, rect.left, rect.top,
           SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return;
  }
  HBRUSH brush = CreateSolidBrush(background_);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void CGameTableView::OnSize(UINT, int width, int height) {
  // A zero size (a minimized pane) or an unchanged size skips the costly rebuild of the stretched
  // copy.
  if (width == 0 || height == 0 || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  InvalidateRect(Handle(), nullptr, TRUE);
  StretchBackground();
}

bool CGameTableView::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  DrawBackground(dc, paint.rcPaint);
  PaintBackground(dc, paint.rcPaint);
  EndPaint(Handle(), &paint);
  return true;
}

LRESULT CGameTableView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_SETCURSOR) {
    const HCURSOR cursors[] = {arrow_, hand_, sizeAll_};
    // A mode outside 0 to 2 leaves the cursor as it is, but TRUE still keeps the default handling
    // from setting one.
    if (cursorMode_ >= 0 && cursorMode_ < 3) SetCursor(cursors[cursorMode_]);
    return TRUE;
  }
  return ui::Window::WindowProc(msg, w, l);
}
