// The six color bands of the wait bar's strip: a gradient from a base color towards a
// fade color, rotated one place per tick. Portable; CColorCycleBar paints it.
#pragma once
#include <array>

#include "framework/sys_utils.h"

class ColorBands {
 public:
  static constexpr int kCount = 6;

  // Stores both colors and recomputes the bands from the base index.
  void SetColors(ColorRef base, ColorRef fade);
  // One tick: forward moves every color one band towards higher indices (the last wraps
  // to band 0), backward the other way.
  void Rotate();

  const std::array<ColorRef, kCount>& Bands() const { return bands_; }
  ColorRef Fade() const { return fade_; }
  bool Horizontal() const { return horizontal_; }

  // One color step away from the base, stopping at the fade color's channel values.
  ColorRef StepColor(ColorRef color) const;

  // Start and end of band i along an extent [0, extent): extent / 6 each, the last band
  // ending at the extent.
  static void BandSpan(int index, int extent, int* start, int* end);

 private:
  std::array<ColorRef, kCount> bands_{};  // zero until the first SetColors
  ColorRef base_ = 0;
  ColorRef fade_ = Rgb(255, 255, 255);
  std::array<int, 3> steps_{};  // red, green, blue
  bool horizontal_ = true;
  bool forward_ = true;
  int baseIndex_ = 3;
};
