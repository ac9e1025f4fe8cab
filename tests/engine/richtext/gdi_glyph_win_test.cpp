// GDI glyphs: Chinese text drawn into an ARGB buffer, shown in a window and saved as a
// screenshot into the artefact folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/richtext/gdi_glyph_source.h"
#include "engine/richtext/rich_text_renderer.h"
#include "tests/engine/host_window.h"
#include "tests/support/screenshot.h"
#include "tests/support/top_down_dib.h"

namespace {

constexpr int kWidth = 480, kHeight = 160;
std::vector<std::uint8_t>* g_shown = nullptr;

LRESULT CALLBACK ShowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT || g_shown == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // Over white, by each pixel's alpha.
  std::vector<std::uint8_t> shown(*g_shown);
  for (std::size_t i = 0; i < shown.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      shown[i + c] = static_cast<std::uint8_t>((shown[i + c] * shown[i + 3] + 255 * (255 - shown[i + 3])) / 255);
  const BITMAPINFO info = TopDownDib32(kWidth, kHeight);
  SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, shown.data(), &info, DIB_RGB_COLORS);
  EndPaint(window, &paint);
  return 0;
}

// The coverage mask of one character drawn alone.
std::vector<bool> Mask(engine::RichTextRenderer& renderer, const char* text) {
  std::vector<std::uint8_t> pixels(64 * 64 * 4, 0);
  renderer.Draw(pixels.data(), 64, 64, 0, 0, text, 0);
  std::vector<bool> mask;
  for (std::size_t i = 3; i < pixels.size(); i += 4) mask.push_back(pixels[i] != 0);
  return mask;
}

int Count(const std::vector<bool>& mask) {
  int n = 0;
  for (bool b : mask) n += b;
  return n;
}

TEST(GdiGlyphs, ChineseCharactersRenderAsDistinctShapes) {
  engine::RichTextRenderer renderer(std::make_unique<engine::GdiGlyphSource>());
  renderer.SetFont(32, 400, "宋体", 0, 0);
  renderer.SetColor(0);
  const std::vector<bool> ma = Mask(renderer, "麻"), jiang = Mask(renderer, "将"), space = Mask(renderer, " ");
  EXPECT_GT(Count(ma), 40);
  EXPECT_GT(Count(jiang), 40);
  EXPECT_NE(ma, jiang);        // not one substitute box for every character
  EXPECT_EQ(Count(space), 0);  // nothing of the glyphs before it is left on the surface
}

TEST(GdiGlyphs, MarkedUpTextIsDrawnInItsColorsAndSaved) {
  engine::RichTextRenderer renderer(std::make_unique<engine::GdiGlyphSource>());
  renderer.SetFont(32, 400, "宋体", 0, 0);
  renderer.SetColor(0);
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 4, 0);
  renderer.Draw(pixels.data(), kWidth, kHeight, 8, 8,
                "<c=255>麻将<c=16711680>测试 <bold>Mahjong</bold><break><size=24;c=32768;leftmargin=8>"
                "中文字形<italic> 斜体 <underline>下划线",
                0);
  // The first character is red, the second line green.
  int red = 0, green = 0;
  for (int y = 8; y < 40; ++y)
    for (int x = 8; x < 40; ++x) {
      const std::uint8_t* p = &pixels[(y * kWidth + x) * 4];
      red += p[3] == 255 && p[2] == 255 && p[1] == 0;
    }
  for (int y = 40; y < 80; ++y)
    for (int x = 8; x < 120; ++x) {
      const std::uint8_t* p = &pixels[(y * kWidth + x) * 4];
      green += p[3] != 0 && p[1] == 128 && p[2] == 0;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);

  g_shown = &pixels;
  HWND window = engine_test::CreateClientWindow("RichTextShow", ShowProc, "rich text", kWidth, kHeight);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  EXPECT_TRUE(SaveWindowScreenshot(window, "rich_text_gdi.png"));
  DestroyWindow(window);
  g_shown = nullptr;
}

}  // namespace
