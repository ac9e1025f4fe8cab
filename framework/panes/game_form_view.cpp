/*
 * Releases the pane's interface, bitmap and memory DC on destruction. It drops the skin library's
 * hold on the window before hiding it, and widens every move or resize so the border overlaps the
 * neighbouring cells.
 */
#include "framework/panes/game_form_view.h"

#include "framework/skin_library.h"

CGameFormView::~CGameFormView() {
  interfaces_.Reset();
  background_.Reset();
  if (memoryDc_) DeleteDC(memoryDc_);
  Destroy();
}

void CGameFormView::ShowPane(int command) {
  if (command == SW_HIDE)
    if (SkinLibrary* skin = GetApp().Skin()) skin->ReleaseWindow(hwnd_);
  ShowWindow(hwnd_, command);
}

void CGameFormView::Redraw() { RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

LRESULT CGameFormView::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_WINDOWPOSCHANGING) {
    // The pane's border lies outside its splitter cell.
    auto* pos = reinterpret_cast<WINDOWPOS*>(l);
    if (!(pos->flags & SWP_NOMOVE)) {
      // For example, a cell at (10, 10) sized 100 x 50 becomes a window at (9, 9) sized 102 x 52.
      pos->x -= 1;
      pos->y -= 1;
    }
    if (!(pos->flags & SWP_NOSIZE)) {
      pos->cx += 2;
      pos->cy += 2;
    }
  }
  return ui::FormView::WindowProc(msg, w, l);
}
