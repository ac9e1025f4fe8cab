/*
 * Moves a pop-up's top edge by kStep pixels per tick: upwards from the work-area bottom until the
 * full height shows, then, after StartSinking, downwards until none shows. It reports each
 * process-wide once-per-run hook on the first tick past that hook's point.
 */
#include "framework/panes/slide_motion.h"

namespace {
bool TakeOnce(bool* flag) {
  bool first = *flag;
  *flag = false;
  return first;
}
}  // namespace

void SlideMotion::Start(int left, int workBottom, int width, int height) {
  left_ = left;
  top_ = bottom_ = workBottom;
  width_ = width;
  height_ = height;
  rising_ = true;
}

SlideTick SlideMotion::Tick(SlideOnceFlags* once) {
  SlideTick tick;
  if (rising_) {
    top_ -= kStep;
    // Height 80 from bottom 1000 reaches FullyRisen on the 16th tick, when top is 920.
    if (top_ <= bottom_ - height_) {
      tick.step = SlideStep::FullyRisen;
      return tick;
    }
    if (bottom_ - top_ >= height_ / 2 && once->risenHalf) tick.risenHalf = TakeOnce(&once->risenHalf);
  } else {
    top_ += kStep;
    if (top_ >= bottom_) {
      tick.step = SlideStep::FullySunk;
      return tick;
    }
    int remaining = bottom_ - top_;
    if (remaining <= 2 * height_ / 3 && once->sunkToTwoThirds) tick.sunkToTwoThirds = TakeOnce(&once->sunkToTwoThirds);
    if (remaining <= height_ / 2 && once->sunkToHalf) tick.sunkToHalf = TakeOnce(&once->sunkToHalf);
  }
  return tick;
}
