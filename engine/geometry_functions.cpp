/*
 * Rotates points and intersects segments in double arithmetic. Both rotations share Turn, which
 * works in a y-up frame relative to the centre, and then flip y back to screen coordinates. The
 * integer form rounds and saturates the result to 32 bits. SegmentIntersect uses the signs of
 * cross products, with a 1e-7 tolerance, to tell a proper crossing from an end point touching the
 * other segment.
 */
#include "engine/geometry_functions.h"

#include <cmath>
#include <cstdint>

#include "engine/entity.h"

namespace engine {

namespace {

// dy is taken as cy - y, so a forward turn is counter-clockwise on a screen whose y grows
// downward. Example: (10, 0) about (0, 0) by 90 degrees forward gives dx 10, dy 0 and the result
// (0, 10) up to rounding; callers then turn that into the screen point (0, -10).
PointD Turn(double x, double y, double cx, double cy, double degrees, int counterClockwise) {
  const double theta = degrees * kEnginePi / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  const double dx = x - cx, dy = cy - y;
  if (counterClockwise) return {dx * c - dy * s, dy * c + dx * s};
  return {dx * c + dy * s, dy * c - dx * s};
}

// Far-off centres and turns saturate instead of overflowing.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

// Values within 1e-7 of zero count as zero, so nearly collinear points go to the touching test.
int Sign(double d) { return std::fabs(d) < 1e-7 ? 0 : (d > 0 ? 1 : -1); }

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether (px, py) lies between the two ends (a, b) of a segment it is collinear with.
bool Between(double px, double py, double ax, double ay, double bx, double by) {
  // A dot product that is not positive means the vectors to the two ends point apart, or one of
  // them has zero length. Either way the point lies on the segment, ends included.
  const double dot = (ax - px) * (bx - px) + (ay - py) * (by - py);
  return dot <= 0 || std::fabs(dot) < 1e-7;
}

}  // namespace

Point RotatePoint(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, double degrees,
                  int counterClockwise) {
  // A zero angle returns the point untouched, with no rounding.
  if (degrees == 0) return {x, y};
  const PointD t = Turn(x, y, cx, cy, degrees, counterClockwise);
  // The sums are taken in 64 bits, so a far-off centre plus the offset cannot overflow before
  // Clamp32.
  return {Clamp32(std::int64_t{cx} + RoundAway(t.x)), Clamp32(std::int64_t{cy} - RoundAway(t.y))};
}

PointD RotatePointExact(double x, double y, double cx, double cy, double degrees, int counterClockwise) {
  if (degrees == 0) return {x, y};
  const PointD t = Turn(x, y, cx, cy, degrees, counterClockwise);
  return {cx + t.x, cy - t.y};
}

int SegmentIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                     PointD* out) {
  const double d3 = Cross(x2 - x1, y2 - y1, x3 - x1, y3 - y1);
  const double d4 = Cross(x2 - x1, y2 - y1, x4 - x1, y4 - y1);
  const double d1 = Cross(x4 - x3, y4 - y3, x1 - x3, y1 - y3);
  const double d2 = Cross(x4 - x3, y4 - y3, x2 - x3, y2 - y3);
  const int s3 = Sign(d3), s4 = Sign(d4), s1 = Sign(d1), s2 = Sign(d2);
  // Opposite strict signs on both pairs mean a proper crossing. In that case d3 and d4 have
  // opposite signs, so d4 - d3 is never zero.
  if (s3 * s4 < 0 && s1 * s2 < 0) {
    if (out) *out = {(x3 * d4 - x4 * d3) / (d4 - d3), (y3 * d4 - y4 * d3) / (d4 - d3)};
    return 1;
  }
  // Touching is tested only after a proper crossing fails. A zero sign whose point lies within the
  // other segment gives 2 and leaves *out unwritten; collinear segments that overlap at an end
  // also give 2.
  if ((s3 == 0 && Between(x3, y3, x1, y1, x2, y2)) || (s4 == 0 && Between(x4, y4, x1, y1, x2, y2)) ||
      (s1 == 0 && Between(x1, y1, x3, y3, x4, y4)) || (s2 == 0 && Between(x2, y2, x3, y3, x4, y4))) {
    return 2;
  }
  return 0;
}

}  // namespace engine
