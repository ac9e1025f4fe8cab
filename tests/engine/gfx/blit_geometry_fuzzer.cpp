// Arbitrary geometry, flags, regions and opacity against a small target with guard bytes
// around it: the blitter must never write outside the target.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gfx/blitter.h"

namespace {

// Copies up to sizeof(T) bytes. When the input runs short, the missing bytes stay zero, so every
// field still gets a value.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  template <class T>
  T Take() {
    T v{};
    const std::size_t n = size < sizeof v ? size : sizeof v;
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
  }
};

// Bytes of 0xAB kept before and after the target; any change to them aborts.
constexpr std::size_t kGuard = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  Reader in{data, size};
  const std::uint8_t kind = in.Take<std::uint8_t>();
  // The target is 1 to 24 pixels per side and the image 1 to 16 per side with 1 to 3 frames. This
  // keeps the buffers small while the geometry below is unbounded.
  const int tw = 1 + in.Take<std::uint8_t>() % 24, th = 1 + in.Take<std::uint8_t>() % 24;
  const int iw = 1 + in.Take<std::uint8_t>() % 16, ih = 1 + in.Take<std::uint8_t>() % 16;
  const int frames = 1 + in.Take<std::uint8_t>() % 3;

  // The eight combinations of the three image flags, picked by the low three bits of `kind`.
  static const std::uint32_t kFlags[] = {0,
                                         IMG_KEYED,
                                         IMG_ALPHA,
                                         IMG_ALPHA | IMG_KEYED,
                                         IMG_INLINE_PALETTE,
                                         IMG_INLINE_PALETTE | IMG_KEYED,
                                         IMG_INLINE_PALETTE | IMG_ALPHA,
                                         IMG_INLINE_PALETTE | IMG_ALPHA | IMG_KEYED};
  ImageRecord image;
  image.flags = kFlags[kind % 8];
  image.width = static_cast<std::uint16_t>(iw);
  image.frameHeight = static_cast<std::uint16_t>(ih);
  image.frameCount = static_cast<std::uint16_t>(frames);
  image.colorKey = in.Take<std::uint8_t>();
  // The pixel buffer is sized from the bytes per pixel of the chosen flags, so it matches the
  // record's width, frame height and frame count exactly.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(iw) * ih * frames * ImageBytesPerPixel(image.flags));
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37 + kind);
  // A 256-entry, three-byte palette is supplied for every flag combination.
  std::vector<std::uint8_t> palette(256 * 3, 0x5A);
  image.pixels = pixels.data();
  image.dataSize = static_cast<std::uint32_t>(pixels.size());
  image.palette = palette.data();

  BlitGeometry g;
  g.angle = in.Take<double>();
  g.screenX = in.Take<std::int32_t>();
  g.screenY = in.Take<std::int32_t>();
  g.x = in.Take<std::int32_t>();
  g.y = in.Take<std::int32_t>();
  g.width = in.Take<std::int32_t>();
  g.height = in.Take<std::int32_t>();
  g.radius = in.Take<std::int32_t>();
  g.flags = in.Take<std::uint32_t>();
  g.clip = {in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::int32_t>()};
  // The source offsets are small signed values, and the sizes are signed 16-bit values that can be
  // negative.
  const int sx = in.Take<std::int8_t>(), sy = in.Take<std::int8_t>();
  const int sw = in.Take<std::int16_t>(), sh = in.Take<std::int16_t>();
  const double alpha = in.Take<double>();
  // When bit 3 of `kind` is set, the color is kNoColor and no input is read for it.
  const std::uint32_t color = (kind & 8) ? kNoColor : in.Take<std::uint32_t>();

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tw) * th * 4 + 2 * kGuard, 0xAB);
  // The surface starts after the leading guard bytes; the trailing guard follows its last pixel.
  Surface target{bytes.data() + kGuard, tw, th};
  BlitImage(target, g, image, sx, sy, sw, sh, alpha, color);
  ColorPoint point{g.x, g.y, 1, 2, 3, 4};
  // One point at the geometry's world position is drawn with the same clip, scroll and opacity.
  DrawPoints(target, g.screenX, g.screenY, g.clip, &point, 1, alpha);
  for (std::size_t i = 0; i < kGuard; ++i) {
    if (bytes[i] != 0xAB || bytes[bytes.size() - 1 - i] != 0xAB) std::abort();
  }
  return 0;
}
