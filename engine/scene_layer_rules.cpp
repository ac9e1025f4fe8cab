// The geometric rules of a scene layer: the view test, the entity rectangle and its meet
// test, the dirty area of a geometry, the merge of dirty areas and the pixel test.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/entity.h"
#include "engine/geometry_functions.h"
#include "engine/scene_layer.h"

namespace engine {
namespace layer_rules {

namespace {

// Clamps a 64-bit result into int32, so rectangles far off screen saturate instead of wrapping.
std::int32_t Sat(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Half a size rounded up, kept in 64 bits for the sums that follow.
std::int64_t Half(std::int32_t size) { return (std::int64_t{size} + 1) / 2; }

std::int32_t RadiusOf(EntityGeometry& g) {
  // Computes a radius only when the stored one is zero or negative, and caches it in g.
  if (g.radius <= 0) g.radius = BoundingRadius(g.width, g.height);
  return g.radius;
}

bool Contains(const ClipRect& r, double x, double y) {
  // Half-open: the left and top edges are inside, the right and bottom edges outside.
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

ClipRect Intersection(const ClipRect& a, const ClipRect& b) {
  // When a and b do not meet, the result is inverted; callers test it with Empty.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Rotated entity rectangle against d: an edge crossing, d holding the centre, or the
// rectangle holding d's centre turned back.
bool RotatedMeets(const EntityGeometry& g, const ClipRect& d) {
  const ClipRect e = EntityRect(g);
  const double cx = g.screenX, cy = g.screenY;
  const double ex[4] = {double(e.left), double(e.right), double(e.right), double(e.left)};
  const double ey[4] = {double(e.top), double(e.top), double(e.bottom), double(e.bottom)};
  PointD corner[4];
  // Turns the corners of the unrotated entity rectangle about the entity's screen centre.
  for (int i = 0; i < 4; ++i) corner[i] = RotatePointExact(ex[i], ey[i], cx, cy, g.angle, 1);
  const double dx[4] = {double(d.left), double(d.right), double(d.right), double(d.left)};
  const double dy[4] = {double(d.top), double(d.top), double(d.bottom), double(d.bottom)};
  for (int i = 0; i < 4; ++i) {
    const PointD& a = corner[i];
    const PointD& b = corner[(i + 1) % 4];
    for (int j = 0; j < 4; ++j) {
      const int k = (j + 1) % 4;
      // Any crossing among the 16 edge pairs ends the test with a meet.
      if (SegmentIntersect(a.x, a.y, b.x, b.y, dx[j], dy[j], dx[k], dy[k], nullptr) != 0) return true;
    }
  }
  if (Contains(d, cx, cy)) return true;
  // d's centre rounded up: left 0 and right 9 give 5.
  const std::int32_t mx = Sat((std::int64_t{d.left} + d.right + 1) / 2);
  const std::int32_t my = Sat((std::int64_t{d.top} + d.bottom + 1) / 2);
  const Point back = RotatePoint(mx, my, g.screenX, g.screenY, g.angle, 0);
  return Contains(e, back.x, back.y);
}

}  // namespace

bool TestInView(EntityGeometry& g, const EntityGeometry& v) {
  // Screen position is the world offset from the view centre plus the screen centre, computed in
  // 64 bits before saturating.
  const std::int64_t sx = std::int64_t{g.x} - v.x + v.screenX;
  const std::int64_t sy = std::int64_t{g.y} - v.y + v.screenY;
  g.screenX = Sat(sx);
  g.screenY = Sat(sy);
  if (g.angle == 0) {
    const std::int64_t e = Half(g.width), h = Half(g.height);
    // Width 10 at sx -5 still counts, since sx + 5 is 0; at -6 it is out.
    if (sx + e < 0 || sx - e >= v.width || sy + h < 0 || sy - h >= v.height) return false;
  } else {
    const double dx = double(g.x) - v.x, dy = double(g.y) - v.y;
    const double reach = double(v.radius) + RadiusOf(g);
    // A rotated entity is out when the centres lie at least view radius plus entity radius apart.
    if (dx * dx + dy * dy >= reach * reach) return false;
  }
  // With the clip flag set, the entity must also meet its own clip rectangle.
  return (g.flags & GEO_CLIP) ? Meets(g, g.clip) : true;
}

ClipRect EntityRect(const EntityGeometry& g) {
  const std::int64_t left = g.screenX - Half(g.width), top = g.screenY - Half(g.height);
  // Width 10 at screenX 100 gives left 95 and right 106.
  return {Sat(left), Sat(top), Sat(left + g.width + 1), Sat(top + g.height + 1)};
}

bool Meets(const EntityGeometry& g, const ClipRect& d) {
  if (g.angle != 0) return RotatedMeets(g, d);
  return !Intersection(EntityRect(g), d).Empty();
}

ClipRect DirtyRectOf(EntityGeometry& g, const ClipRect& layerRect) {
  ClipRect area;
  if (g.angle == 0) {
    const std::int64_t left = g.screenX - Half(g.width), top = g.screenY - Half(g.height);
    // Unlike EntityRect, exact size: width 10 at 100 spans 95 to 105.
    area = {Sat(left), Sat(top), Sat(left + g.width), Sat(top + g.height)};
  } else {
    const std::int64_t r = RadiusOf(g);
    // A rotated entity dirties the square around its bounding circle.
    area = {Sat(g.screenX - r), Sat(g.screenY - r), Sat(g.screenX + r), Sat(g.screenY + r)};
  }
  if (g.flags & GEO_CLIP) {
    // The clip rectangle is shifted by the layer rectangle's top left before cutting the area.
    const ClipRect clip{Sat(std::int64_t{g.clip.left} - layerRect.left), Sat(std::int64_t{g.clip.top} - layerRect.top),
                        Sat(std::int64_t{g.clip.right} - layerRect.left),
                        Sat(std::int64_t{g.clip.bottom} - layerRect.top)};
    area = Intersection(area, clip);
  }
  return area;
}

void MergeRect(std::vector<ClipRect>& list, const ClipRect& r) {
  // An empty area needs no redraw; merged, it could only stretch a neighbour.
  if (r.Empty()) return;
  for (ClipRect& v : list) {
    const ClipRect u{std::min(r.left, v.left), std::min(r.top, v.top), std::max(r.right, v.right),
                     std::max(r.bottom, v.bottom)};
    if (u.Empty()) continue;
    auto same = [](const ClipRect& a, const ClipRect& b) {
      return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // If the union equals r, r covers v and replaces it.
    if (same(u, r)) {
      v = r;
      return;
    }
    // If the union equals v, r lies inside v and nothing is added.
    if (same(u, v)) return;
    // Rectangles sharing both left and right, or both top and bottom, merge into their union.
    // (0,0,10,5) and (0,8,10,12) give (0,0,10,12), gap rows included.
    if ((r.left == v.left && r.right == v.right) || (r.top == v.top && r.bottom == v.bottom)) {
      v = u;
      return;
    }
  }
  list.push_back(r);
}

int ContentPixelHit(const ContentView& view, ImageSource* images, std::int32_t px, std::int32_t py) {
  if (px < 0 || py < 0) return 0;
  if (view.kind == KIND_PLANE) {
    if (!view.pixels || px >= view.width || py >= view.height) return 0;
    // Plane pixels are 4 bytes each in rows of width; a nonzero fourth byte counts as a hit.
    return view.pixels[(std::size_t(py) * view.width + px) * 4 + 3] != 0;
  }
  if (view.kind != BIT_SINGLE || !images) return 0;
  const ImageRecord* image = images->GetImageById(view.imageId);
  if (!image || !image->pixels || px >= image->width || py >= image->frameHeight) return 0;
  if (view.frame < 0 || (image->frameCount > 0 && view.frame >= image->frameCount)) return 0;
  const int bpp = ImageBytesPerPixel(image->flags);
  // Frames are stacked vertically. Width 100, frameHeight 50, frame 2 and point (3,4) give index
  // (4+100)*100+3 = 10403.
  const std::uint64_t index = (std::uint64_t(py) + std::uint64_t(view.frame) * image->frameHeight) * image->width + px;
  // The pixel must end within dataSize.
  if ((index + 1) * bpp > image->dataSize) return 0;
  const std::uint8_t* p = image->pixels + index * bpp;
  if (bpp == 4) return p[3] != 0;
  // A first byte equal to colorKey misses. Otherwise a 1-byte pixel hits, and a wider one hits
  // when its second byte is nonzero.
  if (p[0] == image->colorKey) return 0;
  return bpp == 1 ? 1 : p[1] != 0;
}

}  // namespace layer_rules
}  // namespace engine
