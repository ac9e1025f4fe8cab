// The canvas drawing through GDI into a real memory context that a host window paints,
// as the table view hosts the engine: a dirty frame changes only its dirty rectangles,
// and there it matches a full redraw.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <deque>
#include <memory>

#include "engine/canvas.h"
#include "engine/gdi_back_buffer.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/host_window.h"
#include "tests/support/screenshot.h"

namespace {

using engine::Canvas;
using engine::EntityGeometry;
using engine_test::FakeContent;
using engine_test::Geo;
using engine_test::OwnedImage;

// Size of every memory context, the host window's client area and each BitBlt; the second test
// also expects the back buffer to grow to exactly these numbers.
constexpr int kW = 240, kH = 160;

// The logical-size target of kW x kH.
struct MemoryContext : engine_test::MemoryContext {
  // Every target or reference context is kW by kH and compatible with the given device context.
  explicit MemoryContext(HDC like) : engine_test::MemoryContext(like, kW, kH) {}
};

// The host view: paints the target context on WM_PAINT.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // GWLP_USERDATA holds the target set by the test; it is zero before that and after cleanup,
    // and then painting only validates the window.
    auto* source = reinterpret_cast<MemoryContext*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (source) BitBlt(dc, 0, 0, kW, kH, source->dc, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND CreateHost() { return engine_test::CreateClientWindow("CanvasHostView", HostProc, "canvas", kW, kH); }

// Dispatches every queued message without waiting, so showing or updating the window is handled
// before the test reads pixels.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// One canvas with its own entities and geometry blocks.
struct Scene {
  Scene(engine::ImageSource* images, engine::ContentReader* reader, HDC windowDc, bool full)
      : canvas(images, reader, std::make_unique<engine::GdiBackBuffer>()) {
    canvas.InitScreen(windowDc, kW, kH);
    canvas.SetBackgroundColor(0x00305070);
    canvas.SetFullScreenRedraw(full ? 1 : 0);
  }
  // Geometries live in a deque because the canvas keeps a pointer to each one and push_back leaves
  // earlier elements in place; the node id is the 1-based count, so the first entry is node 1.
  std::uint32_t Add(int layer, EntityGeometry g, FakeContent* content, double alpha) {
    geos.push_back(g);
    return canvas.AddEntry(layer, std::uint32_t(geos.size()), &geos.back(), alpha, 1, content);
  }
  // The geometry is changed in place and handed back through the same pointer; node is the id from
  // Add, index the 0-based deque slot, so node 1 is index 0.
  void Move(int layer, std::uint32_t node, std::size_t index, int dx, int dy) {
    geos[index].x += dx;
    geos[index].y += dy;
    canvas.UpdateEntryGeometry(layer, node, 1, 1.0, &geos[index]);
  }
  Canvas canvas;
  std::deque<EntityGeometry> geos;
};

// Rectangles are half-open: one from 0 to 10 contains x 9 but not x 10.
bool InsideAny(const std::vector<engine::ClipRect>& rects, int x, int y) {
  for (const auto& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

TEST(CanvasGdi, DirtyFrameChangesOnlyItsRectanglesAndMatchesAFullRedraw) {
  HWND host = CreateHost();
  ASSERT_NE(host, nullptr);
  ShowWindow(host, SW_SHOW);
  Pump();
  HDC windowDc = GetDC(host);
  MemoryContext target(windowDc), reference(windowDc);
  SetWindowLongPtrA(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&target));

  engine_test::FakeImages images;
  engine_test::FakeContentReader reader;
  OwnedImage red(20, 20, 0xFFE02010);
  red.record.flags = 0;
  OwnedImage glass(16, 16, 0x8040C040);  // half-transparent green
  images.images[1] = &red.record;
  images.images[2] = &glass.record;
  FakeContent redContent = engine_test::ImageContent(1, 20, 20), glassContent = engine_test::ImageContent(2, 16, 16);

  // Both scenes receive the same three entries in the same order, so node ids and geometries
  // match; only the redraw mode differs.
  Scene dirty(&images, &reader, windowDc, false), full(&images, &reader, windowDc, true);
  for (Scene* s : {&dirty, &full}) {
    s->Add(1, Geo(60, 60, 20, 20, 1), &redContent, 1.0);
    s->Add(2, Geo(70, 66, 32, 32, 2), &glassContent, 0.8);
    s->Add(4, Geo(180, 120, 16, 16, 1), &glassContent, 1.0);
  }
  ASSERT_EQ(dirty.canvas.Render(1, target.dc), 0);
  ASSERT_EQ(full.canvas.Render(1, reference.dc), 0);
  // Positions are centres: red at 60,60 and 20 wide covers 50 to 70, while the 32-wide glass
  // starts at x 54, so 52,52 shows pure red.
  EXPECT_EQ(target.Pixel(52, 52), 0xE02010u);  // as 0xRRGGBB
  EXPECT_EQ(target.Pixel(5, 5), 0x705030u);    // the background color keeps red in its low byte

  // Untouched pixels keep 0x5A5A5A, which no entry or background draws, so any change outside the
  // dirty rectangles is caught.
  target.Fill(0x5A);
  // Node 1, the red quad at deque index 0, moves from centre 60,60 to 90,72.
  for (Scene* s : {&dirty, &full}) s->Move(1, 1, 0, 30, 12);
  ASSERT_EQ(dirty.canvas.Render(2, target.dc), 0);
  ASSERT_EQ(full.canvas.Render(2, reference.dc), 0);
  const auto& rects = dirty.canvas.DirtyRects();
  ASSERT_FALSE(rects.empty());
  int changed = 0, wrong = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool inside = InsideAny(rects, x, y);
      const std::uint32_t want = inside ? reference.Pixel(x, y) : 0x5A5A5Au;
      changed += inside;
      wrong += target.Pixel(x, y) != want;
    }
  }
  EXPECT_GT(changed, 0);
  // Fewer than a quarter of the 38400 pixels, so a dirty frame that fell back to a full redraw
  // would fail.
  EXPECT_LT(changed, kW * kH / 4);
  EXPECT_EQ(wrong, 0);

  // Present the next full frame to the window and keep a picture of it.
  dirty.canvas.InvalidateAll();
  dirty.canvas.Render(3, target.dc);
  // No erase; UpdateWindow sends WM_PAINT at once, and HostProc copies the full frame into the
  // window.
  InvalidateRect(host, nullptr, FALSE);
  UpdateWindow(host);
  Pump();
  EXPECT_TRUE(SaveWindowScreenshot(host, "canvas_gdi_frame.png"));
  ReleaseDC(host, windowDc);
  // The pointer is cleared before the window goes, so no later paint reads target after it leaves
  // scope.
  SetWindowLongPtrA(host, GWLP_USERDATA, 0);
  DestroyWindow(host);
}

TEST(CanvasGdi, BackBufferFollowsTheTargetSize) {
  HDC screen = GetDC(nullptr);
  engine::GdiBackBuffer back;
  EXPECT_EQ(back.BitsPerPixel(screen), GetDeviceCaps(screen, BITSPIXEL));
  MemoryContext target(screen);
  int w = 0, h = 0;
  // The size comes from the target context, not from the 100 by 50 given to InitScreen below.
  ASSERT_TRUE(back.TargetSize(target.dc, w, h));
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  Canvas canvas(nullptr, nullptr, std::make_unique<engine::GdiBackBuffer>());
  canvas.InitScreen(screen, 100, 50);
  // The low byte is red, so the corner reads 0xFF0000; checking the far corner shows the grown
  // buffer was filled all the way.
  canvas.SetBackgroundColor(0x000000FF);
  EXPECT_EQ(canvas.Render(1, target.dc), 0);  // the back buffer grows to the target's size
  EXPECT_EQ(canvas.GetViewport().width, kW);
  EXPECT_EQ(target.Pixel(kW - 1, kH - 1), 0xFF0000u);
  ReleaseDC(nullptr, screen);
}

}  // namespace
