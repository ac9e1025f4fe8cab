// The demonstration scene in a real window: the engine draws every kind through GDI on a
// clock driven by the test, so every run draws the same frames.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "tests/engine/demo_window.h"
#include "tests/support/screenshot.h"

namespace {

using namespace engine;
using namespace engine_demo;

using engine_test::BackPixel;
using engine_test::kRenderTimer;
using engine_test::Near;

std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }

TEST(FacadeDemoScene, AnimatesEveryKindInARealWindow) {
  engine_test::DemoWindow w;
  auto& [source, clock, time, appender, log, images, host] = w;
  ASSERT_TRUE(host.Create(kW, kH, "EngineDemoScene"));
  DemoScene scene(images, std::make_unique<GdiBackBuffer>(), std::make_unique<GdiFrameBuffers>(), clock, log);
  ASSERT_TRUE(host.Attach(scene));
  host.EnterTable();

  std::vector<std::uint32_t> stripColours;
  for (std::uint32_t t = 1000; t <= 2200; t += 10) {
    source.tick = t;
    SendMessageA(host.hwnd, WM_TIMER, kRenderTimer, 0);
    if (t % 150 == 0) stripColours.push_back(BackPixel(scene, 80, 80));
  }
  UpdateWindow(host.hwnd);

  // The strip showed more than one of its frames.
  int changes = 0;
  for (std::size_t i = 1; i < stripColours.size(); ++i) changes += stripColours[i] != stripColours[i - 1];
  EXPECT_GE(changes, 3);
  for (std::uint32_t c : stripColours) {
    bool known = false;
    for (std::uint32_t k : kStripColours) known = known || Near(c, Rgb(k));
    EXPECT_TRUE(known) << std::hex << c;
  }
  // The ball moved right and faded, and is drawn where it is now.
  EXPECT_GT(scene.mover->GetX(), 200);
  EXPECT_LT(scene.mover->GetAlpha(), 0.9);
  const std::uint32_t ball = BackPixel(scene, scene.mover->GetX(), 240);
  EXPECT_NE(ball, 0xF0F0F0u);  // blended with the backdrop
  EXPECT_GT(ball & 0xFF, 0x60u);
  // Sparks are alive around the emitter, and the plane shows its border and pictures.
  EXPECT_GT(ParticleEmitter::Of(scene.emitter)->AliveCount(), 0);
  EXPECT_TRUE(Near(BackPixel(scene, 340, 30), 0xFFFF00u));  // top border (colour 0x0000FFFF is yellow)
  EXPECT_TRUE(Near(BackPixel(scene, 300 + 12 + 36 + 10, 30 + 24 + 10), Rgb(kStripColours[1])));
  EXPECT_TRUE(Near(BackPixel(scene, 300 + 5, 30 + 5), 0x102040u));  // the plane's background
  // The backdrop is stretched over the view.
  EXPECT_EQ(BackPixel(scene, 2, 2) & 0xFF, 0x60u);

  EXPECT_TRUE(SaveWindowScreenshot(host.hwnd, "facade_demo_scene.png"));
  DestroyWindow(host.hwnd);
}

}  // namespace
