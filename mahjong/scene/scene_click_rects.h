// Where a player can click now: the rectangles, in the table view's client coordinates, of
// the own hand's standing tiles (but the locked ones) and of the buttons that show. Test programs log them and
// drive the table by clicks on their centres; the shipped programs never ask for them.
#pragma once
#include <string>
#include <vector>

class CMJGameScene;

struct ClickRect {
  std::string name;  // "tile<place>/<face>", or the button's name ("pung", "sort", ...)
  int left, top, right, bottom;
  int CentreX() const { return left + (right - left) / 2; }
  int CentreY() const { return top + (bottom - top) / 2; }
};

// Only what a click on its centre reaches: an object covered there, hidden or off the view
// is left out.
std::vector<ClickRect> ListClickRects(CMJGameScene& scene);
// One line: "rects" and " name=left,top,right,bottom" per rectangle.
std::string FormatClickRects(const std::vector<ClickRect>& rects);
// The rectangles of a line FormatClickRects wrote; the names of malformed ones are dropped.
std::vector<ClickRect> ParseClickRects(const std::string& line);
