// The demonstration scene natively in memory: its button, text plane and popup are built
// on the facade's default services, and the button answers the host's input.
#include <gtest/gtest.h>

#include "engine/kinds/plane.h"
#include "tests/engine/demo_scene.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"

namespace {

using namespace engine_demo;

struct DemoFixture : engine_test::ClockAndLog {
  DemoImages images;
  DemoScene scene{images,
                  std::make_unique<engine::MemoryBackBuffer>(),
                  std::make_unique<engine_test::MemoryFrameBuffers>(),
                  clock,
                  log,
                  false};
  engine_test::TestHostView host;
  DemoFixture() {
    host.Attach(scene);
    host.EnterTable(nullptr, kW, kH);
  }
  ~DemoFixture() { scene.Shutdown(); }
  void Frame(std::uint32_t t) {
    source.tick = t;
    scene.RenderTick();
  }
  void Click(int x, int y) {
    scene.OnMouseMove(0, x, y);
    scene.OnLButtonDown(1, x, y);
    scene.OnLButtonUp(0, x, y);
  }
};

TEST(DemoScene, ButtonClickArrivesAsItsMessage) {
  DemoFixture f;
  f.Frame(1000);
  ASSERT_NE(f.scene.button, nullptr);
  ASSERT_NE(f.scene.label, nullptr);
  EXPECT_NE(f.scene.GetKernel().FindEntity(f.scene.popup), nullptr);
  f.Click(kButtonX, kButtonY);
  f.Frame(1100);
  EXPECT_EQ(f.scene.commands, std::vector<std::uint32_t>{kButtonClicked});
  f.Click(kButtonX, kButtonY + kButtonH);
  f.Frame(1200);
  EXPECT_EQ(f.scene.commands.size(), 1u);
}

}  // namespace
