// Band colors of the color-cycling strip.
#include "framework/color_bands.h"

static int Channel(ColorRef c, int i) { return int((c >> (8 * i)) & 0xFF); }

void ColorBands::SetColors(ColorRef base, ColorRef fade) {
  base_ = base;
  fade_ = fade;
  // The step is (base - fade) / baseIndex_ per channel, with channel 0 in the low byte and integer
  // division. For example, red 200 towards 255 with index 3 gives -55 / 3 = -18.
  for (int i = 0; i < 3; ++i) steps_[size_t(i)] = (Channel(base, i) - Channel(fade, i)) / baseIndex_;
  bands_[size_t(baseIndex_)] = base;
  // Both neighbours of the base band move towards the fade color. With a step of -18, red goes
  // 200, 218, 236, 254.
  for (int i = baseIndex_ - 1; i >= 0; --i) bands_[size_t(i)] = StepColor(bands_[size_t(i + 1)]);
  for (int i = baseIndex_ + 1; i < kCount; ++i) bands_[size_t(i)] = StepColor(bands_[size_t(i - 1)]);
}

ColorRef ColorBands::StepColor(ColorRef color) const {
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    int step = steps_[size_t(i)], fade = Channel(fade_, i);
    int v = Channel(color, i) - step;
    // The value is clamped so it never goes past the fade color's channel, whichever way the step
    // goes.
    if (step >= 0 && v < fade) v = fade;
    if (step < 0 && v > fade) v = fade;
    channels[i] = v;
  }
  return Rgb(channels[0], channels[1], channels[2]);
}

void ColorBands::Rotate() {
  if (forward_) {
    ColorRef last = bands_[kCount - 1];
    for (int i = kCount - 1; i > 0; --i) bands_[size_t(i)] = bands_[size_t(i - 1)];
    bands_[0] = last;
  } else {
    ColorRef first = bands_[0];
    for (int i = 0; i + 1 < kCount; ++i) bands_[size_t(i)] = bands_[size_t(i + 1)];
    bands_[kCount - 1] = first;
  }
}

void ColorBands::BandSpan(int index, int extent, int* start, int* end) {
  // Each band is extent / 6 wide, and the last band takes the remainder. For example, 100 gives
  // 16-pixel bands, with the last one running from 80 to 100.
  int width = extent / kCount;
  *start = width * index;
  *end = index == kCount - 1 ? extent : *start + width;
}
