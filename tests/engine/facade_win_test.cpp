// The facade hosted by a small window of our own that keeps the table view's side of the
// contract: attachment, screen set-up and table entry, render and hover timers, paint,
// input and destruction. The canvas draws through GDI into the facade's back buffer and
// only the dirty rectangles change there.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_fakes.h"
#include "tests/engine/facade_host_view.h"
#include "tests/engine/host_window.h"
#include "tests/support/screenshot.h"

namespace {

constexpr int kW = 320, kH = 200;
using engine_test::HostView;
using engine_test::kRenderTimer;

class HostedScene : public engine::CZovuVozi {
 public:
  HostedScene(engine::ImageSource* images, engine::ContentReader* reader, engine::EngineClock& clock,
              engine::GameLog& log)
      : CZovuVozi(std::make_unique<engine::Canvas>(images, reader, std::make_unique<engine::GdiBackBuffer>()),
                  std::make_unique<engine::GdiFrameBuffers>(), clock, log) {}
  std::vector<std::string> inputEvents;
  int shutdowns = 0;
  engine::InputControlBase* CreateInputControl() override { return new engine_test::RecordingInput(&inputEvents); }
  void OnShutdown() override { ++shutdowns; }
};

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The back buffer's pixels as 0xRRGGBB.
std::vector<std::uint32_t> ReadContext(HDC source) {
  engine_test::MemoryContext copy(source, kW, kH);
  BitBlt(copy.dc, 0, 0, kW, kH, source, 0, 0, SRCCOPY);
  std::vector<std::uint32_t> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out.push_back(copy.Pixel(x, y));
  return out;
}

TEST(FacadeHostWindow, DrawsThroughTheCanvasAndChangesOnlyDirtyRectangles) {
  engine_test::FakeClockSource source;
  engine::EngineClock clock(source, 1);
  engine_test::FixedTime time;
  engine_test::MemoryAppender appender;
  engine::GameLog log(time, appender, "/exe/");
  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  engine_test::OwnedImage tile(26, 36, 0xFF20A0E0);
  tile.record.flags = 0;
  images.images[1] = &tile.record;
  engine_test::FakeContent content = engine_test::ImageContent(1, 26, 36);

  HostView host;
  ASSERT_TRUE(host.Create(kW, kH));
  HostedScene scene(&images, &reader, clock, log);
  ASSERT_TRUE(host.Attach(scene));
  scene.GetCanvas().SetBackgroundColor(0x00204060);
  host.EnterTable();
  ASSERT_TRUE(scene.IsInitialised());

  std::deque<engine::EntityGeometry> geos;
  for (int i = 0; i < 6; ++i) {
    geos.push_back(engine_test::Geo(40 + i * 40, 100, 26, 36, 1));
    scene.GetCanvas().AddEntry(1, std::uint32_t(i + 1), &geos.back(), 1.0, 1, &content);
  }
  source.tick = 1000;
  SendMessageA(host.hwnd, WM_TIMER, kRenderTimer, 0);
  UpdateWindow(host.hwnd);
  HDC back = static_cast<HDC>(scene.Buffers().BackContext());
  ASSERT_NE(back, nullptr);
  const auto first = ReadContext(back);
  EXPECT_EQ(first[100 * kW + 40], 0x20A0E0u);  // a tile, as 0xRRGGBB
  EXPECT_EQ(first[10 * kW + 10], 0x604020u);   // the background color (red in its low byte)

  // Paint the back buffer over with a sentinel, move one tile, and run the next frame.
  HBRUSH sentinel = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
  RECT all{0, 0, kW, kH};
  FillRect(back, &all, sentinel);
  DeleteObject(sentinel);
  geos[2].x += 15;
  scene.GetCanvas().UpdateEntryGeometry(1, 3, 1, 1.0, &geos[2]);
  source.tick = 1010;  // inside the frame interval: no frame yet
  SendMessageA(host.hwnd, WM_TIMER, kRenderTimer, 0);
  EXPECT_EQ(ReadContext(back)[10 * kW + 10], 0x112233u);
  source.tick = 1040;
  SendMessageA(host.hwnd, WM_TIMER, kRenderTimer, 0);
  const auto second = ReadContext(back);
  const auto& rects = scene.GetCanvas().DirtyRects();
  ASSERT_FALSE(rects.empty());
  int inside = 0, wrong = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      bool dirty = false;
      for (const auto& r : rects) dirty = dirty || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      inside += dirty;
      if (!dirty) wrong += second[y * kW + x] != 0x112233u;
      if (dirty) wrong += second[y * kW + x] == 0x112233u;
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, kW * kH / 10);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(second[100 * kW + 130 + 15], 0x20A0E0u);  // the moved tile at its new place

  // Input reaches the root input control once the screen is set up.
  SendMessageA(host.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
  SendMessageA(host.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
  EXPECT_EQ(scene.inputEvents, (std::vector<std::string>{"move 12,34", "ldown 5,6"}));

  scene.GetCanvas().InvalidateAll();
  source.tick = 1100;
  SendMessageA(host.hwnd, WM_TIMER, kRenderTimer, 0);
  UpdateWindow(host.hwnd);
  Pump();
  EXPECT_TRUE(SaveWindowScreenshot(host.hwnd, "facade_host_view.png"));
  DestroyWindow(host.hwnd);
  EXPECT_EQ(scene.shutdowns, 1);
  EXPECT_EQ(host.timersKilled, 1);
}

}  // namespace
