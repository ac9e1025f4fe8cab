// Rich-text throughput in characters per second: a screenful of marked-up chat-like text
// drawn into a 640 x 480 ARGB buffer (both layout passes, blending, and a clear of only
// the glyph box after each glyph), and the same text measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/richtext/rich_text_renderer.h"

namespace {

using namespace engine;

// Paints each glyph as an anti-aliased-looking ramp over its em box; clears that box.
class RampGlyphs : public GlyphSource {
 public:
  RampGlyphs() : pixels_(kSurfaceSize * kSurfaceSize, 0) {}
  bool Create() override { return true; }
  void Release() override {}
  void SelectFont(int size, int, const char*, int, int) override { size_ = size; }
  void RenderGlyph(const char*, int count) override {
    const int width = count == 1 ? (size_ + 1) / 2 : size_;
    for (int r = 0; r < size_; ++r)
      for (int c = 0; c < width; ++c)
        pixels_[r * kSurfaceSize + c] = static_cast<std::uint32_t>((r * 7 + c * 13) & 0xFF) << 16;
  }
  const std::uint32_t* Pixels() const override { return pixels_.data(); }
  void ClearGlyph(int width, int height) override {
    const int rows = std::min(kSurfaceSize, std::max(height, size_)),
              columns = std::min(kSurfaceSize, std::max(width, size_));
    for (int r = 0; r < rows; ++r) std::memset(&pixels_[r * kSurfaceSize], 0, columns * sizeof(std::uint32_t));
  }

 private:
  int size_ = 0;
  std::vector<std::uint32_t> pixels_;
};

std::string ChatText(int lines, std::size_t* characters) {
  const std::string line = "<c=255>玩家一<c=0>：这一把打得真好，<bold>Mahjong</bold> 碰！杠！胡了<break>";
  std::string text;
  for (int i = 0; i < lines; ++i) text += line;
  // Characters drawn per line: 玩家一：这一把打得真好， (12) + "Mahjong " (8) + 碰！杠！胡了 (6).
  *characters = static_cast<std::size_t>(lines) * 26;
  return text;
}

void BM_DrawRichText(benchmark::State& state) {
  RichTextRenderer renderer(std::make_unique<RampGlyphs>());
  renderer.SetFont(16, 400, "宋体", 0, 0);
  renderer.SetColor(0);
  std::size_t characters = 0;
  const std::string text = ChatText(20, &characters);
  std::vector<std::uint8_t> pixels(640 * 480 * 4);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0);
    renderer.SetFont(16, 400, "宋体", 0, 0);
    renderer.SetColor(0);
    renderer.Draw(pixels.data(), 640, 480, 0, 0, text.c_str(), 0);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters));
}
BENCHMARK(BM_DrawRichText);

void BM_MeasureRichText(benchmark::State& state) {
  RichTextRenderer renderer(std::make_unique<RampGlyphs>());
  std::size_t characters = 0;
  const std::string text = ChatText(20, &characters);
  int width = 0, height = 0;
  for (auto _ : state) {
    renderer.SetFont(16, 400, "宋体", 0, 0);
    renderer.MeasureText(0, 0, text.c_str(), &width, &height);
    benchmark::DoNotOptimize(width);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * characters));
}
BENCHMARK(BM_MeasureRichText);

}  // namespace
