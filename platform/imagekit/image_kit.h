// The image kit: decodes pictures from memory into one plain record, frames and palette
// included. The engine copies that record into its own image records.
// Decoders check every size against the buffer and refuse what does not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagekit {

// Format codes (the engine chooses them by file extension).
enum Format : int {
  kFormatBmp = 1,
  kFormatGif = 2,
  kFormatJpg = 3,
  kFormatPng = 4,
  kFormatIco = 5,
  kFormatTif = 6,
  kFormatTga = 7,
  kFormatPcx = 8,
  kFormatWbmp = 9,
  kFormatWmf = 10,
  kFormatJp2 = 11,  // JPEG-2000, codestream or JP2 file
  kFormatMng = 17,
};

// Pictures larger than this (all frames together) are refused rather than allocated.
constexpr std::uint64_t kMaxPixels = 64u << 20;
constexpr int kMaxSide = 16384;

// One frame, rows top first. Indexed images: one index a pixel; true color: blue,
// green, red. `alpha` holds one byte a pixel when the image's alpha is valid.
struct KitFrame {
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> alpha;
  int delay = 0;  // hundredths of a second
};

struct KitImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> palette;   // red, green, blue triples; empty for true color
  int transparentIndex = -1;           // indexed images, -1 none
  bool hasTransparentColor = false;    // true-color images
  std::uint32_t transparentColor = 0;  // Windows color value: red in the low byte
  bool alphaValid = false;
  int frameCount = 0;            // frames the format reported (0 for single-picture formats)
  std::vector<KitFrame> frames;  // at least one after a successful decode

  int PaletteSize() const { return static_cast<int>(palette.size() / 3); }
  bool Indexed() const { return !palette.empty(); }
};

// Metafiles need the platform's drawing: the Windows part installs the decoder
// (InstallGdiMetafiles, image_kit_win.h); without one they are refused.
using FormatDecoder = bool (*)(const std::uint8_t* data, std::size_t size, KitImage& out);
void SetMetafileDecoder(FormatDecoder decoder);

// Decodes `size` bytes as `format`. Returns false (leaving `out` empty) for formats the
// build lacks and for data that does not decode.
bool DecodeImage(const std::uint8_t* data, std::size_t size, int format, KitImage& out);

}  // namespace imagekit
