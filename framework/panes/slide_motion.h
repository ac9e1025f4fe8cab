// The rise, stay and sink of a slide-in pop-up, one timer tick at a time. Portable: the
// pop-up window moves itself to `Left(), Top()` with `VisibleHeight()` after each `Moved`.
#pragma once

// The once-per-run hooks: set until the first pop-up passes that point.
struct SlideOnceFlags {
  bool risenHalf = true;
  bool sunkToTwoThirds = true;
  bool sunkToHalf = true;
};

enum class SlideStep { Moved, FullyRisen, FullySunk };

struct SlideTick {
  SlideStep step = SlideStep::Moved;
  bool risenHalf = false, sunkToTwoThirds = false, sunkToHalf = false;  // hooks to call now
};

class SlideMotion {
 public:
  static constexpr int kStep = 5;
  // The left edge for a pop-up constructed while `shown` others are on screen.
  static int LeftEdge(int workRight, int shown) { return workRight - 10 * shown - 210; }

  // Starts rising from the work area's bottom.
  void Start(int left, int workBottom, int width, int height);
  // One tick of timer 10.
  SlideTick Tick(SlideOnceFlags* once);
  // The show time is over, or the user answered.
  void StartSinking() { rising_ = false; }

  bool Rising() const { return rising_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int VisibleHeight() const { return bottom_ - top_; }

 private:
  int left_ = 0, top_ = 0, bottom_ = 0, width_ = 200, height_ = 120;
  bool rising_ = true;
};
