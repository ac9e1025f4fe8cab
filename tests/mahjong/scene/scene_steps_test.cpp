// The scene's step functions on real entities.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/kinds/plane.h"
#include "mahjong/scene/scene_steps.h"
#include "tests/mahjong/scene/test_scene.h"

namespace scene_test {
namespace {

TEST(SceneSteps, ShowThenHideWaitsOneLongStepThenHides) {
  SceneFixture f;
  engine::Entity* e = f.S().CreatePlane(2, 50, 50, 10, 10, 0x0000FF, nullptr);
  f.S().ShowEntity(e, 1);
  engine::ApplyParams p;
  p.interval = 30;
  // The first step keeps the entity shown, returns 0 and sets the wait before the next step to
  // 1000.
  EXPECT_EQ(StepShowThenHide(e, &p, &f.S().GetKernel(), 0), 0);
  EXPECT_EQ(p.interval, 1000u);
  EXPECT_TRUE(e->IsVisible());
  // At time 1000 the step hides the entity and returns 1, ending it.
  EXPECT_EQ(StepShowThenHide(e, &p, &f.S().GetKernel(), 1000), 1);
  EXPECT_FALSE(e->IsVisible());
}

TEST(SceneSteps, CycleColorRepaintsThePixelsOfThePreviousColorAndNeverEnds) {
  SceneFixture f;
  engine::Entity* e = f.S().CreatePlane(2, 50, 50, 4, 2, 0x0000FF, nullptr);  // red (0x00BBGGRR)
  engine::Plane* plane = engine::Plane::Of(e);
  plane->SetPixel(0, 0, 0x00FF00);  // one green pixel stays green
  engine::ApplyParams p;
  // Words 7, 8 and 9 hold the current colour's red, green and blue bytes; 255, 0, 0 is the plane's
  // fill 0x0000FF.
  p.Word(7) = 255, p.Word(8) = 0, p.Word(9) = 0;
  // A fixed seed gives the same run of colours on every test run.
  std::srand(7);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(StepCycleColour(e, &p, &f.S().GetKernel(), i), 0);
    const uint32_t color = static_cast<uint32_t>(p.Word(7) | p.Word(8) << 8 | p.Word(9) << 16);
    EXPECT_NE(color, 0xFF00FFu);
    EXPECT_NE(color, 0xFFFFFFu);
    EXPECT_EQ(plane->GetPixel(3, 1), engine::Plane::ToArgb(color, engine::kNoColor));
    // Checked only while the cycle's colour is not the green pixel's own.
    if (color != 0x00FF00) EXPECT_EQ(plane->GetPixel(0, 0), engine::Plane::ToArgb(0x00FF00, engine::kNoColor));
  }
}

}  // namespace
}  // namespace scene_test
