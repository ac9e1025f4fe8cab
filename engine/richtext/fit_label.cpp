// Label fitting. Differences from the plane's size that would go negative (margins wider
// than the plane, a label wider than it) stay negative or are floored at 0 instead of
// wrapping round as unsigned numbers, so a crowded plane gets small values, not garbage.
#include "engine/richtext/fit_label.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

using i64 = std::int64_t;

struct Counts {
  i64 singles = 0, doubles = 0;  // gaps after the first character
  bool hasSingle = false, hasDouble = false;
};

Counts CountCharacters(const char* label, std::size_t length) {
  Counts counts;
  bool first = true, firstDouble = false;
  for (std::size_t i = 0; i < length;) {
    const bool wide = static_cast<unsigned char>(label[i]) >= 0x80;
    if (first) firstDouble = wide, first = false;
    (wide ? counts.doubles : counts.singles) += 1;
    i += wide ? 2 : 1;
  }
  counts.hasSingle = counts.singles > 0;
  counts.hasDouble = counts.doubles > 0;
  if (!first) (firstDouble ? counts.doubles : counts.singles) -= 1;
  return counts;
}

// Cuts a label of up to four bytes to its first character; a longer one loses one or two
// bytes and ends in "..", never leaving half a two-byte character.
void Shorten(char* label) {
  const std::size_t length = std::strlen(label);
  if (length <= 4) {
    label[static_cast<unsigned char>(label[0]) >= 0x80 && length >= 2 ? 2 : 1] = 0;
    return;
  }
  int high = 0;
  for (std::size_t i = length - 4; i < length; ++i) high += static_cast<unsigned char>(label[i]) >= 0x80;
  std::memcpy(label + length - (high % 2 ? 3 : 4), "..", 3);
}

i64 Div(i64 a, i64 b) { return b == 0 ? 0 : a / b; }

struct Fit {
  i64 size, pitch, rowspace, left, y;
};

// One row, centred; `mx` is the smallest side margin.
Fit OneRow(i64 w, i64 h, i64 len, i64 size, i64 mx, const Counts& c) {
  const i64 text = size * len / 2, gaps = c.singles + 2 * c.doubles;
  const i64 side = std::max(mx, Div(w - text, gaps + 2));
  const i64 pitch = (len > 2 || (len == 2 && c.hasSingle)) ? Div(w - 2 * side - text, gaps) : 0;
  return {size, pitch, 0, (w - gaps * pitch - text) / 2, (h - size) / 2};
}

}  // namespace

std::pair<int, int> FitLabel(unsigned width, unsigned height, char* label, TextStyle* style, int marginX, int marginY,
                             int fixedSize) {
  const i64 w = width, h = height;
  bool shortened = false;
  for (;;) {
    const i64 len = static_cast<i64>(std::strlen(label));
    if (len == 0) return {0, 0};
    i64 mx = marginX, my = marginY;
    i64 r = marginX ? (2 * w - 4 * mx) / len : 2 * w / (len + 2);
    const i64 t = marginY ? h - 2 * my : static_cast<i64>(h / 1.5);
    r = std::max<i64>(0, std::min(r, t));
    if (!marginX) mx = r / 2;
    if (!marginY) my = r / 4;
    i64 size = (fixedSize ? fixedSize : r) / 2 * 2;
    const i64 minimum = std::max<i64>(12, std::min(w, h) / 5);
    if (fixedSize) {
      while (w - 2 * mx - size * static_cast<i64>(std::strlen(label)) / 2 < 0) {
        if (std::strlen(label) < 3) return label[0] = 0, std::pair<int, int>(0, 0);
        Shorten(label);
        shortened = true;
      }
    }
    const i64 length = static_cast<i64>(std::strlen(label));
    const Counts counts = CountCharacters(label, static_cast<std::size_t>(length));
    Fit fit = OneRow(w, h, length, size, mx, counts);
    if (!fixedSize && !shortened && !counts.hasSingle && length % 4 == 0) {
      i64 c = marginX ? (4 * w - 8 * mx) / length : 2 * w / (length / 2 + 2);
      c = std::min(c, marginY ? (h - 2 * my) / 2 : h / 3);
      const i64 e = c / 2;
      if (!marginX) mx = e;
      if (c >= size) {
        size = 2 * e;
        const i64 gaps = (2 * counts.doubles - 2) / 2, rowText = size * length / 4;
        const i64 side = std::max(mx, Div(w - rowText, gaps + 2));
        const i64 y = std::max<i64>(marginY, (h - 2 * size) / 3);
        const i64 pitch = length > 4 ? Div(w - 2 * side - rowText, gaps) : 0;
        fit = {size, pitch, h - 2 * (size + y), (w - gaps * pitch - rowText) / 2, y};
      }
    }
    if (fit.size < minimum && length > 4 && !fixedSize) {
      Shorten(label);
      shortened = true;
      continue;
    }
    style->size = static_cast<std::int32_t>(fit.size);
    style->pitch = static_cast<std::int32_t>(fit.pitch);
    style->rowspace = static_cast<std::int32_t>(fit.rowspace);
    style->leftMargin = static_cast<std::int32_t>(fit.left);
    return {static_cast<int>(fit.left), static_cast<int>(fit.y)};
  }
}

}  // namespace engine
