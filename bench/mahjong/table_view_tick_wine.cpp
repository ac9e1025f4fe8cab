// The table view's own cost per render tick under Wine: the timer message, the view's
// tick and the invalidation of the frame, against a frame of the engine's demonstration
// scene drawn in the same window. Target: the view's share of a frame under 5 %.
// The render ticks go to the view as WM_TIMER messages and, in alternate blocks of the
// same length, straight to the scene; the scene's clock advances 1 ms a tick (a frame
// every 30 ms), so each block draws the same frames. The view's own cost is the
// difference per tick. Run by hand: build/win64/wine-run build/win64/bench/mahjong/table_view_tick_wine.exe [blocks]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/mahjong/table_view_bench.h"
#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "tests/engine/demo_window.h"

using table_view_bench::Seconds;

int main(int argc, char** argv) {
  const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  constexpr int kTicksPerBlock = 3000;  // 100 frames
  engine_test::DemoWindow demo;         // its clock, log and pictures; the table view stands for its host
  engine_test::FakeClockSource& source = demo.source;
  engine_demo::DemoScene scene(demo.images, std::make_unique<engine::GdiBackBuffer>(),
                               std::make_unique<engine::GdiFrameBuffers>(), demo.clock, demo.log);
  table_view_bench::TableViewWindow window(engine_demo::kW + 40, engine_demo::kH + 60);
  if (!window.Open(scene, engine_demo::kW, engine_demo::kH)) return 1;
  CMJGameTableView2& view = window.view;
  TestParent& parent = window.parent;

  std::uint32_t now = 1000;
  for (int i = 0; i < kTicksPerBlock; ++i) source.tick = now++, scene.RenderTick();  // everything drawn once

  double viewSeconds = 0, sceneSeconds = 0, frameSeconds = 0;
  int frames = 0;
  for (int block = 0; block < 2 * blocks; ++block) {
    const bool throughView = block % 2 == 0;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kTicksPerBlock; ++i) {
      source.tick = now++;
      if (throughView) {
        SendMessageA(view.Handle(), WM_TIMER, CKWGameTableView::kRenderTimer, 0);
        continue;
      }
      LARGE_INTEGER t0, t1;
      QueryPerformanceCounter(&t0);
      const bool drawn = scene.RenderTick();
      QueryPerformanceCounter(&t1);
      if (drawn) frameSeconds += Seconds(t0, t1), ++frames;
    }
    QueryPerformanceCounter(&end);
    (throughView ? viewSeconds : sceneSeconds) += Seconds(start, end);
    ValidateRect(view.Handle(), nullptr);  // the paints the view asked for are not this cost
  }
  const double ticks = double(blocks) * kTicksPerBlock;
  const double ownMs = (viewSeconds - sceneSeconds) / ticks * 1000, frameMs = frames ? frameSeconds / frames * 1000 : 0;
  std::printf(
      "%d x %d demo scene, %.0f ticks each way: frame %.3f ms (%d frames), tick through the view %.4f ms, "
      "straight %.4f ms\n",
      engine_demo::kW, engine_demo::kH, ticks, frameMs, frames, viewSeconds / ticks * 1000,
      sceneSeconds / ticks * 1000);
  // What one message costs under Wine, whatever it does: to the view, and to a system control.
  const HWND control = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 1, 1, parent.Handle(), nullptr, nullptr, nullptr);
  for (HWND window : {view.Handle(), control}) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kTicksPerBlock; ++i) SendMessageA(window, WM_NULL, 0, 0);
    QueryPerformanceCounter(&end);
    std::printf("a message that does nothing, to the %s: %.4f ms\n", window == control ? "control" : "view",
                Seconds(start, end) / kTicksPerBlock * 1000);
  }
  {  // the look-up of the view's object that every message to it makes
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kTicksPerBlock; ++i) ui::Window::FromHandle(view.Handle());
    QueryPerformanceCounter(&end);
    std::printf("finding the view's object from its window: %.4f ms\n", Seconds(start, end) / kTicksPerBlock * 1000);
  }
  std::printf("the view's own cost per tick: %.4f ms, %.2f %% of a frame\n", ownMs,
              frameMs > 0 ? ownMs / frameMs * 100 : 0.0);
  scene.Shutdown();
  return 0;
}
