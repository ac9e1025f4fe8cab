/*
 * Window-free helpers: a colour shift clamped to the channel range, an integer grey level, the
 * greedy sizing of splitter tracks with gaps between them, and the split of a rectangle into
 * bitmap copies aligned to the origin.
 */
#include "framework/widgets/widget_math.h"

#include <algorithm>
#include <climits>

int ShiftColorValue(ColorRef* color, int shift) {
  if (shift < -255 || shift > 255) return kHoverBadShift;
  const int channels[3] = {RedOf(*color), GreenOf(*color), BlueOf(*color)};
  int limit = shift;
  // The shift shrinks to what the tightest channel allows: (250, 10, 100) with +20 limits to 5 and
  // becomes (255, 15, 105); with -30 it limits to -10 and becomes (240, 0, 90).
  for (int c : channels) limit = shift > 0 ? std::min(limit, 255 - c) : std::max(limit, -c);
  *color = Rgb(channels[0] + limit, channels[1] + limit, channels[2] + limit);
  return kHoverOk;
}

int GreyLevel(int red, int green, int blue) {
  // In integers: the exact truncated value on every target (i686 computes the
  // floating-point form in extended precision and drops a level for most greys).
  return (299 * red + 587 * green + 114 * blue) / 1000;
}

// Takes each track's size and then a gap from the pixels left; the last starts at INT_MAX so it
// gets whatever remains. Ideals 100 and 80, 200 pixels, gap 5: 95 left, then 10, so the last gets
// 10.
void SizeRowsOrColumns(std::vector<SplitterTrack>& tracks, int available, int gap) {
  if (tracks.empty()) return;
  const size_t last = tracks.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    if (tracks[i].ideal < tracks[i].minimum) tracks[i].ideal = 0;
    tracks[i].current = tracks[i].ideal;
  }
  tracks[last].current = INT_MAX;
  available = std::max(available, 0);
  for (size_t i = 0; i < tracks.size(); ++i) {
    SplitterTrack& track = tracks[i];
    if (available == 0) {
      track.current = 0;
      continue;
    }
    if (available < track.minimum && i > 0) {
      track.current = 0;
      tracks[i - 1].current += available + 2;
      available = 0;
    } else if (track.current > available) {
      track.current = available;
      available = 0;
    } else {
      available -= track.current;
    }
    if (i == last) continue;
    if (available > gap) {
      available -= gap;
    } else {
      track.current += available;
      if (track.current > gap - 2) track.current -= gap - 2;
      available = 0;
    }
  }
}

std::vector<TileCopy> TileCopies(int left, int top, int right, int bottom, int w, int h) {
  std::vector<TileCopy> copies;
  if (w <= 0 || h <= 0) return copies;
  // Keeps negative coordinates in 0..m-1 (-3 with 16 gives 13), so the first copy starts at the
  // right offset in the bitmap.
  const auto mod = [](int a, int m) { return ((a % m) + m) % m; };
  for (int y = top; y < bottom;) {
    const int sy = y == top ? mod(top, h) : 0;
    const int height = std::min(h - sy, bottom - y);
    for (int x = left; x < right;) {
      const int sx = x == left ? mod(left, w) : 0;
      const int width = std::min(w - sx, right - x);
      copies.push_back({x, y, width, height, sx, sy});
      x += width;
    }
    y += height;
  }
  return copies;
}
