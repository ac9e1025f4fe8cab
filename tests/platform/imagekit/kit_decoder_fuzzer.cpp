// Feeds one of the kit's own decoders (MJ_FUZZ_FORMAT) arbitrary bytes; a decoded picture
// must have the pixel buffers its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/imagekit/image_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  imagekit::KitImage image;
  if (!imagekit::DecodeImage(data, size, MJ_FUZZ_FORMAT, image)) return 0;
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  for (const imagekit::KitFrame& frame : image.frames) {
    if (frame.pixels.size() != pixels * (image.Indexed() ? 1 : 3)) std::abort();
    if (!frame.alpha.empty() && frame.alpha.size() != pixels) std::abort();
  }
  return 0;
}
