/*
 * Checks a Canvas rendering into a 120 × 80, 32-bit memory target. A fixture wires the canvas to
 * fake image and content sources, registers a plain opaque red 10 × 10 picture as image 1, and
 * gives it a dark background color. Tests add entries whose geometry lives in a deque the canvas
 * points into, then mark dirty areas, render, and read pixels back. Filling the target with 0xAB
 * beforehand shows exactly which pixels a render rewrote. Entry positions act as centres: a
 * 20-wide entry at x = 60 covers x = 52, while a 10-wide one there does not. The last test checks
 * the 16- and 24-bit row conversions on their own.
 */
#include "engine/canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

#include "tests/engine/canvas_fakes.h"

namespace {

using engine::Canvas;
using engine::ClipRect;
using engine::EntityGeometry;
using engine::MemoryBackBuffer;
using engine::MemoryTarget;
using engine_test::FakeContent;
using engine_test::Geo;
using engine_test::OwnedImage;

constexpr int kW = 120, kH = 80;

// Reads four bytes as one value in host order, so on a little-endian host blue, green, red and
// alpha bytes compare as 0xAARRGGBB.
std::uint32_t PixelAt(const MemoryTarget& t, int x, int y) {
  std::uint32_t v;
  std::memcpy(&v, t.bits.data() + (std::size_t(y) * t.width + x) * 4, 4);
  return v;
}

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() : target(kW, kH, 32) {
    // The canvas takes ownership of the back buffer; the raw pointer is kept only to read
    // CopyCount.
    auto back = std::make_unique<MemoryBackBuffer>();
    backBuffer = back.get();
    canvas = std::make_unique<Canvas>(&images, &reader, std::move(back));
    canvas->InitScreen(&target, kW, kH);
    canvas->SetBackgroundColor(0x00102030);  // red 0x30, green 0x20, blue 0x10
    red.record.flags = 0;                    // plain 32-bit: copied as it is
    images.images[1] = &red.record;
    content = engine_test::ImageContent(1, 10, 10);
  }
  // Stores the geometry in the deque, because the canvas keeps its address, and adds the red
  // content shown at full alpha.
  std::uint32_t Add(int layer, EntityGeometry g, std::uint32_t entityId) {
    geos.push_back(g);
    return canvas->AddEntry(layer, entityId, &geos.back(), 1.0, 1, &content);
  }
  void Fill(std::uint8_t byte) { std::fill(target.bits.begin(), target.bits.end(), byte); }

  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  MemoryBackBuffer* backBuffer = nullptr;
  std::unique_ptr<Canvas> canvas;
  MemoryTarget target;
  OwnedImage red{10, 10, 0xFFFF0000};  // opaque red: blue 0, green 0, red 0xFF
  FakeContent content;
  std::deque<EntityGeometry> geos;
  // The background is written opaque: alpha 0xFF although the color set has a zero top byte.
  static constexpr std::uint32_t kBackground = 0xFF302010;  // as blue, green, red, alpha bytes
};

TEST_F(CanvasTest, NothingDirtyLeavesTheTargetAlone) {
  // The first render draws the whole screen.
  ASSERT_EQ(canvas->Render(1, &target), 0);
  EXPECT_EQ(PixelAt(target, 0, 0), kBackground);
  Fill(0xAB);
  // With nothing dirty, Render returns -1 and writes nothing.
  EXPECT_EQ(canvas->Render(2, &target), -1);
  EXPECT_TRUE(std::all_of(target.bits.begin(), target.bits.end(), [](std::uint8_t b) { return b == 0xAB; }));
}

TEST_F(CanvasTest, OnlyDirtyRectanglesAreCopiedOut) {
  Add(1, Geo(60, 40, 10, 10), 1);
  canvas->Render(1, &target);
  EXPECT_EQ(PixelAt(target, 60, 40), 0xFFFF0000u);
  Fill(0xAB);
  canvas->AddDirtyRect(5, 5, 15, 15);  // meets no entry: the background is redrawn there
  ASSERT_EQ(canvas->Render(2, &target), 0);
  ASSERT_EQ(canvas->DirtyRects().size(), 1u);
  EXPECT_EQ(PixelAt(target, 5, 5), kBackground);
  EXPECT_EQ(PixelAt(target, 14, 14), kBackground);
  // Right and bottom edges are exclusive: a rectangle from 5 to 15 redraws columns 5 to 14.
  EXPECT_EQ(PixelAt(target, 15, 14), 0xABABABABu);
  EXPECT_EQ(PixelAt(target, 60, 40), 0xABABABABu);
  // TakeFrameDrawn reports a drawn frame once, then reads 0 until the next one.
  EXPECT_EQ(canvas->TakeFrameDrawn(), 1);
  EXPECT_EQ(canvas->TakeFrameDrawn(), 0);
}

TEST_F(CanvasTest, OddSizedDirtyRectIsCoveredFromItsLeftEdge) {
  canvas->Render(1, &target);
  Fill(0xAB);
  // A rectangle from 3 to 8 covers pixels 3 to 7 on both axes.
  canvas->AddDirtyRect(3, 3, 8, 8);
  canvas->Render(2, &target);
  EXPECT_EQ(PixelAt(target, 3, 3), kBackground);
  EXPECT_EQ(PixelAt(target, 7, 7), kBackground);
  EXPECT_EQ(PixelAt(target, 2, 3), 0xABABABABu);
  EXPECT_EQ(PixelAt(target, 8, 7), 0xABABABABu);
}

TEST_F(CanvasTest, LayerZeroIsNeverDrawnNorHit) {
  const auto node = Add(0, Geo(60, 40, 10, 10, 5), 9);
  // Layer 0 stays out of drawing and hit testing even with hit testing set on its entry.
  canvas->SetEntryHitTest(0, node, 9);
  canvas->Render(1, &target);
  EXPECT_EQ(PixelAt(target, 60, 40), kBackground);
  EXPECT_EQ(canvas->HitTest(60, 40), 0u);
}

TEST_F(CanvasTest, HitTestLooksFromLayerFourDown) {
  canvas->SetEntryHitTest(1, Add(1, Geo(60, 40, 20, 20, 50), 1), 1);
  canvas->SetEntryHitTest(4, Add(4, Geo(60, 40, 10, 10, 1), 4), 4);
  // Layers decide before z: layer 4 wins at (60, 40) over the layer-1 entry with z 50. At x = 52
  // only the wider layer-1 entry covers the point.
  EXPECT_EQ(canvas->HitTest(60, 40), 4u);
  EXPECT_EQ(canvas->HitTest(52, 40), 1u);
  canvas->SetCapture(2);  // node 2 of layer 4 does not exist
  EXPECT_EQ(canvas->GetCaptureEntity(), 0u);
  canvas->SetCapture(1);
  EXPECT_EQ(canvas->GetCaptureEntity(), 4u);
}

TEST_F(CanvasTest, FullScreenModeRedrawsAndWritesEverything) {
  Add(2, Geo(60, 40, 10, 10), 1);
  // Full-screen mode redraws and writes the whole target for any dirty area, and uses no
  // back-buffer copies.
  canvas->SetFullScreenRedraw(1);
  canvas->Render(1, &target);
  Fill(0xAB);
  canvas->AddDirtyRect(0, 0, 1, 1);
  ASSERT_EQ(canvas->Render(2, &target), 0);
  EXPECT_EQ(PixelAt(target, 60, 40), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(target, kW - 1, kH - 1), kBackground);
  EXPECT_EQ(backBuffer->CopyCount(), 0);
}

TEST_F(CanvasTest, BackgroundImageStretchesAndFixesTheWorld) {
  OwnedImage blue(4, 4, 0xFF0000FF);
  images.images[2] = &blue.record;
  // An offset of 5 into a 4-wide image is refused, returning 0 and leaving the color background.
  EXPECT_EQ(canvas->SetBackgroundImage(2, 5, 0, 4, 4, 0), 0);  // offset beyond the image
  EXPECT_EQ(canvas->GetBackgroundMode(), engine::BG_COLOUR);
  canvas->SetWorldSize(1000, 1000);
  // A background picture pins the world to the screen size, so MoveView(50, 50) leaves the view
  // centred and the 4 × 4 picture stretched to every corner.
  EXPECT_EQ(canvas->SetBackgroundImage(2, 0, 0, 4, 4, engine::BG_KEEP_CACHE), Canvas::kDone);
  canvas->MoveView(50, 50);
  EXPECT_EQ(canvas->GetViewport().centreX, kW / 2);
  EXPECT_EQ(canvas->GetViewport().worldWidth, kW);
  canvas->Render(1, &target);
  EXPECT_EQ(PixelAt(target, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(target, kW - 1, kH - 1), 0xFF0000FFu);
}

TEST_F(CanvasTest, StretchModeWithoutRegionClearsToTransparentBlack) {
  // Stretch mode with no picture clears to 0, transparent black.
  canvas->SetBackgroundMode(engine::BG_STRETCH);
  canvas->InvalidateAll();
  canvas->Render(1, &target);
  EXPECT_EQ(PixelAt(target, 10, 10), 0u);
}

TEST_F(CanvasTest, TiledBackgroundFollowsTheView) {
  // Two 40 x 80 tiles side by side in a 160-wide world: green left, blue right.
  std::vector<std::uint32_t> green(40 * 80, 0xFF00FF00), blue(40 * 80, 0xFF0000FF);
  // The world is 80 wide, so only the two 40-wide tiles are drawn and x = 80 onward stays 0.
  canvas->SetWorldSize(80, kH);
  canvas->SetBackgroundMode(0);
  canvas->SetBackgroundRegions({{0, 0, 0, 40, 80, reinterpret_cast<const std::uint8_t*>(green.data())},
                                {0, 0, 0, 40, 80, reinterpret_cast<const std::uint8_t*>(blue.data())}},
                               40, 80, 2, 1, 0);
  canvas->Render(1, &target);
  EXPECT_EQ(PixelAt(target, 39, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(target, 40, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(target, 79, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(target, 80, 0), 0u);  // past the world: nothing to tile
}

TEST_F(CanvasTest, PlanesPointSetsAndMirrors) {
  std::vector<std::uint32_t> planePixels(4 * 4, 0xFF00FF00);
  FakeContent plane;
  plane.view.kind = engine::KIND_PLANE;
  plane.view.pixels = reinterpret_cast<const std::uint8_t*>(planePixels.data());
  plane.view.width = plane.view.height = 4;
  geos.push_back(Geo(20, 20, 4, 4));
  const auto planeNode = canvas->AddEntry(3, 1, &geos.back(), 1.0, 1, &plane);
  FakeContent mirror;
  mirror.view.kind = engine::KIND_MIRROR;
  // A mirror draws the plane at layer 3, node planeNode, at its own position.
  mirror.view.mirrorLayer = 3;
  mirror.view.mirrorNode = planeNode;
  geos.push_back(Geo(40, 20, 4, 4));
  canvas->AddEntry(3, 2, &geos.back(), 1.0, 1, &mirror);
  FakeContent points;
  points.view.kind = engine::KIND_POINT_SET;
  // Point colors are given as blue, green, red and alpha bytes; the point at (500, 500) lies off
  // screen and is skipped.
  points.view.points = {{70, 70, 1, 2, 3, 255}, {500, 500, 1, 2, 3, 255}};
  geos.push_back(Geo(70, 70, 1, 1));
  canvas->AddEntry(1, 3, &geos.back(), 1.0, 1, &points);
  canvas->Render(1, &target);
  // Planes carry alpha: an opaque pixel mixes to (255 * 255) >> 8 = 254.
  EXPECT_EQ(PixelAt(target, 20, 20), 0xFF00FE00u);
  EXPECT_EQ(PixelAt(target, 40, 20), 0xFF00FE00u);
  EXPECT_EQ(PixelAt(target, 70, 70), 0xFF030201u);
}

TEST_F(CanvasTest, ParticlesAndTracksDrawAtTheRenderTime) {
  std::vector<std::uint32_t> spark(2 * 2, 0xFF0000FF);
  FakeContent emitter;
  emitter.view.kind = engine::KIND_PARTICLE_EMITTER;
  emitter.view.pixels = reinterpret_cast<const std::uint8_t*>(spark.data());
  emitter.view.width = emitter.view.height = 2;
  emitter.view.emitterLayer = 1;
  // Particles are drawn at their own positions with the emitter's pixels, and the emitter's
  // screen-sized geometry itself leaves the background showing.
  emitter.view.particles = {{10, 10, 0, 1.0}, {100, 70, 0.5, 1.0}};  // 0.5 degrees counts as unturned
  geos.push_back(Geo(60, 40, kW, kH));
  canvas->AddEntry(1, 1, &geos.back(), 1.0, 1, &emitter);
  FakeContent track = engine_test::ImageContent(1, 10, 10);
  track.view.kind = engine::KIND_KEYFRAME_TRACK;
  track.view.color = 0x00FF00;  // a track draws without fade color
  geos.push_back(Geo(30, 60, 10, 10, 2));
  canvas->AddEntry(2, 2, &geos.back(), 1.0, 1, &track);
  ASSERT_EQ(canvas->Render(4321, &target), 0);
  // Describe receives the time passed to Render.
  EXPECT_EQ(reader.lastFrameTime, 4321u);
  EXPECT_EQ(PixelAt(target, 10, 10), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(target, 100, 70), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(target, 40, 40), kBackground);
  EXPECT_EQ(PixelAt(target, 30, 60), 0xFFFF0000u);
}

TEST(BackBufferRows, SixteenAndTwentyFourBitConversions) {
  const std::uint8_t pixel[4] = {0xFF, 0x84, 0x0F, 0x77};  // blue, green, red, alpha
  std::uint8_t packed[4] = {};
  engine::PackRow(pixel, 1, 16, packed);
  const std::uint16_t w = packed[0] | (packed[1] << 8);
  // 16-bit packing is 5-6-5: red in the top 5 bits, then green in 6, then blue in 5.
  EXPECT_EQ(w, (0x0F >> 3) << 11 | (0x84 >> 2) << 5 | (0xFF >> 3));
  std::uint8_t back[4] = {};
  engine::UnpackRow(packed, 1, 16, back);
  // Unpacking shifts the bits back without filling the low ones: blue 0xFF becomes 0xF8, red 0x0F
  // becomes 0x08, and alpha is 0.
  EXPECT_EQ(back[0], 0xF8);
  EXPECT_EQ(back[1], 0x84);
  EXPECT_EQ(back[2], 0x08);
  EXPECT_EQ(back[3], 0);
  engine::PackRow(pixel, 1, 24, packed);
  // 24-bit packing keeps the first three bytes as they are.
  EXPECT_EQ(0, std::memcmp(packed, pixel, 3));
}

}  // namespace
