// Drawing onto a plane of the settlement panel's size (566 x 540): one line of text, one
// tile picture, and a 30 ms render tick of a 1024 x 768 facade after one of each (the frame
// redraws the changed plane). Glyphs are solid boxes drawn and cleared at their own size,
// so the numbers hold the plane's and the renderer's work, not GDI's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/kinds/plane.h"
#include "tests/engine/canvas_fakes.h"
#include "tests/engine/engine_fakes.h"
#include "tests/engine/facade_scene_fakes.h"
#include "engine/richtext/rich_text_renderer.h"

namespace {

using namespace engine;

constexpr int kPanelW = 566, kPanelH = 540;
// Every glyph an opaque box of the font's size (half as wide for one byte).
class BoxGlyphs : public GlyphSource {
 public:
  bool Create() override { return true; }
  void Release() override {}
  void SelectFont(int size, int, const char*, int, int) override { size_ = std::min(size, kSurfaceSize); }
  void RenderGlyph(const char*, int count) override { Fill(count == 1 ? (size_ + 1) / 2 : size_, 0x00FFFFFF); }
  const std::uint32_t* Pixels() const override { return pixels_.data(); }
  void ClearGlyph(int width, int height) override { Fill(std::max(width, size_), std::max(height, size_), 0); }

 private:
  void Fill(int width, std::uint32_t value) { Fill(width, size_, value); }
  void Fill(int width, int height, std::uint32_t value) {
    for (int r = 0; r < std::min(height, kSurfaceSize); ++r)
      std::fill_n(pixels_.begin() + r * kSurfaceSize, std::min(width, kSurfaceSize), value);
  }
  int size_ = 12;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kSurfaceSize * kSurfaceSize, 0);
};

constexpr const char* kLine = "\xB6\xAB\xB7\xE7  player-2  <color=255>+1200";

struct PanelPlane : engine_test::KernelFixture {
  engine_test::FakeImages images;
  engine_test::OwnedImage tile{26, 36, 0xFF406080};
  RichTextRenderer text{std::make_unique<BoxGlyphs>()};
  Plane* plane = nullptr;
  PanelPlane() {
    InstallKindReleases(kernel);
    images.images[1] = &tile.record;
    Entity* entity = kernel.CreateEntity(KIND_PLANE, 300, 300, 0, 0, 0, 1, 1, 1.0);
    plane = new Plane(*entity, &images);
    plane->Create(kPanelW, kPanelH, 0, kNoColor);
    plane->AttachRenderer(&text, 0);
    plane->SetFont(12, 400, "\xCB\xCE\xCC\xE5");
  }
};

void BM_PlaneDrawText(benchmark::State& state) {
  PanelPlane p;
  for (auto _ : state) p.plane->DrawText(20, 40, kLine);
}
BENCHMARK(BM_PlaneDrawText)->Unit(benchmark::kMicrosecond);

void BM_PlaneDrawImage(benchmark::State& state) {
  PanelPlane p;
  const ImageRegion region{1, 0, 0, 26, 36, nullptr};
  for (auto _ : state) benchmark::DoNotOptimize(p.plane->DrawImage(40, 60, region, 26, 36, 0, 1.0, kNoColor));
}
BENCHMARK(BM_PlaneDrawImage)->Unit(benchmark::kMicrosecond);

void BM_PlaneDrawAndRenderTick(benchmark::State& state) {
  engine_test::FacadeFixture f(1024, 768);
  RichTextRenderer text{std::make_unique<BoxGlyphs>()};
  const std::uint32_t tile = f.AddImage("tile", 26, 36, 1, 0x406080);
  Entity* panel = f.scene.CreatePlane(3, 512, 384, kPanelW, kPanelH, 0x00204020, "panel");
  std::uint32_t now = 1000;
  f.TickAt(now);
  for (auto _ : state) {
    f.scene.DrawTextOnPlane(panel->GetId(), 20, 40, kLine, &text);
    f.scene.DrawImageOnPlaneAt(panel->GetId(), 40, 60, 26, 36, tile, 0, 0, 26, 36, 0, 1.0, kNoColor);
    f.TickAt(now += 30);
  }
}
BENCHMARK(BM_PlaneDrawAndRenderTick)->Unit(benchmark::kMicrosecond);

}  // namespace
