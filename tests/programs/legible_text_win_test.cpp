// Chinese text at the sizes the programs draw it, in the Wine prefix the scripts make:
// dialogs, menus and lists in GDI text (宋体 9-12 pt and the default GUI font) and the
// engine's text (宋体 12-16 px). Each character is drawn alone and its strokes are counted:
// the most separate strokes that one row, and one column, of its pixels crosses. 中 must
// keep the box's two sides and the stroke through it (a row crosses three: as 十 it
// crosses one), 是 and 否 every one of their stacked strokes; every character of a line of
// the programs' texts keeps strokes in both directions. The samples are saved as a screenshot.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/richtext/gdi_glyph_source.h"
#include "engine/richtext/rich_text_renderer.h"
#include "tests/support/screenshot.h"
#include "tests/support/top_down_dib.h"

namespace {

constexpr int kCell = 64;  // one character's drawing surface, pixels
// Ink of one character: true where a pixel is more dark than light.
struct Glyph {
  explicit Glyph(int s = kCell) : size(s), ink(s * s, false) {}
  int size;
  std::vector<bool> ink;
  bool At(int x, int y) const { return ink[y * size + x]; }
};

// The most separate strokes that one row (or one column) crosses.
int MostCrossings(const Glyph& g, bool rows) {
  int most = 0;
  for (int a = 0; a < g.size; ++a) {
    int runs = 0;
    bool in = false;
    for (int b = 0; b < g.size; ++b) {
      const bool on = rows ? g.At(b, a) : g.At(a, b);
      runs += on && !in;
      in = on;
    }
    most = std::max(most, runs);
  }
  return most;
}

// GDI text as dialogs and lists draw it: black on white, the font's default quality.
Glyph DrawGdi(HFONT font, const std::string& character) {
  const int cell = kCell;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  const BITMAPINFO info = TopDownDib32(cell, cell);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT all{0, 0, cell, cell};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 4, 4, character.data(), static_cast<int>(character.size()));
  GdiFlush();
  Glyph g(cell);
  const auto* p = static_cast<const std::uint8_t*>(bits);
  for (int i = 0; i < cell * cell; ++i) g.ink[i] = p[i * 4 + 1] < 128;
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return g;
}

Glyph DrawGdi(const char* face, int pixels, const std::string& character) {
  HFONT font = CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  Glyph g = DrawGdi(font, character);
  DeleteObject(font);
  return g;
}

// The engine's text: its GDI glyph source and renderer, coverage in the alpha byte.
Glyph DrawEngine(int pixels, const std::string& character) {
  engine::RichTextRenderer renderer(std::make_unique<engine::GdiGlyphSource>());
  renderer.SetFont(pixels, 400, "宋体", 0, 0);
  renderer.SetColor(0);
  std::vector<std::uint8_t> argb(kCell * kCell * 4, 0);
  renderer.Draw(argb.data(), kCell, kCell, 4, 4, character.c_str(), 0);
  Glyph g;
  for (int i = 0; i < kCell * kCell; ++i) g.ink[i] = argb[i * 4 + 3] >= 128;
  return g;
}

// Characters one by one (two bytes each in GBK).
std::vector<std::string> Characters(const std::string& gbk) {
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < gbk.size(); i += 2) out.push_back(gbk.substr(i, 2));
  return out;
}

// The characters of the "start the lobby?" box and of the "leave now?" box.
const std::string kSamples = "中是否该程序必须从游戏大厅启动现在退出要扣你分还银子确定吗";

struct Case {
  const char* what;
  int pixels;
  Glyph (*draw)(int pixels, const std::string& character);
};

Glyph SongGdi(int pixels, const std::string& c) { return DrawGdi("宋体", pixels, c); }

// 9, 10, 11, 12 pt at 96 dpi; the engine's sizes.
const Case kCases[] = {
    {"GDI 宋体 9 pt", 12, SongGdi},   {"GDI 宋体 10 pt", 13, SongGdi},  {"GDI 宋体 11 pt", 15, SongGdi},
    {"GDI 宋体 12 pt", 16, SongGdi},  {"engine 12 px", 12, DrawEngine}, {"engine 13 px", 13, DrawEngine},
    {"engine 14 px", 14, DrawEngine}, {"engine 15 px", 15, DrawEngine}, {"engine 16 px", 16, DrawEngine},
};

// Strokes that the structure of each character puts in one row and one column: 中 a row
// through its box crosses the two sides and the middle stroke, a column the box's top and
// bottom; 是 a column through 日 crosses its three strokes, the long stroke and the bottom
// sweep, a row below 日 three strokes; 否 a column through its middle crosses the top
// stroke and the top and bottom of 口, a row through 不 three strokes.
struct Strokes {
  const char* character;
  int rows, columns;
};
const Strokes kNamed[] = {{"中", 3, 2}, {"是", 3, 5}, {"否", 3, 3}};

TEST(LegibleText, EveryStrokeOfChineseTextAtTheProgramsSizes) {
  for (const Case& k : kCases) {
    for (const Strokes& s : kNamed) {
      const Glyph g = k.draw(k.pixels, s.character);
      EXPECT_GE(MostCrossings(g, true), s.rows) << k.what << ": strokes in a row of " << s.character;
      EXPECT_GE(MostCrossings(g, false), s.columns) << k.what << ": strokes in a column of " << s.character;
    }
    for (const std::string& c : Characters(kSamples)) {
      const Glyph g = k.draw(k.pixels, c);
      EXPECT_GE(MostCrossings(g, true), 2) << k.what << ": strokes in a row of " << c;
      EXPECT_GE(MostCrossings(g, false), 2) << k.what << ": strokes in a column of " << c;
    }
  }
}

TEST(LegibleText, DefaultGuiFontKeepsTheBoxOfZhong) {
  const Glyph zhong = DrawGdi(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), "中");
  EXPECT_EQ(MostCrossings(zhong, true), 3);   // the box's two sides and the stroke through it
  EXPECT_EQ(MostCrossings(zhong, false), 2);  // the box's top and bottom
}

// The samples at each size, for a person to look at.
LRESULT CALLBACK SamplesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  int y = 4;
  for (int points : {9, 10, 11, 12}) {
    HFONT font = CreateFontA(-MulDiv(points, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0,
                             DEFAULT_QUALITY, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    const std::string line = std::to_string(points) + "pt " + kSamples;
    TextOutA(dc, 4, y, line.data(), static_cast<int>(line.size()));
    y += points * 2 + 4;
    DeleteObject(SelectObject(dc, old));
  }
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const std::string line = "DEFAULT_GUI_FONT " + kSamples;
  TextOutA(dc, 4, y, line.data(), static_cast<int>(line.size()));
  SelectObject(dc, old);
  EndPaint(window, &paint);
  return 0;
}

TEST(LegibleText, SamplesScreenshot) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SamplesProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LegibleTextSamples";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassA(&wc);
  HWND window = CreateWindowA(wc.lpszClassName, "宋体 9-12 pt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640, 170,
                              nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);
  EXPECT_TRUE(SaveWindowScreenshot(window, "legible_text.png"));
  DestroyWindow(window);
}

}  // namespace
