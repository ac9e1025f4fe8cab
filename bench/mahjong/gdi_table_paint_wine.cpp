// The GDI table's paint cost under Wine at 1024 x 768 with the default skin: the whole table
// (PaintTable: wall, four hands with their melds, discards, last discards, flowers, clock)
// into the view's back buffer, and the partial repaint of the own hand row (its rectangle's
// background, the row, the copy to the window). Budgets: whole table 10 ms, own row 3 ms.
// The table is the fullest state of a few refereed hands (most tiles off the wall), from chair 0.
// Run by hand: build/win64/wine-run build/win64/bench/mahjong/gdi_table_paint_wine.exe [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "mahjong/shell/mj_game_table_view.h"
#include "mahjong/gdi/gdi_painter.h"
#include "tests/mahjong/scene/gdi_default_skin_win.h"
#include "tests/mahjong/scene/gdi_scene_fixture.h"
#include "tests/support/test_window.h"

namespace {

using namespace scene_test;
using namespace gdi_test;

constexpr int kWidth = 1024, kHeight = 768;

double Ms(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

template <typename Work>
double MedianMs(int runs, Work work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    GdiFlush();
    QueryPerformanceCounter(&end);
    ms.push_back(Ms(start, end));
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// Present records of the restored scene: hands (standing / laid), discards, flowers, wall.
struct Counts {
  int standing = 0, laid = 0, discards = 0, flowers = 0, wall = 0;
  int Total() const { return standing + laid + discards + flowers + wall; }
};

Counts CountRecords(const SceneTables& t) {
  Counts c;
  for (int v = 0; v < kSceneViews; ++v) {
    for (const TileRecord& r : t.m_aHand[v]) r.bStanding ? c.standing += r.bPresent : c.laid += r.bPresent;
    for (const TileRecord& r : t.m_aDiscard[v]) c.discards += r.bPresent;
    for (const TileRecord& r : t.m_aFlower[v]) c.flowers += r.bPresent;
  }
  for (const TileRecord& r : t.m_aWall) c.wall += r.bPresent;
  return c;
}

// Every step's table state of one refereed hand, seen from chair 0.
std::vector<TableState> HandStates(unsigned seed) {
  CReferee referee(1, seed);
  std::vector<TableState> states;
  referee.SetStepHook([&] {
    states.emplace_back();
    referee.Rules().BuildStartRecord(reinterpret_cast<int32_t*>(&states.back()), sizeof(TableState), 0, 0);
  });
  referee.PlayHand();
  return states;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  SkinLibraryDll library;
  if (!LoadDefaultSkin(library)) {
    std::fprintf(stderr, "no default skin beside %s\n", MJ_PROGRAM_VELKA);
    return 1;
  }
  SceneParts parts;
  GdiHost host(kWidth, kHeight);
  StateOptions options;
  host.options = &options;
  GdiScene scene(host, parts.NewCanvas(), std::make_unique<engine_test::MemoryFrameBuffers>(), parts.clock, parts.log);
  TestParent parent(kWidth + 40, kHeight + 60);
  CMJGameTableView view;
  view.AttachScene(&scene);
  if (!view.CreateView(parent.Handle(), 1)) {
    std::fprintf(stderr, "no view\n");
    return 1;
  }
  view.OnInitialUpdate();
  MoveWindow(view.Handle(), 0, 0, kWidth, kHeight, TRUE);
  view.ApplySkin(&host.sized, &library);

  // The fullest table of a few hands: melds laid, discards and wall in play.
  Counts best;
  TableState chosen = options.state;
  for (unsigned seed = 1; seed <= 8; ++seed)
    for (const TableState& st : HandStates(seed)) {
      options.state = st;
      scene.RestoreTable();
      const Counts c = CountRecords(scene.Tables());
      if (c.Total() - c.wall > best.Total() - best.wall) best = c, chosen = st;
    }
  options.state = chosen;
  scene.RestoreTable();
  // Velka deals no flowers: four per seat are laid by hand, on the places the reset gave.
  for (int v = 0; v < kSceneViews; ++v)
    for (int i = 0; i < 4; ++i) {
      TileRecord& r = scene.Tables().m_aFlower[v][i];
      r.bPresent = 1, r.nFaceMode = 1, r.nFace = 136 + i;
    }
  const Counts c = CountRecords(scene.Tables());
  view.Redraw();  // the back buffer made
  HDC back = view.BackBuffer();
  if (!back) {
    std::fprintf(stderr, "no back buffer\n");
    return 1;
  }

  const double whole = MedianMs(runs, [&] {
    GdiDcSurface surface(back, &view.Bitmaps(), nullptr);
    scene.PaintTable(surface);
  });
  const double buffer = MedianMs(runs, [&] { view.RepaintBackBuffer(); });

  const CMJSceneGeometry g = scene.GdiGeometry();
  SceneRect row{};
  g.GetSeatPanelRect(CMJSceneBase::kOwnView, &row);
  GdiPaintInput in;
  in.tables = &scene.Tables();
  in.geometry = &g;
  in.seats = scene.SeatMap();
  in.shape = HandRowShape{scene.GetHandSlotCount(), scene.GetHandSize()};
  in.flowerSlots = scene.GetFlowerSlots();
  const RECT r{row.left, row.top, row.right, row.bottom};
  HDC screen = GetDC(view.Handle());
  const double ownRow = MedianMs(runs, [&] {
    view.PaintBackground(back, r);
    GdiDcSurface surface(back, &view.Bitmaps(), nullptr);
    PaintHandRow(surface, in, CMJSceneBase::kOwnView);
    BitBlt(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, back, r.left, r.top, SRCCOPY);
  });
  ReleaseDC(view.Handle(), screen);

  std::printf(
      "%d x %d, %d runs; table: %d standing, %d laid, %d discards, %d flowers, %d wall records\n"
      "PaintTable into the back buffer: median %.3f ms (budget 10)\n"
      "back buffer rebuilt (background, plates, table): median %.3f ms\n"
      "own hand row repainted: median %.3f ms (budget 3)\n",
      kWidth, kHeight, runs, c.standing, c.laid, c.discards, c.flowers, c.wall, whole, buffer, ownRow);
  return 0;
}
