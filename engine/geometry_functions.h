// Plane geometry shared by the scene layers and the controls: turning a point about a
// centre (degrees, counter-clockwise on the screen, with the engine's 3.14159) and the
// intersection of two segments.
#pragma once

#include <cstdint>

#include "engine/canvas_port.h"

namespace engine {

struct PointD {
  double x = 0, y = 0;
};

// counterClockwise 1 turns forward by the angle, 0 turns back. The point is unchanged
// for 0 degrees.
Point RotatePoint(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, double degrees,
                  int counterClockwise);
PointD RotatePointExact(double x, double y, double cx, double cy, double degrees, int counterClockwise);

// 1 when the segments P1P2 and P3P4 cross (the crossing point into *out when given), 2 when
// an end point lies on the other segment, else 0.
int SegmentIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                     PointD* out);

}  // namespace engine
