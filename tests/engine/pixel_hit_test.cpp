// Pixel-accurate hit tests: which pixel a point reads, and that no point outside the
// picture reads anything.
#include <gtest/gtest.h>

#include <deque>

#include "engine/scene_layer.h"
#include "tests/engine/canvas_fakes.h"

namespace {

using engine::EntityGeometry;
using engine::SceneLayer;
using engine_test::FakeContent;
using engine_test::FakeContentReader;
using engine_test::FakeImages;
using engine_test::Geo;
using engine_test::OwnedImage;

class PixelHitTest : public ::testing::Test {
 protected:
  PixelHitTest() { layer.SetView({100, 100, 200, 200, 100, 100, 200, 200}); }
  std::uint32_t AddPixelEntry(EntityGeometry g, FakeContent* content) {
    g.flags |= engine::GEO_PIXEL_HIT;
    geos.push_back(g);
    const auto id = layer.Add(5, &geos.back(), 1.0, 1, content);
    layer.SetHitTest(id, 5);
    return id;
  }
  std::uint32_t Hit(int x, int y) { return layer.HitTest(x, y, &reader, &images); }
  SceneLayer layer;
  FakeContentReader reader;
  FakeImages images;
  std::deque<EntityGeometry> geos;
};

TEST_F(PixelHitTest, ThirtyTwoBitImageHitsWhereAlphaIsSet) {
  // 10 x 10, two frames; frame 1 is transparent but for pixel (3, 4).
  OwnedImage image(10, 10, 0xFF112233, 2);
  for (int y = 10; y < 20; ++y)
    for (int x = 0; x < 10; ++x) image.SetPixel(x, y, 0);
  image.SetPixel(3, 14, 0xFF000000);
  images.images[1] = &image.record;
  FakeContent content = engine_test::ImageContent(1, 10, 10, 1);
  AddPixelEntry(Geo(50, 50, 10, 10), &content);
  // Pixel (px, py) sits at world (px - 5 + 50, py - 5 + 50).
  EXPECT_EQ(Hit(48, 49), 5u);
  EXPECT_EQ(Hit(49, 49), 0u);
  content.view.frame = 0;
  EXPECT_EQ(Hit(49, 49), 5u);
  content.view.frame = 7;  // past the frame count: never read
  EXPECT_EQ(Hit(48, 49), 0u);
}

TEST_F(PixelHitTest, EightBitKeyAndAlpha) {
  std::vector<std::uint8_t> keyed(16, 3), withAlpha(32, 0);
  keyed[5] = 9;  // (1, 1) is the key
  engine::ImageRecord k;
  k.width = 4;
  k.frameHeight = 4;
  k.frameCount = 1;
  k.pixels = keyed.data();
  k.dataSize = 16;
  k.colorKey = 9;
  k.flags = engine::IMG_INLINE_PALETTE;
  engine::ImageRecord a = k;
  a.pixels = withAlpha.data();
  a.dataSize = 32;
  a.flags |= engine::IMG_ALPHA;
  withAlpha[2 * 5] = 3;  // (1, 1): index 3 but alpha 0
  withAlpha[2 * 6] = 3;  // (2, 1): index 3, alpha 200
  withAlpha[2 * 6 + 1] = 200;
  images.images[1] = &k;
  images.images[2] = &a;
  FakeContent keyedContent = engine_test::ImageContent(1, 4, 4), alphaContent = engine_test::ImageContent(2, 4, 4);
  AddPixelEntry(Geo(20, 20, 4, 4), &keyedContent);
  AddPixelEntry(Geo(60, 20, 4, 4), &alphaContent);
  EXPECT_EQ(Hit(19, 19), 0u);  // pixel (1, 1): the key
  EXPECT_EQ(Hit(20, 19), 5u);
  EXPECT_EQ(Hit(59, 19), 0u);
  EXPECT_EQ(Hit(60, 19), 5u);
}

TEST_F(PixelHitTest, EntityLargerThanItsPictureReadsNothingOutside) {
  OwnedImage image(4, 4, 0xFF0000FF);
  images.images[1] = &image.record;
  FakeContent content = engine_test::ImageContent(1, 4, 4);
  AddPixelEntry(Geo(100, 100, 40, 40), &content);
  int hits = 0;
  for (int y = 70; y < 130; ++y)
    for (int x = 70; x < 130; ++x) hits += Hit(x, y) != 0;
  // Pixels 1..3 of each axis (pixel 0 sits on the strict edge) of the 4 x 4 picture.
  EXPECT_EQ(hits, 9);
}

TEST_F(PixelHitTest, PlaneAndUnknownKinds) {
  std::vector<std::uint8_t> plane(6 * 6 * 4, 0);
  plane[(2 * 6 + 2) * 4 + 3] = 1;
  FakeContent content;
  content.view.kind = engine::KIND_PLANE;
  content.view.pixels = plane.data();
  content.view.width = 6;
  content.view.height = 6;
  AddPixelEntry(Geo(30, 30, 6, 6), &content);
  EXPECT_EQ(Hit(29, 29), 5u);
  EXPECT_EQ(Hit(30, 29), 0u);
  content.view.width = 2;  // a plane smaller than the entity: the point is outside it
  EXPECT_EQ(Hit(29, 29), 0u);
  content.view.kind = engine::KIND_KEYFRAME_TRACK;
  EXPECT_EQ(Hit(29, 29), 0u);
}

TEST_F(PixelHitTest, RotatedPixelLookup) {
  OwnedImage image(10, 2, 0);
  image.SetPixel(9, 1, 0xFF000000);  // the right end of a horizontal bar
  images.images[1] = &image.record;
  FakeContent content = engine_test::ImageContent(1, 10, 2);
  AddPixelEntry(Geo(100, 100, 10, 2, 1, 90), &content);
  // Turned forward by 90 degrees, the right end points up.
  EXPECT_EQ(Hit(100, 96), 5u);
  EXPECT_EQ(Hit(100, 104), 0u);
}

}  // namespace
