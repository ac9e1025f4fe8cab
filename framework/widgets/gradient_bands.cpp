/*
 * Turns the key colours into a run of solid bands along one axis. SetColors pads the colours to at
 * least two and gives each neighbouring pair an equal percent share. BuildSegments walks the pairs
 * by cumulative share and has BuildPairBands split each pair into colour steps clipped to
 * start..end. BuildBands rotates that list by an offset, and BandRect turns a from..to stretch
 * into a rectangle for the current direction.
 */
#include "framework/widgets/gradient_bands.h"

#include <algorithm>
#include <cstdlib>

void GradientBands::SetColors(const std::vector<ColorRef>& colors) {
  colors_ = colors;
  while (colors_.size() < 2) colors_.push_back(0);
  const size_t pairs = colors_.size() - 1;
  // Example: three colours make two pairs with 50 percent each.
  shares_.assign(pairs, 100.0 / static_cast<double>(pairs));
  OnColorsChanged();
}

BandRectangle GradientBands::BandRect(int left, int top, int right, int bottom, int from, int to) const {
  const bool vertical = direction_ == kTopToBottom || direction_ == kBottomToTop;
  // Example: right-to-left with left 0 and right 100 maps from 10 to 30 onto {70, top, 90,
  // bottom}.
  if (to == -1) to = vertical ? bottom - top : right - left;
  switch (direction_) {
    case kRightToLeft:
      return {right - to, top, right - from, bottom};
    case kTopToBottom:
      return {left, top + from, right, top + to};
    case kBottomToTop:
      return {left, bottom - to, right, bottom - from};
    default:
      return {left + from, top, left + to, bottom};
  }
}

void GradientBands::BuildBands(BandList* out, int offset, int fullLength, int start, int end, int stepsLimit) const {
  if (fullLength != 0) {
    // The offset is brought into 0..fullLength-1: with length 100, -30 % 100 is -30, and adding
    // 100 gives 70.
    offset %= fullLength;
    if (offset < 0) offset += std::abs(fullLength);
  }
  // Colours are empty only before the first SetColors; then BuildSegments adds nothing.
  if (offset == 0 || colors_.empty()) {
    BuildSegments(out, fullLength, start, end, stepsLimit);
    return;
  }
  if (end == -1) end = fullLength;
  BandList whole;
  // The list starts at 0 rather than at start, so positions line up with the cut point.
  BuildSegments(&whole, fullLength, 0, end, stepsLimit);
  // Fewer than two bands cannot rotate visibly; one band of the first colour covers start..end.
  if (whole.size() < 2) {
    out->push_back({colors_[0], end - start});
    return;
  }
  // Cut the last `offset` pixels off and put them in front.
  BandList head, tail;
  int position = 0;
  // Example: length 100 and offset 30 give a cut at 70; a band spanning 60..80 splits into 10
  // pixels at the tail and 10 at the head.
  const int cut = fullLength - offset;
  for (const GradientBand& band : whole) {
    const int bandEnd = position + band.width;
    if (bandEnd <= cut) {
      tail.push_back(band);
    } else if (position >= cut) {
      head.push_back(band);
    } else {
      tail.push_back({band.color, cut - position});
      head.push_back({band.color, bandEnd - cut});
    }
    position = bandEnd;
  }
  head.insert(head.end(), tail.begin(), tail.end());
  position = 0;
  for (const GradientBand& band : head) {
    // The rotated list is clipped to start..end; partly covered bands keep only their overlap.
    const int from = std::max(position, start), to = std::min(position + band.width, end);
    if (to > from) out->push_back({band.color, to - from});
    position += band.width;
    if (position >= end) break;
  }
}

void GradientBands::BuildSegments(BandList* out, int fullLength, int start, int end, int stepsLimit) const {
  if (end == -1) end = fullLength;
  if (colors_.empty()) return;
  const size_t pairs = colors_.size() - 1;
  // The step limit is split evenly: 256 over two pairs gives 128 each.
  const int perPair = stepsLimit / static_cast<int>(pairs);
  double sum = 0;
  int segmentStart = 0;
  for (size_t i = 0; i < pairs; ++i) {
    sum += shares_[i];
    // The last pair ends exactly at fullLength, so truncation leaves no gap: with length 101 and
    // shares 50/50, the ends are 50 and 101.
    const int segmentEnd = i + 1 == pairs ? fullLength : static_cast<int>(sum * fullLength * 0.01);
    // Pairs ending before start are skipped, and the loop stops at the first pair that reaches
    // end.
    if (segmentEnd >= start)
      BuildPairBands(out, colors_[i], colors_[i + 1], segmentEnd - segmentStart,
                     std::max(segmentStart, start) - segmentStart, std::min(end, segmentEnd) - segmentStart, perPair);
    if (segmentEnd >= end) break;
    segmentStart = segmentEnd;
  }
}

void GradientBands::BuildPairBands(BandList* out, ColorRef a, ColorRef b, int length, int clipStart, int clipEnd,
                                   int stepsLimit) const {
  if (clipEnd == -1) clipEnd = length;
  const int dr = RedOf(b) - RedOf(a), dg = GreenOf(b) - GreenOf(a), db = BlueOf(b) - BlueOf(a);
  // One step per unit of the widest channel difference, capped by the limit and by the length, and
  // at least 1. Example: black to (100,50,0) over 50 pixels gives 50 one-pixel bands.
  int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
  steps = std::min({steps, stepsLimit, length});
  if (steps < 1) steps = 1;
  const double width = static_cast<double>(length) / steps;
  for (int k = 0; k < steps; ++k) {
    int from = static_cast<int>(width * k);
    // The last band ends exactly at length, so rounding never shortens the pair.
    int to = k == steps - 1 ? length : static_cast<int>(width * (k + 1));
    if (to < clipStart || (to == clipStart && clipStart > 0)) continue;  // no 0-wide bands
    from = std::max(from, clipStart);
    to = std::min(to, clipEnd);
    // Band k gets a plus k/steps of the difference, so the first band is exactly a and the last
    // stops one step short of b.
    const ColorRef color = Rgb(RedOf(a) + static_cast<int>(k * static_cast<double>(dr) / steps),
                               GreenOf(a) + static_cast<int>(k * static_cast<double>(dg) / steps),
                               BlueOf(a) + static_cast<int>(k * static_cast<double>(db) / steps));
    out->push_back({color, to - from});
    // No band is produced past clipEnd.
    if (to >= clipEnd) break;
  }
}
