// Screenshots show the window they name: its own pixels, not whatever lies on top of it on
// the display, and not the display's picture from before the window was shown.
#include <gtest/gtest.h>

#include "tests/support/screenshot.h"
#include "tests/support/test_window.h"

namespace {

// A borderless window filled with one colour.
class ColourWindow : public ui::Window {
 public:
  ColourWindow(const char* className, COLORREF colour, DWORD style) : brush_(CreateSolidBrush(colour)) {
    Create(WS_EX_TOPMOST, RegisterClass(className, 0, brush_), "", WS_POPUP | style, 100, 100, 200, 120, nullptr,
           nullptr);
  }
  ~ColourWindow() override {
    Destroy();
    DeleteObject(brush_);
  }

 private:
  HBRUSH brush_;
};

// Counts the pixels of the picture that are not `colour`.
int OtherPixels(const WindowPixels& shot, COLORREF colour) {
  int other = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) other += shot.At(x, y) != colour;
  return other;
}

TEST(WindowScreenshot, ShowsTheWindowsOwnPixelsUnderAnotherWindow) {
  ColourWindow below("shot.red", RGB(255, 0, 0), WS_VISIBLE);
  PumpMessages();
  ColourWindow above("shot.blue", RGB(0, 0, 255), WS_VISIBLE);  // the same place, on top
  PumpMessages();
  WindowPixels shot;
  ASSERT_TRUE(CaptureWindow(below, &shot));
  EXPECT_EQ(shot.width, 200);
  EXPECT_EQ(shot.height, 120);
  EXPECT_EQ(OtherPixels(shot, RGB(255, 0, 0)), 0);
  ASSERT_TRUE(CaptureWindow(above, &shot));
  EXPECT_EQ(OtherPixels(shot, RGB(0, 0, 255)), 0);
}

TEST(WindowScreenshot, AWindowJustShownIsCapturedPainted) {
  ColourWindow shown("shot.green", RGB(0, 160, 0), 0);
  ShowWindow(shown, SW_SHOW);  // no message pumped since
  WindowPixels shot;
  ASSERT_TRUE(CaptureWindow(shown, &shot));
  EXPECT_EQ(OtherPixels(shot, RGB(0, 160, 0)), 0);
  EXPECT_TRUE(SaveWindowScreenshot(shown, "support_window_shot.png"));
}

// The X server's picture, read by a host program, lands in place: a window's corner where the
// window lies, rows the right way round.
TEST(DisplayScreenshot, ReadsTheRectangleOfTheXDisplay) {
  if (GetFileAttributesA("Z:\\usr\\bin\\xwd") == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no xwd on this host to read the X display";
  ColourWindow window("shot.corner", RGB(255, 0, 0), WS_VISIBLE);  // 100,100 to 300,220
  PumpMessages();
  WindowPixels shot;
  ASSERT_TRUE(CaptureDisplayArea(RECT{90, 210, 110, 230}, &shot));
  ASSERT_EQ(shot.width, 20);
  ASSERT_EQ(shot.height, 20);
  const COLORREF inside = shot.At(10, 0), outside = shot.At(0, 19);
  EXPECT_NE(inside, outside);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(shot.At(x, y), x >= 10 && y < 10 ? inside : outside) << x << "," << y;
}

// A rectangle past the screen's edges comes back cut to the screen, by the X server's size.
TEST(DisplayScreenshot, CutsTheRectangleToTheScreen) {
  if (GetFileAttributesA("Z:\\usr\\bin\\xwd") == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no xwd on this host to read the X display";
  const LONG w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  WindowPixels shot;
  ASSERT_TRUE(CaptureDisplayArea(RECT{w - 10, h - 6, w + 10, h + 10}, &shot));
  EXPECT_EQ(shot.width, 10);
  EXPECT_EQ(shot.height, 6);
  ASSERT_TRUE(CaptureDisplayArea(RECT{-5, -5, 5, 7}, &shot));
  EXPECT_EQ(shot.width, 5);
  EXPECT_EQ(shot.height, 7);
  EXPECT_FALSE(CaptureDisplayArea(RECT{w + 5, 0, w + 10, 10}, &shot, 5000));
}

}  // namespace
