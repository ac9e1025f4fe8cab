// The demonstration scene in a real window: the engine draws every kind through GDI on a
// clock driven by the test, so every run draws the same frames; the window's platform
// set-up gives the text GDI glyphs, and a synthesized click reaches the button.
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

// 0xRRGGBB of a Windows color value.
std::uint32_t FromColorRef(std::uint32_t color) {
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// Pixels of the back buffer's box centred at (x, y) for which `pick` holds.
template <typename Pick>
int CountPixels(CZovuVozi& scene, int x, int y, int width, int height, Pick pick) {
  HDC back = static_cast<HDC>(scene.Buffers().BackContext());
  engine_test::MemoryContext copy(back, width, height);
  BitBlt(copy.dc, 0, 0, width, height, back, x - width / 2, y - height / 2, SRCCOPY);
  int count = 0;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) count += pick(copy.Pixel(column, row)) ? 1 : 0;
  return count;
}

void Frame(engine_test::FakeClockSource& source, HWND hwnd, std::uint32_t t) {
  source.tick = t;
  SendMessageA(hwnd, WM_TIMER, kRenderTimer, 0);
}

TEST(FacadeDemoScene, AnimatesEveryKindInARealWindow) {
  engine_test::DemoWindow w;
  engine_test::FakeClockSource& source = w.source;
  engine_test::HostView& host = w.host;
  ASSERT_TRUE(host.Create(kW, kH, "EngineDemoScene"));
  DemoScene scene(w.images, std::make_unique<GdiBackBuffer>(), std::make_unique<GdiFrameBuffers>(), w.clock, w.log);
  ASSERT_TRUE(host.Attach(scene));
  host.EnterTable();

  std::vector<std::uint32_t> stripColors;
  for (std::uint32_t t = 1000; t <= 2200; t += 10) {
    Frame(source, host.hwnd, t);
    if (t % 150 == 0) stripColors.push_back(BackPixel(scene, 80, 80));
  }
  UpdateWindow(host.hwnd);

  // The strip showed more than one of its frames.
  int changes = 0;
  for (std::size_t i = 1; i < stripColors.size(); ++i) changes += stripColors[i] != stripColors[i - 1];
  EXPECT_GE(changes, 3);
  for (std::uint32_t c : stripColors) {
    bool known = false;
    for (std::uint32_t k : kStripColors) known = known || Near(c, Rgb(k));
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
  EXPECT_TRUE(Near(BackPixel(scene, 340, 30), 0xFFFF00u));  // top border (color 0x0000FFFF is yellow)
  EXPECT_TRUE(Near(BackPixel(scene, 300 + 12 + 36 + 10, 30 + 24 + 10), Rgb(kStripColors[1])));
  EXPECT_TRUE(Near(BackPixel(scene, 300 + 5, 30 + 5), 0x102040u));  // the plane's background
  // The backdrop is stretched over the view.
  EXPECT_EQ(BackPixel(scene, 2, 2) & 0xFF, 0x60u);

  // The button shows its color; the text plane its yellow Chinese characters (drawn with
  // GDI glyphs) on its background.
  EXPECT_TRUE(Near(BackPixel(scene, kButtonX - kButtonW / 2 + 4, kButtonY), FromColorRef(kButtonColor)));
  const int yellow = CountPixels(scene, kLabelX, kLabelY, kLabelW, kLabelH, [](std::uint32_t p) {
    return (p >> 16) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x60;
  });
  EXPECT_GT(yellow, 100);
  EXPECT_TRUE(Near(BackPixel(scene, kLabelX - kLabelW / 2 + 2, kLabelY + kLabelH / 2 - 2), FromColorRef(kLabelBack)));
  // The popup faded in over everything: green face, white text, its "确定" button.
  Entity* popup = scene.GetKernel().FindEntity(scene.popup);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_GT(popup->GetAlpha(), 0.95);
  const int popupGreen = CountPixels(scene, popup->GetX(), popup->GetY(), popup->GetWidth(), popup->GetHeight(),
                                     [](std::uint32_t p) { return Near(p, 0x69C03Fu); });
  EXPECT_GT(popupGreen, popup->GetWidth() * popup->GetHeight() / 4);
  const int popupWhite =
      CountPixels(scene, popup->GetX(), popup->GetY(), popup->GetWidth(), popup->GetHeight(),
                  [](std::uint32_t p) { return (p >> 16) > 0xE0 && (p >> 8 & 0xFF) > 0xE0 && (p & 0xFF) > 0xE0; });
  EXPECT_GT(popupWhite, 50);

  EXPECT_TRUE(SaveWindowScreenshot(host.hwnd, "facade_demo_scene.png"));

  // A synthesized click on the button arrives as its click message at the next frame; a
  // click beside it does not.
  EXPECT_TRUE(scene.commands.empty());
  SendMessageA(host.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(kButtonX, kButtonY));
  SendMessageA(host.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kButtonX, kButtonY));
  SendMessageA(host.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(kButtonX, kButtonY));
  Frame(source, host.hwnd, 2300);
  EXPECT_EQ(scene.commands, std::vector<std::uint32_t>{kButtonClicked});
  SendMessageA(host.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(kButtonX, kButtonY + kButtonH));
  SendMessageA(host.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kButtonX, kButtonY + kButtonH));
  SendMessageA(host.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(kButtonX, kButtonY + kButtonH));
  Frame(source, host.hwnd, 2400);
  EXPECT_EQ(scene.commands.size(), 1u);
  DestroyWindow(host.hwnd);
}

}  // namespace
