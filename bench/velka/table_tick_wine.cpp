// velka's table scene in the table view under Wine: one render tick of a full table (four
// hands with a pung each, full discard rows, eight flowers per seat, the last discards and
// the wall), the tile pictures in memory at the skins' sizes, at the large table size (the
// table pane of a 1024 x 768 screen). A tick is the timer message, the scene's frame and the
// paint of the view. Three runs: every frame drawn whole, a frame after one row changed, and
// a frame with nothing changed. Budget: 4 ms per tick (median).
// Run by hand: build/win64/wine-run build/win64/bench/velka/table_tick_wine.exe [ticks]
// (MJ_ARTEFACTS names the folder of the table's screenshot).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bench/mahjong/table_view_bench.h"
#include "engine/gdi_back_buffer.h"
#include "engine/gdi_frame_buffers.h"
#include "tests/mahjong/scene/scene_table_fill.h"
#include "tests/support/screenshot.h"
#include "tests/velka/variant_scene_fixture.h"

namespace {

using namespace table_view_bench;
constexpr int kTableW = 753, kTableH = 700, kFrameMs = 30;

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  scene_test::SceneParts parts;  // clock, log, pictures
  engine_test::SilentResourceHost resourceHost;
  engine::ResourceManager resources{resourceHost, parts.log, "/exe/"};
  variant_test::VariantHost host;
  CVelkaGameOptions options;
  host.options = &options;
  host.silent = 1;
  for (int c = 0; c < 4; ++c) host.names[c] = "P" + std::to_string(c);
  variant_test::VariantScene<CVelkaScene> scene(host, parts.images, std::make_unique<engine::GdiBackBuffer>(),
                                                std::make_unique<engine::GdiFrameBuffers>(), parts.clock, parts.log);
  scene.SetResourceManager(&resources);
  TableViewWindow window(1024, 768);
  if (!window.Open(scene, kTableW, kTableH)) return 1;
  const HWND view = window.view.Handle();

  scene_test::FullTableWithPungs(scene);
  scene.RefreshScene(100);
  int bound = 0;
  for (int i = 1; i < kEntitySlots; ++i) bound += scene.GetEntitySlot(i)->nKind != 0;

  // Each tick is a frame due (the clock moves a frame on); the paint the frame asked for
  // comes at once.
  auto tick = [&]() {
    parts.source.tick += kFrameMs;
    const LARGE_INTEGER start = Now();
    SendMessageA(view, WM_TIMER, CKWGameTableView::kRenderTimer, 0);
    UpdateWindow(view);
    return Seconds(start, Now()) * 1000;
  };
  auto run = [&](const std::function<void()>& change) {
    std::vector<double> ms;
    for (int i = 0; i < ticks; ++i) {
      change();
      ms.push_back(tick());
    }
    return ms;
  };
  for (int i = 0; i < 20; ++i) tick();  // everything drawn once
  SaveWindowScreenshot(view, "table_tick_wine.png");

  const std::vector<double> whole = run([&] { scene.InvalidateScreen(); });
  int face = 0;
  const std::vector<double> row = run([&] {  // the own hand's first tile shows another face
    TileRecord& r = scene.Tables().m_aHand[3][0];
    r.nFace = 1 + face++ % 30;
    scene.BuildHandEntities(3);
  });
  const std::vector<double> still = run([] {});
  std::printf("velka's table %d x %d in a 1024 x 768 window, %d tiles bound, %d ticks a run\n", kTableW, kTableH, bound,
              ticks);
  const struct {
    const char* name;
    const std::vector<double>& ms;
  } runs[] = {{"whole frame", whole}, {"one row changed", row}, {"nothing changed", still}};
  for (const auto& r : runs)
    std::printf("  %-16s median %.3f ms, largest %.3f ms\n", r.name, Median(r.ms),
                *std::max_element(r.ms.begin(), r.ms.end()));
  scene.Shutdown();
  return 0;
}
