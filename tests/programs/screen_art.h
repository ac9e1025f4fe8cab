// Finding the table's art on the screen as a player finds it, by its look: a picture file of
// the program's folder (a cell of it) looked for among a screenshot's pixels.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/screenshot.h"

// A picture file's pixels (BMP or PNG), top-down rows of blue, green, red, alpha bytes.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> bgra;
  bool Load(const std::string& path);  // a Windows path; false when it could not be read
};

// One cell of a picture and the colour that is not drawn (RGB()), or CLR_INVALID for none.
struct Art {
  const Picture* picture = nullptr;
  RECT cell{};
  COLORREF key = CLR_INVALID;
  // `cells` equal cells side by side; cell `index` of them.
  static Art Cell(const Picture& picture, int cells, int index, COLORREF key);
  int Width() const { return cell.right - cell.left; }
  int Height() const { return cell.bottom - cell.top; }
};

// Where the art shows best inside `area` of the shot, by its shape: the correlation of the
// brightness of its drawn pixels with the shot's there (1 the same picture, also when drawn
// lighter or darker or partly see-through on an even ground), at least `least`.
struct ArtSpot {
  RECT rect{-1, -1, -1, -1};
  double match = 0;
  double scale = 0;  // the shot's contrast against the art's: about 1 drawn whole, less see-through
  bool Found() const { return rect.left >= 0; }
  int CentreX() const { return (rect.left + rect.right) / 2; }
  int CentreY() const { return (rect.top + rect.bottom) / 2; }
};
ArtSpot FindArt(const WindowPixels& shot, const Art& art, RECT area, double least);
// Every place where the art shows so, each the best of the places less than half the art's
// size from it, best first.
std::vector<ArtSpot> FindEveryArt(const WindowPixels& shot, const Art& art, RECT area, double least);
// Of spots (of one size, of several arts), each that is the best of those less than half its
// size from it, best first.
std::vector<ArtSpot> BestApart(std::vector<ArtSpot> spots);

// "name=left,top,right,bottom" for messages.
std::string RectText(const char* name, const RECT& r);
