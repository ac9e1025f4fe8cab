#include "engine/scene_layer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <deque>
#include <limits>

#include "engine/geometry_functions.h"
#include "tests/engine/canvas_fakes.h"

namespace {

using engine::ClipRect;
using engine::EntityGeometry;
using engine::SceneLayer;
using engine::ViewportRecord;
using engine_test::FakeContent;
using engine_test::Geo;

ViewportRecord View(int w, int h, int cx, int cy) { return ViewportRecord{w / 2, h / 2, w, h, cx, cy, w, h}; }

bool Same(const ClipRect& a, const ClipRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A layer with a 200 x 100 view at world centre (100, 50) and entries it owns.
class LayerTest : public ::testing::Test {
 protected:
  LayerTest() {
    layer.SetView(View(200, 100, 100, 50));
    content = engine_test::ImageContent(1, 10, 10);
  }
  std::uint32_t Add(EntityGeometry g, std::uint32_t entityId, double alpha = 1.0, int shown = 1) {
    geos.push_back(g);
    return layer.Add(entityId, &geos.back(), alpha, shown, &content);
  }
  std::vector<ClipRect> Collect() {
    std::vector<ClipRect> list;
    layer.CollectDirtyRects(list);
    return list;
  }
  SceneLayer layer;
  FakeContent content;
  std::deque<EntityGeometry> geos;
};

TEST(GeometryFunctions, SegmentsCrossTouchOrMiss) {
  engine::PointD at;
  EXPECT_EQ(engine::SegmentIntersect(0, 0, 10, 10, 0, 10, 10, 0, &at), 1);
  EXPECT_DOUBLE_EQ(at.x, 5);
  EXPECT_DOUBLE_EQ(at.y, 5);
  EXPECT_EQ(engine::SegmentIntersect(0, 0, 10, 0, 10, 0, 10, 10, nullptr), 2);
  EXPECT_EQ(engine::SegmentIntersect(0, 0, 10, 0, 0, 1, 10, 1, nullptr), 0);
  EXPECT_EQ(engine::SegmentIntersect(0, 0, 10, 0, 11, 0, 20, 0, nullptr), 0);  // collinear, apart
}

TEST(GeometryFunctions, RotationTurnsCounterClockwiseOnScreen) {
  // Forward 90 degrees: a point right of the centre goes above it (smaller y).
  const engine::Point p = engine::RotatePoint(10, 0, 0, 0, 90, 1);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, -10);
  const engine::Point back = engine::RotatePoint(p.x, p.y, 0, 0, 90, 0);
  EXPECT_EQ(back.x, 10);
  EXPECT_EQ(back.y, 0);
  const engine::Point same = engine::RotatePoint(3, 4, 0, 0, 0, 1);
  EXPECT_EQ(same.x, 3);
}

TEST(GeometryFunctions, FarOffRotationsSaturate) {
  // Half a turn about a centre 4e9 away lands past the int32 range: it stops at the edge.
  const engine::Point p = engine::RotatePoint(-2000000000, 0, 2000000000, 0, 180, 1);
  EXPECT_EQ(p.x, INT32_MAX);  // (y is a few thousand off: the engine's pi is a short constant)
  const engine::Point q = engine::RotatePoint(0, 2000000000, 0, -2000000000, 180, 0);
  EXPECT_EQ(q.y, INT32_MIN);
}

TEST(MergeRule, Cases) {
  struct Case {
    const char* name;
    std::vector<ClipRect> list;
    ClipRect r;
    std::vector<ClipRect> want;
  };
  const Case cases[] = {
      {"empty list takes R", {}, {0, 0, 5, 5}, {{0, 0, 5, 5}}},
      {"R covers V: V replaced", {{2, 2, 4, 4}}, {0, 0, 10, 10}, {{0, 0, 10, 10}}},
      {"V covers R: dropped", {{0, 0, 10, 10}}, {2, 2, 4, 4}, {{0, 0, 10, 10}}},
      {"same left and right far apart: one tall rect", {{0, 0, 10, 10}}, {0, 500, 10, 510}, {{0, 0, 10, 510}}},
      {"same top and bottom", {{0, 0, 10, 10}}, {20, 0, 30, 10}, {{0, 0, 30, 10}}},
      {"unrelated: appended", {{0, 0, 10, 10}}, {20, 20, 30, 30}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
      {"first taker wins, no second merge",
       {{0, 0, 10, 10}, {0, 20, 10, 30}},
       {0, 40, 10, 50},
       {{0, 0, 10, 50}, {0, 20, 10, 30}}},
      {"empty area ignored", {{0, 0, 10, 10}}, {500, 500, 500, 510}, {{0, 0, 10, 10}}},
  };
  for (const Case& c : cases) {
    std::vector<ClipRect> list = c.list;
    engine::layer_rules::MergeRect(list, c.r);
    ASSERT_EQ(list.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(Same(list[i], c.want[i])) << c.name << " #" << i;
  }
}

TEST(ViewTest, EdgesOfTheView) {
  SceneLayer layer;
  layer.SetView(View(200, 100, 100, 50));
  EntityGeometry view = layer.View();
  struct Case {
    int x, y, w, h;
    double angle;
    bool in;
  } cases[] = {
      {100, 50, 10, 10, 0, true},
      {-5, 50, 10, 10, 0, true},
      {-6, 50, 10, 10, 0, false},
      {204, 50, 10, 10, 0, true},
      {205, 50, 10, 10, 0, false},
      {100, -6, 10, 10, 0, false},
      // Rotated: bounding circles only, so an entry wholly off screen can still count.
      {205, 50, 10, 10, 45, true},
      {400, 50, 10, 10, 45, false},
  };
  for (const Case& c : cases) {
    EntityGeometry g = Geo(c.x, c.y, c.w, c.h, 1, c.angle);
    EXPECT_EQ(engine::layer_rules::TestInView(g, view), c.in) << c.x << "," << c.y;
    EXPECT_EQ(g.screenX, c.x);  // world centre equals the view's screen centre here
  }
}

TEST(ViewTest, ClipRectMustMeetTheEntity) {
  SceneLayer layer;
  layer.SetView(View(200, 100, 100, 50));
  EntityGeometry g = Geo(50, 50, 10, 10);
  g.flags = engine::GEO_CLIP;
  g.clip = {100, 0, 200, 100};
  EXPECT_FALSE(engine::layer_rules::TestInView(g, layer.View()));
  g.clip = {55, 0, 200, 100};  // the entity rectangle reaches x 55 (one wider than drawn)
  EXPECT_TRUE(engine::layer_rules::TestInView(g, layer.View()));
}

TEST_F(LayerTest, DisplayOrderByZThenEntityId) {
  const auto a = Add(Geo(10, 10, 4, 4, 5), 30);
  const auto b = Add(Geo(10, 10, 4, 4, 5), 20);
  const auto c = Add(Geo(10, 10, 4, 4, -1), 40);
  const auto d = Add(Geo(10, 10, 4, 4, 9), 10);
  EXPECT_EQ(layer.DisplayOrder(), (std::vector<std::uint32_t>{c, b, a, d}));
  // A z change through a geometry update moves the entry.
  geos[3].z = 0;
  layer.UpdateGeometry(d, 1, 1.0, &geos[3]);
  EXPECT_EQ(layer.DisplayOrder(), (std::vector<std::uint32_t>{c, d, b, a}));
}

TEST_F(LayerTest, AlphaZeroHiddenOrEmptyEntriesAreNotDrawnButAlphaZeroIsHit) {
  const auto faded = Add(Geo(50, 50, 20, 20, 3), 7, 0.0);
  const auto hidden = Add(Geo(50, 50, 20, 20, 3), 8, 1.0, 0);
  geos.push_back(Geo(50, 50, 20, 20, 3));
  const auto empty = layer.Add(9, &geos.back(), 1.0, 1, nullptr);
  EXPECT_TRUE(layer.DisplayOrder().empty());
  layer.SetHitTest(faded, 7);
  layer.SetHitTest(hidden, 8);
  layer.SetHitTest(empty, 9);
  EXPECT_EQ(layer.HitTest(50, 50, nullptr, nullptr), 7u);  // hidden never hit; 7 has the lowest id
}

TEST_F(LayerTest, DirtyAreasOfAddMoveAndRemove) {
  const auto id = Add(Geo(50, 50, 10, 10), 1);
  auto list = Collect();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(Same(list[0], {45, 45, 55, 55}));
  geos[0].x = 150;
  layer.UpdateGeometry(id, 1, 1.0, &geos[0]);
  list = Collect();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(Same(list[0], {45, 45, 155, 55}));  // same top and bottom: one merged band
  layer.Remove(id);
  list = Collect();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(Same(list[0], {145, 45, 155, 55}));
  EXPECT_EQ(layer.FindEntry(id), nullptr);
  layer.Update(id, 1, 1.0);  // a removed id does nothing
  EXPECT_FALSE(layer.HasDirty());
}

TEST_F(LayerTest, RemovingANeverShownEntryDirtiesNothing) {
  const auto id = Add(Geo(50, 50, 10, 10), 1, 1.0, 0);
  EXPECT_FALSE(layer.HasDirty());
  layer.Remove(id);
  EXPECT_FALSE(layer.HasDirty());
}

TEST_F(LayerTest, HidingAndAlphaDirtyTheSnapshot) {
  const auto id = Add(Geo(50, 50, 10, 10), 1);
  Collect();
  layer.Update(id, 0, 1.0);
  EXPECT_EQ(Collect().size(), 1u);
  EXPECT_TRUE(layer.DisplayOrder().empty());
  layer.Update(id, 2, 0.5);  // 2 keeps the shown value (hidden): nothing to redraw
  EXPECT_FALSE(layer.HasDirty());
  layer.Update(id, 1, 0.5);
  EXPECT_EQ(layer.DisplayOrder().size(), 1u);
}

TEST_F(LayerTest, DrawListTakesEntriesMeetingARectOrMarked) {
  const auto a = Add(Geo(20, 20, 10, 10), 1);
  const auto b = Add(Geo(150, 50, 10, 10), 2);
  Collect();
  layer.BuildDrawList({{0, 0, 26, 26}});
  ASSERT_EQ(layer.DrawList().size(), 1u);
  EXPECT_EQ(layer.DrawList()[0].layerId, a);
  layer.ClearDrawList();
  layer.MarkForRedraw(b);
  layer.BuildDrawList({});
  ASSERT_EQ(layer.DrawList().size(), 1u);
  EXPECT_EQ(layer.DrawList()[0].layerId, b);
  layer.ClearDrawList();
  layer.BuildDrawList({});  // the mark is used up
  EXPECT_TRUE(layer.DrawList().empty());
}

TEST_F(LayerTest, RotatedEntryMeetsByItsTurnedRectangle) {
  // A long thin bar turned 45 degrees: its bounding square meets the rect, the bar does not.
  const auto id = Add(Geo(100, 50, 80, 4, 1, 45), 1);
  layer.BuildDrawList({{60, 10, 70, 20}});  // off the bar's diagonal (it runs to the top right)
  EXPECT_TRUE(layer.DrawList().empty());
  layer.BuildDrawList({{125, 20, 135, 30}});  // on it
  ASSERT_EQ(layer.DrawList().size(), 1u);
  EXPECT_EQ(layer.DrawList()[0].layerId, id);
}

TEST_F(LayerTest, ViewChangeRetestsEveryEntry) {
  const auto id = Add(Geo(50, 50, 10, 10), 1);
  EXPECT_TRUE(geos[0].flags & engine::GEO_IN_VIEW);
  layer.SetViewCenter(View(200, 100, 400, 50));
  EXPECT_EQ(layer.FindEntry(id)->inView, 0);
  EXPECT_EQ(geos[0].flags & engine::GEO_IN_VIEW, 0u);
  EXPECT_TRUE(layer.DisplayOrder().empty());
  EXPECT_EQ(layer.ScreenToWorld(0, 0).x, 300);
  EXPECT_EQ(layer.WorldToScreen(300, 0).x, 0);
}

TEST_F(LayerTest, ClipToView) {
  ClipRect outside{-50, 0, -10, 10};
  EXPECT_EQ(layer.ClipToView(outside), 0);
  ClipRect part{-10, -10, 50, 50};
  EXPECT_EQ(layer.ClipToView(part), 1);
  EXPECT_TRUE(Same(part, {0, 0, 50, 50}));
}

TEST_F(LayerTest, HitTestZRules) {
  const auto low = Add(Geo(50, 50, 20, 20, 5), 1);
  const auto twin = Add(Geo(50, 50, 20, 20, 5), 2);
  const auto zero = Add(Geo(150, 50, 20, 20, 0), 3);
  const auto negative = Add(Geo(100, 50, 20, 20, -1), 4);
  for (auto id : {low, twin, zero, negative}) layer.SetHitTest(id, 1);
  EXPECT_EQ(layer.HitTest(50, 50, nullptr, nullptr), 1u);   // equal z: lowest layer id
  EXPECT_EQ(layer.HitTest(150, 50, nullptr, nullptr), 0u);  // z 0 never hit without capture
  EXPECT_EQ(layer.HitTest(100, 50, nullptr, nullptr), 4u);  // negative z counts as very high
  EXPECT_EQ(layer.HitTest(40, 50, nullptr, nullptr), 0u);   // strictly inside: 50 - 10 is the edge
  EXPECT_EQ(layer.HitTest(41, 50, nullptr, nullptr), 1u);
  layer.SetHitTest(low, 0);
  EXPECT_EQ(layer.HitTest(50, 50, nullptr, nullptr), 2u);
  EXPECT_EQ(layer.SetHitTest(999, 1), 0);
}

TEST_F(LayerTest, CaptureStack) {
  const auto under = Add(Geo(50, 50, 40, 40, 2), 1);
  const auto dialog = Add(Geo(50, 50, 20, 20, 10), 2);
  const auto button = Add(Geo(50, 50, 10, 10, 11), 3);
  const auto popup = Add(Geo(150, 50, 10, 10, 20), 4);
  for (auto id : {under, dialog, button, popup}) layer.SetHitTest(id, 1);

  layer.PushCapture(dialog);
  EXPECT_EQ(layer.HitFloor(), 9);
  EXPECT_EQ(layer.HitTest(50, 50, nullptr, nullptr), 3u);  // above the holder
  EXPECT_EQ(layer.HitTest(32, 50, nullptr, nullptr), 0u);  // only `under` there: below the floor
  layer.PushCapture(popup);
  EXPECT_EQ(layer.HitTest(50, 50, nullptr, nullptr), 0u);
  EXPECT_EQ(layer.GetCaptureEntity(), 4u);
  layer.RemoveCapture(popup);  // the previous holder takes over
  EXPECT_EQ(layer.CaptureId(), dialog);
  EXPECT_EQ(layer.HitFloor(), 9);
  layer.PushCapture(button);
  layer.PushCapture(dialog);    // to the top again
  layer.RemoveCapture(button);  // not on top: the holder stays
  EXPECT_EQ(layer.CaptureId(), dialog);
  layer.Update(dialog, 0, 1.0);  // hiding the holder releases it
  EXPECT_EQ(layer.CaptureId(), 0u);
  EXPECT_EQ(layer.HitFloor(), 0);

  layer.PushCapture(button);
  layer.Update(button, 1, 1.0);  // an update that keeps it shown keeps the floor at its z - 1
  EXPECT_EQ(layer.HitFloor(), 10);
  EXPECT_EQ(layer.HitTest(50, 50, nullptr, nullptr), 3u);
  layer.SetHitTest(button, 0);  // leaves the set: capture and floor drop, the stack keeps it
  EXPECT_EQ(layer.CaptureId(), 0u);
  layer.PushCapture(0);
  EXPECT_EQ(layer.HitFloor(), 0);
  layer.PushCapture(under);
  layer.Remove(under);
  EXPECT_EQ(layer.CaptureId(), 0u);
}

TEST_F(LayerTest, RotatedHitTurnsThePointBack) {
  const auto bar = Add(Geo(100, 50, 60, 6, 1, 90), 1);  // a vertical bar after turning
  layer.SetHitTest(bar, 1);
  EXPECT_EQ(layer.HitTest(100, 30, nullptr, nullptr), 1u);
  EXPECT_EQ(layer.HitTest(120, 50, nullptr, nullptr), 0u);
}

}  // namespace

namespace {

// Positions and rectangles at the ends of the 32-bit range convert and test without
// overflow (the sanitizers watch).
TEST(LayerLimits, ExtremeCoordinates) {
  SceneLayer layer;
  layer.SetView(View(200, 100, 100, 50));
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  EXPECT_EQ(layer.ScreenToWorld(big, small).x, big);
  EXPECT_EQ(layer.WorldToScreen(small, big).x, small);
  ClipRect wide{small, small, big, big};
  EXPECT_EQ(layer.ClipToView(wide), 1);
  EXPECT_TRUE(Same(wide, {0, 0, 200, 100}));
  FakeContent content = engine_test::ImageContent(1, 10, 10);
  std::deque<EntityGeometry> geos;
  for (int x : {big, small, 0}) {
    for (double angle : {0.0, 30.0}) {
      geos.push_back(Geo(x, x, big, big, small, angle));
      const auto id = layer.Add(1, &geos.back(), 1.0, 1, &content);
      layer.SetHitTest(id, 1);
    }
  }
  std::vector<ClipRect> list;
  layer.CollectDirtyRects(list);
  layer.BuildDrawList(list);
  EXPECT_EQ(layer.HitTest(big, small, nullptr, nullptr), 0u);
  EXPECT_NE(layer.HitTest(100, 50, nullptr, nullptr), 0u);
}

}  // namespace
