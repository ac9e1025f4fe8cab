// The screenshot's encoding without the capture: a 1024 x 768 screen of 32-bit pixels turned
// into packed bytes (RgbFrom32) and written as a JPEG at the table's quality. The capture
// itself is measured under Wine by screenshot_wine (its target: both under 300 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/jpeg_writer.h"

namespace {

constexpr int kW = 1024, kH = 768;

// A table-like screen: a green cloth with light tiles in rows and some text-like noise.
std::vector<std::uint8_t> Screen32() {
  std::vector<std::uint8_t> bits(std::size_t(kW) * kH * 4);
  std::uint32_t noise = 12345;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &bits[(std::size_t(y) * kW + x) * 4];
      const bool tile = (x % 30) < 26 && (y % 90) < 36 && y > 100 && y < 700;
      noise = noise * 1103515245u + 12345u;
      const std::uint8_t grain = std::uint8_t(noise >> 28);
      p[0] = tile ? 220 : std::uint8_t(40 + grain);
      p[1] = tile ? 230 : std::uint8_t(100 + grain);
      p[2] = tile ? 235 : std::uint8_t(30 + grain);
    }
  return bits;
}

void BM_RgbFrom32(benchmark::State& state) {
  const std::vector<std::uint8_t> bits = Screen32();
  for (auto _ : state) benchmark::DoNotOptimize(RgbFrom32(bits.data(), kW, kH, kW * 4));
}
BENCHMARK(BM_RgbFrom32)->Unit(benchmark::kMillisecond);

void BM_WriteRgbJpeg(benchmark::State& state) {
  const std::vector<std::uint8_t> bits = Screen32();
  const std::vector<std::uint8_t> rgb = RgbFrom32(bits.data(), kW, kH, kW * 4);
  const std::string path = (std::filesystem::temp_directory_path() / "jpeg_writer_bench.jpg").string();
  for (auto _ : state) {
    if (!WriteRgbJpeg(path.c_str(), rgb.data(), kW, kH, kScreenshotQuality, [](const std::string&) {})) {
      state.SkipWithError("the file was not written");
      break;
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteRgbJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
