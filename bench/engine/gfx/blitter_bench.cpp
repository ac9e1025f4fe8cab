// Blitter paths in Mpixels/s at three picture sizes, beside memcpy of the same bytes
// and (when available) pixman's OVER of the same sizes.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/gfx/blitter.h"

#if defined(MJ_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace {

using namespace engine;

// Every blit draws into one 1024 x 768 32-bit target.
constexpr int kTargetW = 1024, kTargetH = 768;

struct Size {
  int w, h;
};
// Indexed by the benchmark argument; DenseRange(0, 2) runs each size once.
const Size kSizes[] = {{26, 36}, {200, 200}, {800, 600}};

// Rate counters divide by elapsed time, so pixels / 1e6 per iteration reads as Mpixels per second;
// bytes are counted at 4 per pixel whatever the source depth.
void SetRate(benchmark::State& state, std::int64_t pixels) {
  state.counters["Mpix/s"] =
      benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(state.iterations() * pixels * 4);
}

// Each path picks image flags in FlagsOf, plus the geometry flags, size, angle, alpha and color
// set in BM_Blit.
enum Path {
  kRowCopy,
  kKeyed32,
  kKeyed8,
  kAlpha32,
  kAlpha32Half,
  kAlpha8,
  kFade32,
  kOpaqueOnly32,
  kScaled32,
  kNearestRotated32,
  kSmoothRotated32,
  kHighlight32,
};

struct Scene {
  // The target starts all 0xFF and the palette has 256 entries of 3 bytes, all 0x40.
  std::vector<std::uint8_t> target = std::vector<std::uint8_t>(kTargetW * kTargetH * 4, 0xFF);
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> palette = std::vector<std::uint8_t>(256 * 3, 0x40);
  // image points into pixels and palette, so it is only valid while its Scene lives.
  ImageRecord image;

  Scene(int w, int h, std::uint32_t flags) {
    image.width = static_cast<std::uint16_t>(w);
    image.frameHeight = static_cast<std::uint16_t>(h);
    image.frameCount = 1;
    image.flags = flags;
    // Paletted images take index 0 as their color key; the others have no key color.
    image.colorKey = IsPalettedImage(flags) ? 0 : kNoColor;
    const int bpp = ImageBytesPerPixel(flags);
    pixels.resize(static_cast<std::size_t>(w) * h * bpp);
    // Sprite-like alpha: mostly opaque, transparent corners, some soft edge.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * bpp];
        // edge is the distance to the nearest border: 0 on the border gives alpha 0, 1 and 2 give
        // 90 and 180, deeper pixels 255; for example x = 1, y = 10 in a 26 x 36 picture gives edge
        // 1 and alpha 90.
        const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        const std::uint8_t a = edge == 0 ? 0 : edge < 3 ? static_cast<std::uint8_t>(edge * 90) : 255;
        // A byte pattern varying with x, y and channel; in 2- and 4-byte pixels the last byte is
        // then overwritten with the alpha.
        for (int k = 0; k < bpp; ++k) p[k] = static_cast<std::uint8_t>(x * 3 + y * 5 + k);
        if (bpp == 2) p[1] = a;
        if (bpp == 4) p[3] = a;
      }
    }
    image.pixels = pixels.data();
    image.dataSize = static_cast<std::uint32_t>(pixels.size());
    image.palette = palette.data();
  }
  Surface Target() { return Surface{target.data(), kTargetW, kTargetH}; }
};

// The plain row copy alone has no flags; the keyed and highlight paths use a keyed image, the
// 8-bit paths add an inline palette, and every other path uses an alpha image.
std::uint32_t FlagsOf(Path path) {
  switch (path) {
    case kRowCopy:
      return 0;
    case kKeyed32:
      return IMG_KEYED;
    case kKeyed8:
      return IMG_INLINE_PALETTE | IMG_KEYED;
    case kAlpha8:
      return IMG_INLINE_PALETTE | IMG_ALPHA;
    case kHighlight32:
      return IMG_KEYED;
    default:
      return IMG_ALPHA;
  }
}

void BM_Blit(benchmark::State& state, Path path) {
  const Size size = kSizes[state.range(0)];
  Scene scene(size.w, size.h, FlagsOf(path));
  BlitGeometry g;
  g.screenX = g.x = kTargetW / 2;
  g.screenY = g.y = kTargetH / 2;
  g.width = size.w;
  g.height = size.h;
  // Only the half path blends at 0.5, and only the fade path passes black instead of kNoColor.
  double alpha = path == kAlpha32Half ? 0.5 : 1.0;
  std::uint32_t color = path == kFade32 ? 0x000000 : kNoColor;
  if (path == kOpaqueOnly32) g.flags = GEO_OPAQUE_ONLY;
  if (path == kHighlight32) g.flags = GEO_HIGHLIGHT;
  if (path == kScaled32) {  // drawn at 1.25 times, same number of source pixels
    g.width = size.w * 5 / 4;
    g.height = size.h * 5 / 4;
  }
  // Both rotated paths turn by 30; the smooth one also sets GEO_SMOOTH.
  if (path == kNearestRotated32 || path == kSmoothRotated32) g.angle = 30;
  if (path == kSmoothRotated32) g.flags = GEO_SMOOTH;
  Surface target = scene.Target();
  for (auto _ : state) {
    // The whole picture is drawn each iteration; ClobberMemory makes the compiler treat the
    // target's writes as observable.
    BlitImage(target, g, scene.image, 0, 0, size.w, size.h, alpha, color);
    benchmark::ClobberMemory();
  }
  // The rate uses the drawn size, so the scaled path counts more pixels: 26 x 36 becomes 32 x 45,
  // 1440 pixels against 936.
  SetRate(state, std::int64_t{g.width} * g.height);
}

// Baseline: the same bytes copied row by row at the target's 4096-byte row stride.
void BM_Memcpy(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  std::vector<std::uint8_t> src(static_cast<std::size_t>(size.w) * size.h * 4, 1);
  std::vector<std::uint8_t> dst(kTargetW * kTargetH * 4);
  for (auto _ : state) {
    // Row by row into the wider target, as a blit writes it.
    for (int y = 0; y < size.h; ++y) {
      std::memcpy(&dst[static_cast<std::size_t>(y) * kTargetW * 4], &src[static_cast<std::size_t>(y) * size.w * 4],
                  static_cast<std::size_t>(size.w) * 4);
    }
    benchmark::ClobberMemory();
  }
  SetRate(state, std::int64_t{size.w} * size.h);
}

#if defined(MJ_HAVE_PIXMAN)
// Composites the same alpha picture centered on the same target, for comparison with the alpha
// blit paths.
void BM_PixmanOver(benchmark::State& state) {
  const Size size = kSizes[state.range(0)];
  Scene scene(size.w, size.h, IMG_ALPHA);
  // pixman wants premultiplied color; the bytes only decide the speed here.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.w, size.h,
                                                 reinterpret_cast<std::uint32_t*>(scene.pixels.data()), size.w * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTargetW, kTargetH,
                                                 reinterpret_cast<std::uint32_t*>(scene.target.data()), kTargetW * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, kTargetW / 2 - size.w / 2,
                             kTargetH / 2 - size.h / 2, size.w, size.h);
    benchmark::ClobberMemory();
  }
  // Both images wrap vectors owned by the Scene, so they are released before it goes out of scope.
  pixman_image_unref(src);
  pixman_image_unref(dst);
  SetRate(state, std::int64_t{size.w} * size.h);
}
BENCHMARK(BM_PixmanOver)->DenseRange(0, 2);
#endif

BENCHMARK(BM_Memcpy)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, row_copy_32, kRowCopy)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, keyed_32, kKeyed32)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, keyed_8, kKeyed8)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, alpha_32, kAlpha32)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, alpha_32_half, kAlpha32Half)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, alpha_8, kAlpha8)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, fade_32, kFade32)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, opaque_only_32, kOpaqueOnly32)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, scaled_32, kScaled32)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, nearest_rotated_32, kNearestRotated32)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, smooth_rotated_32, kSmoothRotated32)->DenseRange(0, 2);
BENCHMARK_CAPTURE(BM_Blit, highlight_32, kHighlight32)->DenseRange(0, 2);

}  // namespace
