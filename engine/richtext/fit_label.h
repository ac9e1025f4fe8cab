// Chooses the size, letter spacing, row spacing and left margin of a plane's text style so
// that a one- or two-row label fills a width x height plane, shortening the label (in
// place, ending in "..") when it would get too small or does not fit a fixed size.
#pragma once

#include <utility>

#include "engine/richtext/text_style.h"

namespace engine {

// Margins and a fixed size of 0 let the procedure choose. Writes style's size, pitch,
// rowspace and leftMargin; returns the (x, y) at which the caller draws the label.
std::pair<int, int> FitLabel(unsigned width, unsigned height, char* label, TextStyle* style, int marginX, int marginY,
                             int fixedSize);

}  // namespace engine
