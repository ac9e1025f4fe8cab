/*
 * Turns encoded image bytes into an ImageRecord: the extension picks a format, imagekit decodes
 * it, and Fill copies size, palette, frames and frame durations into newly allocated arrays. GIF
 * and PNG take the transparent index or color the decoder reports; other formats key against the
 * record's existing colorKey. IMG_KEYED stays set only when the image has alpha or at least one
 * pixel matched the key.
 */
#include "engine/resources/image_loader.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_util.h"
#include "engine/gfx/palette.h"
#include "platform/imagekit/image_kit.h"

namespace engine {
namespace {

using imagekit::KitImage;

constexpr std::uint32_t kNoColor = 0xFF00FF;
constexpr int kDefaultDurationMs = 100;

// Red in the low byte: (0xFF, 0, 0x80) packs to 0x8000FF.
std::uint32_t WindowsColor(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red | (green << 8) | (blue << 16));
}

// Indexed: copies the palette and settles the transparent index and the color key.
int SetUpIndexed(const KitImage& kit, bool keyedFormat, ImageRecord& image) {
  // The palette buffer is always 768 zeroed bytes, whatever size the decoder's palette has.
  image.flags |= IMG_INLINE_PALETTE;
  image.ownedPalette = new std::uint8_t[256 * 3]();
  std::memcpy(image.ownedPalette, kit.palette.data(), kit.palette.size());
  image.palette = image.ownedPalette;
  image.paletteCount = static_cast<std::uint16_t>(kit.PaletteSize());
  // GIF and PNG store the decoder's transparent index as the key, an index rather than a color.
  if (keyedFormat) {
    image.colorKey = static_cast<std::uint32_t>(kit.transparentIndex);
    return kit.transparentIndex;
  }
  const std::uint32_t key = image.colorKey;
  const int red = key & 0xFF, green = (key >> 8) & 0xFF, blue = (key >> 16) & 0xFF;
  // Otherwise the nearest palette entry to the key color is looked up; entries are red, green,
  // blue.
  const int nearest = NearestColour(image.ownedPalette, kit.PaletteSize(), red, green, blue);
  const std::uint8_t* entry = image.ownedPalette + nearest * 3;
  if (entry[0] == red && entry[1] == green && entry[2] == blue) {
    image.colorKey = static_cast<std::uint32_t>(nearest);
    return nearest;
  }
  // With no exact match the key's lowest bit is cleared and the decoder's transparent index
  // decides which pixels count as keyed.
  image.colorKey = key & ~1u;
  return kit.transparentIndex;
}

// Copies one frame; returns the number of pixels that the key makes transparent.
std::size_t CopyFrame(const KitImage& kit, const imagekit::KitFrame& frame, bool alpha, int clearIndex,
                      bool hasClearColor, std::uint32_t clearColor, std::uint8_t* out) {
  std::size_t keyed = 0;
  const std::size_t count = static_cast<std::size_t>(kit.width) * kit.height;
  for (std::size_t i = 0; i < count; ++i) {
    // Frames without alpha data count as fully opaque.
    const std::uint8_t a = frame.alpha.empty() ? 255 : frame.alpha[i];
    if (kit.Indexed()) {
      *out++ = frame.pixels[i];
      // Indexed pixels are one index byte plus an alpha byte when alpha is valid; with a clear
      // index of -1 no byte can match.
      if (alpha)
        *out++ = a;
      else if (frame.pixels[i] == clearIndex)
        ++keyed;
      continue;
    }
    // Source bytes are blue, green, red: bytes 0xFF, 0x00, 0xFF compare as color 0xFF00FF.
    const std::uint8_t* p = &frame.pixels[i * 3];
    *out++ = p[0], *out++ = p[1], *out++ = p[2];
    if (alpha) {
      *out++ = a;
    } else if (hasClearColor && WindowsColor(p[2], p[1], p[0]) == clearColor) {
      *out++ = 0;
      ++keyed;
    } else {
      *out++ = 255;
    }
  }
  return keyed;
}

void Fill(const KitImage& kit, int format, ImageRecord& image) {
  // Only GIF and PNG use the decoder's transparency.
  const bool keyedFormat = format == imagekit::kFormatGif || format == imagekit::kFormatPng;
  image.flags |= IMG_KEYED;
  if (kit.alphaValid) image.flags |= IMG_ALPHA;
  image.width = static_cast<std::uint16_t>(kit.width);
  image.frameHeight = static_cast<std::uint16_t>(kit.height);
  const std::size_t frames = kit.frames.size();
  image.frameCount = static_cast<std::uint16_t>(frames);
  if (kit.frameCount != 0) image.flags |= IMG_DURATIONS;
  int clearIndex = -1;
  bool hasClearColor = false;
  std::uint32_t clearColor = 0;
  if (kit.Indexed()) {
    clearIndex = SetUpIndexed(kit, keyedFormat, image);
  } else if (keyedFormat) {
    hasClearColor = kit.hasTransparentColor;
    if (hasClearColor) image.colorKey = clearColor = kit.transparentColor;
  } else {
    // Other formats always compare pixels with colorKey as the record held it before the call.
    hasClearColor = true;
    clearColor = image.colorKey;
  }
  const std::size_t framePixels = static_cast<std::size_t>(kit.width) * kit.height;
  // Per-frame size follows the flags set above, so those flags must be final before this line.
  const std::size_t frameBytes = framePixels * ImageBytesPerPixel(image.flags);
  image.dataSize = static_cast<std::uint32_t>(frameBytes * frames);
  image.pixels = new std::uint8_t[image.dataSize];
  // Durations exist only for two or more frames; the first keeps 100 ms, later ones take delay
  // times ten, so delay 5 gives 50.
  if (frames >= 2) {
    image.durations = new std::uint32_t[frames];
    std::fill_n(image.durations, frames, kDefaultDurationMs);
  }
  std::size_t keyed = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    if (f >= 1) image.durations[f] = static_cast<std::uint32_t>(kit.frames[f].delay * 10);
    keyed += CopyFrame(kit, kit.frames[f], kit.alphaValid, clearIndex, hasClearColor, clearColor,
                       image.pixels + f * frameBytes);
  }
  // Without alpha and with no matched pixel, the image is drawn unkeyed.
  if (!kit.alphaValid && keyed == 0) image.flags &= ~IMG_KEYED;
}

}  // namespace

int ImageFormatForExtension(const std::string& extension) {
  static const std::pair<const char*, int> kFormats[] = {
      {".bmp", imagekit::kFormatBmp}, {".gif", imagekit::kFormatGif}, {".jpg", imagekit::kFormatJpg},
      {".png", imagekit::kFormatPng}, {".ico", imagekit::kFormatIco}, {".tif", imagekit::kFormatTif},
      {".tga", imagekit::kFormatTga}, {".pcx", imagekit::kFormatPcx}, {".wbmp", imagekit::kFormatWbmp},
      {".wmf", imagekit::kFormatWmf}, {".mng", imagekit::kFormatMng}};
  // Exact, case-sensitive match; any other extension gives 0.
  for (const auto& row : kFormats)
    if (extension == row.first) return row.second;
  return 0;
}

bool DecodeImageMemory(const std::uint8_t* bytes, std::size_t length, const std::string& extension,
                       ImageRecord& image) {
  const int format = ImageFormatForExtension(extension);
  KitImage kit;
  // Format 0 fails before decoding, and on any failure the record is left untouched.
  if (format == 0 || !imagekit::DecodeImage(bytes, length, format, kit)) return false;
  Fill(kit, format, image);
  return true;
}

bool DecodeImageFile(std::string path, const std::string& extension, ImageRecord& image, GameLog& log) {
  FileBytes file;
  // An unreadable file returns false before decoding.
  if (!ReadWholeFile(path, file, log)) return false;
  return DecodeImageMemory(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.length, extension, image);
}

}  // namespace engine
