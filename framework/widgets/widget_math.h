// Arithmetic of the framework's widgets that needs no window: the hover button's color
// shift and grey icon pixels, the skinned splitter's row and column sizing and the tiling
// of its bar bitmaps. Portable: no Windows.
#pragma once
#include <vector>

#include "framework/sys_utils.h"

// Hover button setter results.
enum HoverResult { kHoverOk = 0, kHoverIconUnreadable = 1, kHoverBadIndex = 3, kHoverBadShift = 5, kHoverBadStyle = 6 };

// Moves red, green and blue by the same amount: the shift, limited so that no channel
// leaves 0..255. A shift outside -255..255 leaves the color and answers kHoverBadShift.
int ShiftColorValue(ColorRef* color, int shift);
// The grey of a pixel: 0.299 R + 0.587 G + 0.114 B, truncated (so black stays black and
// an equal-channel grey keeps its level).
int GreyLevel(int red, int green, int blue);

// One row or column of a splitter.
struct SplitterTrack {
  int minimum = 0, ideal = 0, current = 0;
};
// Sizes the tracks over `available` pixels with `gap` between neighbours: every track but
// the last gets its ideal size (0 when below its minimum), the last takes the rest; a track
// that no longer fits its minimum is hidden and its room goes to the track before it.
void SizeRowsOrColumns(std::vector<SplitterTrack>& tracks, int available, int gap);

// One copy of a tiled bitmap: where it goes and which part of the bitmap it shows.
struct TileCopy {
  int x, y, width, height;  // destination, clipped to the rectangle
  int sourceX, sourceY;
};
// The copies of a w x h bitmap that cover a rectangle, laid as if the tiling started at the
// window's origin, so adjacent rectangles show one continuous pattern. None for w or h <= 0.
std::vector<TileCopy> TileCopies(int left, int top, int right, int bottom, int w, int h);
