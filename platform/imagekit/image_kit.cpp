/*
 * Holds the helpers the decoders share and the entry point that picks a decoder by format code.
 * DecodeImage resets the result and passes the bytes to Dispatch, which calls the matching
 * decoder, or for metafiles whatever SetMetafileDecoder installed. The result is reset again when
 * decoding fails or yields no frame. AddFrame sizes frames from the image's current width, height
 * and palette, so those must be set before it is called.
 */
#include "platform/imagekit/image_kit.h"

#include <algorithm>
#include <cstring>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {

void AddFrame(KitImage& image, bool withAlpha) {
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  KitFrame frame;
  // A 10x4 true-color frame gets 120 zeroed bytes, while an indexed one gets 40.
  frame.pixels.assign(count * (image.Indexed() ? 1 : 3), 0);
  if (withAlpha) frame.alpha.assign(count, 255);
  image.frames.push_back(std::move(frame));
}

void SetGreyPalette(KitImage& image, int count) {
  image.palette.resize(static_cast<std::size_t>(count) * 3);
  for (int i = 0; i < count; ++i) {
    // Four greys come out as 0, 85, 170 and 255. A count of 1 gives black.
    const auto grey = static_cast<std::uint8_t>(count > 1 ? i * 255 / (count - 1) : 0);
    std::fill_n(image.palette.begin() + i * 3, 3, grey);
  }
}

void PixelBgra(const KitImage& image, std::size_t frame, std::size_t i, std::uint8_t bgra[4]) {
  const KitFrame& f = image.frames[frame];
  if (image.Indexed()) {
    const std::size_t index = f.pixels[i];
    const bool known = index < static_cast<std::size_t>(image.PaletteSize());
    // Palette triples are red, green, blue, so they are reversed here. An index past the palette
    // gives black.
    for (int c = 0; c < 3; ++c) bgra[c] = known ? image.palette[index * 3 + 2 - c] : 0;
    bgra[3] = static_cast<int>(index) == image.transparentIndex ? 0 : 255;
  } else {
    std::memcpy(bgra, &f.pixels[i * 3], 3);
    bgra[3] = 255;
  }
  // A per-pixel alpha overrides the transparent index and the default of 255.
  if (!f.alpha.empty()) bgra[3] = f.alpha[i];
}

void DropOpaqueAlpha(KitImage& image) {
  for (const KitFrame& frame : image.frames) {
    // Stops at the first pixel that is not opaque. Frames without alpha count as opaque.
    if (std::any_of(frame.alpha.begin(), frame.alpha.end(), [](std::uint8_t a) { return a != 255; })) return;
  }
  for (KitFrame& frame : image.frames) frame.alpha.clear();
  image.alphaValid = false;
}

namespace {

FormatDecoder metafileDecoder = nullptr;

bool Dispatch(const std::uint8_t* data, std::size_t size, int format, KitImage& out) {
  switch (format) {
    case kFormatBmp:
      return DecodeBmp(data, size, out);
    case kFormatGif:
      return DecodeGif(data, size, out);
    case kFormatJpg:
      return DecodeJpeg(data, size, out);
    case kFormatPng:
      return DecodePng(data, size, out);
    case kFormatIco:
      return DecodeIco(data, size, out);
    case kFormatTif:
      return DecodeTiff(data, size, out);
    case kFormatTga:
      return DecodeTga(data, size, out);
    case kFormatPcx:
      return DecodePcx(data, size, out);
    case kFormatWbmp:
      return DecodeWbmp(data, size, out);
    case kFormatWmf:
      // Metafiles fail until a decoder has been installed.
      return metafileDecoder != nullptr && metafileDecoder(data, size, out);
    case kFormatJp2:
      return DecodeJp2(data, size, out);
    case kFormatMng:
      return DecodeMng(data, size, out);
    default:
      return false;
  }
}

}  // namespace

void SetMetafileDecoder(FormatDecoder decoder) { metafileDecoder = decoder; }

bool DecodeImage(const std::uint8_t* data, std::size_t size, int format, KitImage& out) {
  // Resetting first means that every failure leaves `out` empty.
  out = KitImage();
  if (data == nullptr || size == 0) return false;
  if (!Dispatch(data, size, format, out) || out.frames.empty()) {
    out = KitImage();
    return false;
  }
  return true;
}

}  // namespace imagekit
