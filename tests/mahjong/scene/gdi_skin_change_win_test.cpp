// The GDI table view with a skin that lacks the win badge (MJ_HU) and a die strip (DICE7): a
// copy of the default skin in the test's scratch folder without those two files. A hand whose
// last discard carries the win mark paints without the badge and logs it once; a die of the
// missing strip is logged the same way; a skin change during the hand reloads the bitmaps, so
// the full skin then draws the badge with nothing more logged. Both paints go to the artefacts.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "mahjong/shell/mj_game_table_view.h"
#include "tests/mahjong/scene/gdi_canvas_win.h"
#include "tests/mahjong/scene/gdi_default_skin_win.h"
#include "tests/mahjong/scene/gdi_scene_fixture.h"
#include "tests/support/program_folder.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_window.h"

namespace {

using namespace scene_test;
using namespace gdi_test;

constexpr int kWidth = 1024, kHeight = 768;
constexpr COLORREF kCloth = RGB(0, 64, 0);
constexpr int kBadgeView = 1;

// The table's size, filled with the cloth; saved to the artefacts.
struct TableCanvas : Canvas {
  TableCanvas() : Canvas(kWidth, kHeight, kCloth) {}
  bool Save(const char* file) const { return SavePixelsPng(file, kWidth, kHeight, Bgrx()); }
};

struct SkinTable {
  SceneParts parts;
  GdiHost host{kWidth, kHeight};
  StateOptions options;
  GdiScene scene{host, parts.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), parts.clock, parts.log};
  TestParent parent{1100, 860};
  CMJGameTableView view;
  std::vector<std::string> paintLines;

  SkinTable() {
    host.options = &options;
    view.AttachScene(&scene);
    EXPECT_TRUE(view.CreateView(parent.Handle(), 1));
    view.OnInitialUpdate();
    MoveWindow(view.Handle(), 0, 0, kWidth, kHeight, TRUE);
  }
  // The table onto the canvas through the view's bitmaps, a die of strip DICE7 beside it.
  void Paint(TableCanvas& canvas) {
    GdiDcSurface surface(canvas.dc, &view.Bitmaps(), [this](const std::string& line) { paintLines.push_back(line); });
    scene.PaintTable(surface);
    surface.BlitCell(kBmpDice1 + 6, 0, 10, 10);
  }
  // The badge's box: the last discard's spot plus its record's place.
  SceneRect Badge() {
    SceneRect spot{};
    EXPECT_TRUE(scene.GdiGeometry().GetLastDiscardRect(kBadgeView, &spot));
    const TileRecord& r = scene.Tables().m_aLastDiscard[kBadgeView];
    return SceneRect{spot.left + r.nX, spot.top + r.nY, spot.left + r.nX + 42, spot.top + r.nY + 60};
  }
};

int ChangedPixels(const TableCanvas& a, const TableCanvas& b, const SceneRect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

TEST(GdiSkinBitmaps, MissingBadgeAndDieAreLoggedAndASkinChangeReloadsThem) {
  const std::string exe = WindowsPath(MJ_PROGRAM_VELKA);
  const std::string folder = exe.substr(0, exe.find_last_of('\\') + 1);
  const std::string full = folder + "skins\\skin1\\", stripped = ArtefactPath("gdi-skin-without-hu\\");
  CopyFolder(full, stripped);
  for (const char* file : {"MJ_HU.bmp", "DICE7.bmp"}) {
    DeleteFileA((stripped + file).c_str());
    ASSERT_EQ(GetFileAttributesA((stripped + file).c_str()), INVALID_FILE_ATTRIBUTES) << file;
  }
  SkinLibraryDll library;
  ASSERT_TRUE(library.Load(folder + "rwSkin.dll"));
  ASSERT_EQ(library.LoadSkin((stripped + "skin.ini").c_str(), 0), 1);

  SkinTable t;
  t.view.ApplySkin(&t.host.sized, &library);
  EXPECT_EQ(t.view.Bitmaps().Get(kBmpHu), nullptr);
  EXPECT_NE(t.view.Bitmaps().Get(kBmpLarge1), nullptr);
  t.options.state = MidHandState();
  t.scene.RestoreTable();
  TileRecord& last = t.scene.Tables().m_aLastDiscard[kBadgeView];
  last.bPresent = 1;
  last.bWinMark = 1;
  last.nFace = 20;

  // Through the view (twice): one line for the badge, the rest of the table drawn.
  t.view.Redraw();
  InvalidateRect(t.view.Handle(), nullptr, FALSE);
  t.view.Redraw();
  EXPECT_EQ(t.host.lines, (std::vector<std::string>{"skin bitmap MJ_HU missing: its tiles are not drawn"}));
  TableCanvas without;
  t.Paint(without);
  t.Paint(without);
  EXPECT_EQ(t.paintLines, (std::vector<std::string>{"skin bitmap DICE7 missing: its tiles are not drawn"}));
  EXPECT_TRUE(without.Save("gdi-skin-without-hu.png"));
  int drawn = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) drawn += without.At(x, y) != kCloth;
  EXPECT_GT(drawn, 10000) << "the rest of the table is drawn";

  // The player changes to the full skin during the hand: the view reloads its bitmaps.
  ASSERT_EQ(library.ChangeSkin((full + "skin.ini").c_str(), 1), 1);
  t.view.ApplySkin(&t.host.sized, &library);
  EXPECT_NE(t.view.Bitmaps().Get(kBmpHu), nullptr);
  t.host.lines.clear();
  t.paintLines.clear();
  t.view.Redraw();
  TableCanvas with;
  t.Paint(with);
  EXPECT_TRUE(t.host.lines.empty()) << t.host.lines.front();
  EXPECT_TRUE(t.paintLines.empty()) << t.paintLines.front();
  EXPECT_TRUE(with.Save("gdi-skin-changed-with-hu.png"));
  EXPECT_GT(ChangedPixels(without, with, t.Badge()), 42 * 60 / 4) << "the badge is drawn";
  EXPECT_GT(ChangedPixels(without, with, SceneRect{10, 10, 116, 109}), 106 * 99 / 4) << "the die is drawn";
  library.RemoveSkin();
}

}  // namespace
