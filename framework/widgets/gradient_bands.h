// A multi-color linear gradient as a run of solid bands: the key colors, the share of
// the length each neighbouring pair takes, and the band list (color and width) for a
// length, optionally shifted cyclically. Portable; CGradientFill paints the bands.
#pragma once
#include <climits>
#include <vector>

#include "framework/sys_utils.h"

struct GradientBand {
  ColorRef color;
  int width;
};
using BandList = std::vector<GradientBand>;

struct BandRectangle {
  int left, top, right, bottom;
};

class GradientBands {
 public:
  enum Direction { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };
  static constexpr int kNoStepLimit = INT_MAX;

  virtual ~GradientBands() = default;

  // Replaces the colors (at least two are kept: a missing second color is black); each
  // pair takes an equal share of the length.
  void SetColors(const std::vector<ColorRef>& colors);
  const std::vector<ColorRef>& Colors() const { return colors_; }
  const std::vector<double>& Shares() const { return shares_; }
  void SetDirection(int direction) { direction_ = direction; }
  int Direction() const { return direction_; }
  void SetScale(float scale) { scale_ = scale; }
  float Scale() const { return scale_; }

  // The bands from start to end (end -1: the full length) of a gradient of `fullLength`,
  // shifted cyclically by `offset`.
  virtual void BuildBands(BandList* out, int offset, int fullLength, int start, int end, int stepsLimit) const;
  // The bands of every color pair that overlaps start..end.
  virtual void BuildSegments(BandList* out, int fullLength, int start, int end, int stepsLimit) const;
  // The bands from color a to color b over `length`, clipped to clipStart..clipEnd.
  virtual void BuildPairBands(BandList* out, ColorRef a, ColorRef b, int length, int clipStart, int clipEnd,
                              int stepsLimit) const;

  // The rectangle of the stretch from..to along the direction (to -1: the whole extent).
  BandRectangle BandRect(int left, int top, int right, int bottom, int from, int to) const;

 protected:
  // Called when the colors change (the palette that was made from them is stale).
  virtual void OnColorsChanged() {}

 private:
  std::vector<ColorRef> colors_;
  std::vector<double> shares_;  // percent of the length, per pair
  int direction_ = kLeftToRight;
  float scale_ = 1.0f;
};
