/*
 * Tests the scene's life cycle through a TestScene over fake images, a fake content reader and
 * memory frame buffers. They cover attachment, screen set-up on table entry, input held back until
 * then, stretching of a fixed logical size, frame timing, overlay presentation and shutdown. The
 * scene reports the input it receives as text lines and counts its frames, while the buffers
 * record what was painted, stretched, overlaid and destroyed.
 */
#include "engine/facade.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"

namespace {

using engine::FrameBuffers;
using engine_test::TestScene;

class FacadeTest : public ::testing::Test, protected engine_test::ClockAndLog {
 protected:
  // Members initialise in declaration order, so images, reader and buffers exist before scene
  // takes their addresses. The scene is handed the address of the buffers pointer, which the tests
  // dereference only after attachment.
  FacadeTest() : scene(&images, &reader, clock, log, &buffers) {}
  // All text written to every log file, joined.
  std::string LogText() const {
    std::string all;
    for (const auto& [path, text] : appender.files) all += text;
    return all;
  }
  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  engine_test::MemoryFrameBuffers* buffers = nullptr;
  TestScene scene;
  engine_test::TestHostView host;
};

TEST_F(FacadeTest, RefusedSceneIsNeverInitialised) {
  // A scene that refuses attachment gets no root input control. It keeps a frame interval of 40,
  // against the 30 an accepted attachment sets.
  scene.attach = 0;
  EXPECT_FALSE(host.Attach(scene));
  EXPECT_EQ(scene.GetRootInput(), nullptr);
  EXPECT_EQ(scene.GetKernel().GetFrameInterval(), 40u);
}

TEST_F(FacadeTest, AttachmentBuildsTheRootInputControl) {
  ASSERT_TRUE(host.Attach(scene));
  ASSERT_NE(scene.GetRootInput(), nullptr);
  EXPECT_EQ(scene.GetKernel().GetRootControl(), scene.GetRootInput()->GetControlId());
  EXPECT_EQ(scene.GetKernel().GetFrameInterval(), 30u);
  EXPECT_EQ(scene.GetCanvas().GetBackgroundMode(), engine::BG_COLOUR);
}

TEST_F(FacadeTest, InputAndPaintWaitForTheScreen) {
  host.Attach(scene);
  // Before table entry, pointer input is dropped and Paint returns 0 without painting a buffer.
  scene.OnMouseMove(0, 10, 10);
  scene.OnLButtonDown(0, 10, 10);
  EXPECT_TRUE(scene.inputEvents.empty());
  EXPECT_EQ(scene.Paint(nullptr), 0);
  EXPECT_TRUE(buffers->painted.empty());
  host.EnterTable(nullptr, 200, 100);
  scene.OnMouseMove(0, 10, 20);
  scene.OnLButtonDown(0, 11, 21);
  scene.OnRButtonUp(0, 12, 22);
  scene.OnMouseWheel(0, 120, 5, 6);
  scene.OnKeyDown(65, 1, 0);
  // Hover ticks and the pointer leaving are forwarded too, as tick and release lines.
  scene.OnHoverTick(77);
  scene.OnPointerLeave();
  EXPECT_EQ(scene.inputEvents, (std::vector<std::string>{"move 10,20", "ldown 11,21", "rup 12,22", "wheel 125,6",
                                                         "keydown 65,1", "tick 77,0", "release 0,0"}));
  scene.Paint(nullptr);
  EXPECT_EQ(buffers->painted, (std::vector<FrameBuffers::Which>{FrameBuffers::kBack}));
}

TEST_F(FacadeTest, FixedLogicalSizeIsStretchedAndPointerScaled) {
  host.Attach(scene);
  // A logical 800 by 600 screen in a 1000 by 750 window: the view stays 800 wide and each frame is
  // stretched to the window.
  scene.Settings().fixedLogicalSize = 1;
  scene.Settings().logicalWidth = 800;
  scene.Settings().logicalHeight = 600;
  host.EnterTable(nullptr, 1000, 750);
  EXPECT_EQ(scene.GetCanvas().GetViewport().width, 800);
  source.tick = 1000;
  scene.GetCanvas().InvalidateAll();
  ASSERT_TRUE(scene.RenderTick());
  EXPECT_EQ(buffers->lastStretch, "800x600->1000x750");
  EXPECT_EQ(scene.Presented(), FrameBuffers::kStretch);
  // Pointer moves are scaled by 800/1000, so 500,375 becomes 400,300.
  scene.OnMouseMove(0, 500, 375);
  scene.OnLButtonDown(0, 500, 375);  // buttons pass their coordinates unchanged
  EXPECT_EQ(scene.inputEvents, (std::vector<std::string>{"move 400,300", "ldown 500,375"}));
  // With a fixed logical size, a resize returns 1 and the view keeps its 800 width.
  EXPECT_EQ(scene.OnSize(nullptr, 900, 700), 1);  // fixed: only the stretch buffer follows
  EXPECT_EQ(scene.GetCanvas().GetViewport().width, 800);
}

TEST_F(FacadeTest, ZeroLogicalSizeWarnsOnlyWhileLogging) {
  host.Attach(scene);
  scene.Settings().fixedLogicalSize = 1;
  // A fixed size with the logical width and height left at 0. Table entry logs nothing while
  // logging is off, and the view is 0 wide.
  host.EnterTable(nullptr, 300, 200);
  EXPECT_EQ(LogText(), "");
  // With logging on, setting the screen up again logs the zero-size warning.
  scene.SetLogOn(true);
  scene.InitScreen(nullptr, 300, 200);
  EXPECT_NE(LogText().find("警告，0值初始化逻辑屏幕!"), std::string::npos);
  EXPECT_EQ(scene.GetCanvas().GetViewport().width, 0);
}

TEST_F(FacadeTest, AverageFrameTimeCountsTheEmptyRing) {
  // Ten samples of 20 average to 2, which fits 200 spread over a ring of 100 slots with the empty
  // ones counted as 0.
  for (int i = 0; i < 10; ++i) scene.RecordFrameTime(20);
  EXPECT_EQ(scene.GetAverageFrameTime(), 2);
  // A hundred samples of 7 fill the ring, so the average is 7.
  for (int i = 0; i < 100; ++i) scene.RecordFrameTime(7);
  EXPECT_EQ(scene.GetAverageFrameTime(), 7);
}

TEST_F(FacadeTest, AtMostOneFramePerInterval) {
  host.Attach(scene);
  host.EnterTable(nullptr, 120, 80);
  int frames = 0;
  // 300 ticks a millisecond apart yield 10 frames, one per 30 ms interval set at attachment.
  for (std::uint32_t t = 1; t <= 300; ++t) {
    source.tick = t;
    frames += scene.RenderTick();
  }
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(scene.frames, 10);
}

TEST_F(FacadeTest, NothingToDrawKeepsThePresentedBuffer) {
  host.Attach(scene);
  host.EnterTable(nullptr, 120, 80);
  // With overlays on, a frame is presented from the overlay buffer.
  scene.SetOverlays(true, false);
  source.tick = 100;
  scene.GetCanvas().InvalidateAll();
  ASSERT_TRUE(scene.RenderTick());
  EXPECT_EQ(scene.Presented(), FrameBuffers::kOverlay);
  EXPECT_EQ(buffers->overlays, 1);
  source.tick = 200;
  ASSERT_TRUE(scene.RenderTick());  // due, but nothing dirty: no new overlay, same buffer
  EXPECT_EQ(buffers->overlays, 1);
  // Paint keeps showing the last presented buffer, the overlay.
  scene.Paint(nullptr);
  EXPECT_EQ(buffers->painted.back(), FrameBuffers::kOverlay);
  // From here the host reports the window hidden.
  host.visible = false;
  scene.GetCanvas().InvalidateAll();
  source.tick = 300;
  scene.RenderTick();
  EXPECT_TRUE(scene.GetCanvas().HasDirtyAreas());  // a hidden window renders nothing
}

TEST_F(FacadeTest, ShutdownStopsTimersAndFreesTheBuffers) {
  host.Attach(scene);
  host.EnterTable(nullptr, 120, 80);
  // Shutdown kills the host's timers once, frees the frame buffers, removes every kernel object
  // and leaves the scene uninitialised.
  scene.Shutdown();
  EXPECT_EQ(host.timersKilled, 1);
  EXPECT_GE(buffers->destroyed, 1);
  EXPECT_EQ(scene.GetKernel().GetObjectCount(), 0u);
  EXPECT_FALSE(scene.IsInitialised());
  // After shutdown, pointer input is dropped again.
  scene.OnMouseMove(0, 1, 1);
  EXPECT_TRUE(scene.inputEvents.empty());
}

}  // namespace
