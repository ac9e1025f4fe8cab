// Driving a probe program by synthesised mouse input on the rectangles its MJ_TEST_RECTS
// switch logs (tests/programs/probe/rects_switch.cpp): the newest state and rectangles read
// from the log, clicks and drags sent to the table view at their centres.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mahjong/scene/scene_click_rects.h"
#include "tests/support/test_files.h"

namespace click_test {

// The switch's newest "state" and "rects" lines (complete lines only: the program may be
// writing the next one).
struct TableLook {
  int point = -1, sub = 0, draw = 0, claim = 0, autoPlay = 0, style = -1, music = -1;
  std::vector<ClickRect> rects;
  bool valid = false;

  const ClickRect* Find(const std::string& name) const {
    for (const ClickRect& r : rects)
      if (r.name == name) return &r;
    return nullptr;
  }
  // The own standing tiles from the left, each "tile<place>/<face>".
  std::vector<const ClickRect*> Tiles() const {
    std::vector<const ClickRect*> tiles;
    for (const ClickRect& r : rects)
      if (r.name.compare(0, 4, "tile") == 0) tiles.push_back(&r);
    return tiles;
  }
  // The faces of the own standing tiles from the left.
  std::string Faces() const {
    std::string faces;
    for (const ClickRect* t : Tiles()) faces += t->name.substr(t->name.find('/') + 1) + " ";
    return faces;
  }
};

inline TableLook ReadLook(const std::string& logPath) {
  const std::string text = test_support::ReadFile(logPath);
  TableLook look;
  const size_t end = text.rfind('\n');
  if (end == std::string::npos) return look;
  const size_t rects = text.rfind("\nrects", end - 1), state = text.rfind("state ", rects);
  if (rects == std::string::npos || state == std::string::npos) return look;
  look.rects = ParseClickRects(text.substr(rects + 1, text.find('\n', rects + 1) - rects - 1));
  look.valid =
      std::sscanf(text.c_str() + state, "state point=%d sub=%d draw=%d claim=%d auto=%d style=%d music=%d", &look.point,
                  &look.sub, &look.draw, &look.claim, &look.autoPlay, &look.style, &look.music) == 7;
  return look;
}

// The table view (class "MjGameTableView") inside the frame.
inline BOOL CALLBACK KeepTableView(HWND child, LPARAM out) {
  char name[64] = {};
  GetClassNameA(child, name, sizeof name);
  if (std::string(name) != "MjGameTableView") return TRUE;
  *reinterpret_cast<HWND*>(out) = child;
  return FALSE;
}

inline HWND FindTableView(HWND frame) {
  HWND found = nullptr;
  EnumChildWindows(frame, KeepTableView, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The message handled by the view before the next one goes (bounded: a hung program fails
// the test's later waits instead of blocking it).
inline void Deliver(HWND view, UINT message, WPARAM buttons, int x, int y) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(view, message, buttons, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &result);
}

// The pointer moved onto the view's point, as the player's mouse would put it there (the
// cursor goes along: the program reads it at the end of a drag).
inline void PointerAt(HWND view, int x, int y, WPARAM buttons) {
  POINT screen{x, y};
  ClientToScreen(view, &screen);
  SetCursorPos(screen.x, screen.y);
  Deliver(view, WM_MOUSEMOVE, buttons, x, y);
}

inline void Click(HWND view, const ClickRect& r) {
  const int x = r.CentreX(), y = r.CentreY();
  PointerAt(view, x, y, 0);
  Deliver(view, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
  Deliver(view, WM_LBUTTONUP, 0, x, y);
}

// A right-button drag from one rectangle's centre to another's. The dragged tile follows the
// pointer on the program's ticks, and a move that lands on another tile ends the drag: steps
// of a few pixels, each once `followed(x)` saw the tile reach the pointer's x.
template <typename Followed>
void RightDrag(HWND view, const ClickRect& from, const ClickRect& to, Followed followed) {
  const int x0 = from.CentreX(), y0 = from.CentreY(), x1 = to.CentreX(), y1 = to.CentreY();
  PointerAt(view, x0, y0, 0);
  Deliver(view, WM_RBUTTONDOWN, MK_RBUTTON, x0, y0);
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 12 + 1;
  for (int i = 1; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / steps;
    PointerAt(view, x, y0 + (y1 - y0) * i / steps, MK_RBUTTON);
    followed(x);
  }
  Deliver(view, WM_RBUTTONUP, 0, x1, y1);
}

}  // namespace click_test
