// Feeds arbitrary bytes to the "pps" decoder; whatever it accepts must be a consistent
// record (its pixel buffer holds its frames) that the blitter can draw.
#include <cstdlib>
#include <vector>

#include "engine/gfx/blitter.h"
#include "engine/gfx/pps_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  ImageRecord record;
  const std::uint32_t decoded = DecodePps(data, size, record);
  if (decoded == 0) {
    if (record.pixels) std::abort();
    return 0;
  }
  const std::uint64_t expected =
      std::uint64_t{record.width} * record.frameHeight * record.frameCount * ImageBytesPerPixel(record.flags);
  if (record.dataSize != expected || decoded < expected || !record.pixels) std::abort();
  std::vector<std::uint8_t> pixels(16 * 16 * 4);
  Surface target{pixels.data(), 16, 16};
  BlitGeometry g;
  g.screenX = g.x = 8;
  g.screenY = g.y = 8;
  g.width = record.width;
  g.height = record.frameHeight;
  BlitImage(target, g, record, 0, 0, record.width, record.frameHeight, 0.5, kNoColor);
  FreeImageRecord(&record);
  return 0;
}
