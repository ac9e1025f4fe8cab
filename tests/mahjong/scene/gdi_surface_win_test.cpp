// The GDI table blitted into device contexts: a skin's cells copied with their key colour
// left out, missing bitmaps and cells beyond a bitmap skipped (each bitmap logged once),
// and a refereed hand's table painted with the default skin on both screen sizes (saved to
// the artefacts).
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "mahjong/gdi/gdi_skin_win.h"
#include "tests/mahjong/scene/gdi_canvas_win.h"
#include "tests/mahjong/scene/gdi_default_skin_win.h"
#include "tests/mahjong/scene/gdi_scene_fixture.h"
#include "tests/support/quiet_skin_library.h"
#include "tests/support/screenshot.h"
#include "tests/support/win_process.h"

namespace {

using namespace scene_test;
using namespace gdi_test;

class FakeSkin : public QuietSkinLibrary {
 public:
  std::map<std::string, HBITMAP> bitmaps;
  void* GetBitmapRes(const char* name) override {
    auto it = bitmaps.find(name);
    return it == bitmaps.end() ? nullptr : it->second;
  }
};

// A bitmap of cells of the given colours, each with a 4 x 10 hole of the key colour at
// holeX from its left.
HBITMAP Cells(int cellW, int cellH, std::vector<COLORREF> colours, COLORREF key, int holeX) {
  Canvas c(cellW * static_cast<int>(colours.size()), cellH, key);
  for (size_t i = 0; i < colours.size(); ++i) {
    const int left = static_cast<int>(i) * cellW;
    HBRUSH brush = CreateSolidBrush(colours[i]);
    RECT cell = {left, 0, left + cellW, cellH};
    FillRect(c.dc, &cell, brush);
    DeleteObject(brush);
    HBRUSH keyBrush = CreateSolidBrush(key);
    RECT hole = {left + holeX, 5, left + holeX + 4, 15};
    FillRect(c.dc, &hole, keyBrush);
    DeleteObject(keyBrush);
  }
  SelectObject(c.dc, c.old);
  HBITMAP out = c.bitmap;
  c.bitmap = nullptr;
  return out;
}

TEST(GdiSurface, KeyedCellsMissingBitmapsAndNarrowStrips) {
  const COLORREF grey = RGB(90, 90, 90), red = RGB(200, 0, 0), green = RGB(0, 160, 0);
  FakeSkin skin;
  skin.bitmaps["MJ_LARGE1"] = Cells(42, 60, {red, green}, RGB(0, 0, 255), 10);
  skin.bitmaps["CLOCK_DIGIT"] = Cells(80, 17, {RGB(0, 0, 255)}, RGB(0, 255, 0), 2);
  GdiSkinBitmaps bitmaps;
  bitmaps.Load(skin);
  std::vector<std::string> lines;
  Canvas dest(300, 100, grey);
  {
    GdiDcSurface s(dest.dc, &bitmaps, [&](const std::string& line) { lines.push_back(line); });
    s.BlitCell(kBmpLarge1, 0, 0, 0);
    s.BlitCell(kBmpLarge1, 1, 50, 0);
    s.BlitCell(kBmpLarge1, 2, 100, 0);   // beyond the strip
    s.BlitCell(kBmpLarge1, -1, 150, 0);  // no cell
    s.BlitCell(kBmpHu, 0, 200, 0);
    s.BlitCell(kBmpHu, 0, 200, 0);
    s.BlitCell(kBmpClockDigit, 0, 250, 0);  // keyed green: blue is drawn
  }
  EXPECT_EQ(dest.At(5, 5), red);
  EXPECT_EQ(dest.At(12, 10), grey);  // the key hole
  EXPECT_EQ(dest.At(55, 30), green);
  EXPECT_EQ(dest.At(62, 10), grey);
  for (int x : {105, 155, 205}) EXPECT_EQ(dest.At(x, 30), grey) << x;
  EXPECT_EQ(dest.At(252, 2), RGB(0, 0, 255));
  EXPECT_EQ(dest.At(253, 10), grey);  // the digit's green hole
  EXPECT_EQ(dest.At(258, 2), grey);   // the digit cell is 8 wide
  EXPECT_EQ(lines, (std::vector<std::string>{"skin bitmap MJ_LARGE1 has no cell 2: cells beyond its size are not drawn",
                                             "skin bitmap MJ_HU missing: its tiles are not drawn"}));
  // A new load logs a still missing bitmap again.
  bitmaps.Load(skin);
  GdiDcSurface again(dest.dc, &bitmaps, [&](const std::string& line) { lines.push_back(line); });
  again.BlitCell(kBmpHu, 0, 200, 0);
  EXPECT_EQ(lines.size(), 3u);
  for (auto& entry : skin.bitmaps) DeleteObject(entry.second);
}

TEST(GdiSurface, RefereedTableWithTheDefaultSkin) {
  SkinLibraryDll library;
  ASSERT_TRUE(LoadDefaultSkin(library));
  GdiSkinBitmaps bitmaps;
  bitmaps.Load(library);
  const COLORREF cloth = RGB(0, 64, 0);
  for (const Screen& screen : kScreens) {
    const std::string file = screen.File("gdi-table-");
    SCOPED_TRACE(file);
    SceneParts parts;
    GdiHost host(screen.w, screen.h);
    host.small = screen.small;
    StateOptions options;
    options.state = MidHandState();
    host.options = &options;
    GdiScene scene(host, parts.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), parts.clock,
                   parts.log);
    scene.RestoreTable();
    Canvas dest(screen.w, screen.h, cloth);
    std::vector<std::string> lines;
    {
      GdiDcSurface surface(dest.dc, &bitmaps, [&](const std::string& line) { lines.push_back(line); });
      scene.PaintTable(surface);
    }
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(SavePixelsPng(file.c_str(), screen.w, screen.h, dest.Bgrx()));
    int keyed = 0;
    for (int y = 0; y < screen.h; ++y)
      for (int x = 0; x < screen.w; ++x) keyed += dest.At(x, y) == RGB(0, 0, 255) || dest.At(x, y) == RGB(0, 255, 0);
    EXPECT_EQ(keyed, 0);
    // Every own standing tile covers its rectangle's centre.
    SceneRect row;
    ASSERT_TRUE(scene.GdiGeometry().GetSeatPanelRect(3, &row));
    int tiles = 0;
    for (int i = 0; i < 18; ++i) {
      const TileRecord& r = scene.Tables().m_aHand[3][i];
      if (!r.bPresent || !r.bStanding) continue;
      ++tiles;
      EXPECT_NE(dest.At(row.left + r.nX + 21, row.top + r.nY + 30), cloth) << i;
    }
    EXPECT_GT(tiles, 0);
  }
}

}  // namespace
