// Absurd headers in the kit's own decoders: each row damages one field of a good file, and
// the decoder must refuse it.
#include <gtest/gtest.h>

#include "platform/imagekit/image_kit.h"
#include "tests/platform/imagekit/kit_support.h"

namespace {

using namespace imagekit;

// One damage row: the fixture to read, the format id given to DecodeImage, the byte offset where
// the damage starts, the bytes written over the file from there, and a label printed when the
// damaged file is accepted.
struct Damage {
  const char* file;
  int format;
  std::size_t at;
  std::vector<std::uint8_t> bytes;
  const char* what;
};

// Several rows share a fixture and even an offset, but each iteration reads a fresh copy, so every
// row damages exactly one field of an intact file.
const Damage kDamages[] = {
    {"bmp-24.bmp", kFormatBmp, 0, {'X'}, "signature"},
    {"bmp-24.bmp", kFormatBmp, 10, {0xFF, 0xFF, 0, 0}, "pixel offset past the end"},
    {"bmp-24.bmp", kFormatBmp, 14, {0x20, 0, 0, 0}, "header size 32"},
    {"bmp-24.bmp", kFormatBmp, 18, {0, 0, 0, 0}, "width 0"},
    {"bmp-24.bmp", kFormatBmp, 18, {0xFF, 0xFF, 0xFF, 0x7F}, "width absurd"},
    {"bmp-24.bmp", kFormatBmp, 22, {0, 0, 0, 0x80}, "height most negative"},
    {"bmp-24.bmp", kFormatBmp, 22, {0x40, 0, 0, 0}, "rows past the end"},
    {"bmp-24.bmp", kFormatBmp, 28, {7, 0}, "7 bits a pixel"},
    {"bmp-24.bmp", kFormatBmp, 30, {1, 0, 0, 0}, "RLE8 with 24 bits"},
    {"bmp-24.bmp", kFormatBmp, 30, {9, 0, 0, 0}, "unknown compression"},
    {"bmp-8.bmp", kFormatBmp, 46, {0x2C, 1, 0, 0}, "300 palette entries"},
    {"ico-clear.ico", kFormatIco, 2, {3, 0}, "type 3"},
    {"ico-clear.ico", kFormatIco, 4, {0, 0}, "no entries"},
    {"ico-clear.ico", kFormatIco, 14, {0xFF, 0xFF, 0, 0}, "entry longer than the file"},
    {"ico-clear.ico", kFormatIco, 18, {0xFF, 0xFF, 0, 0}, "entry past the end"},
    {"tga-24.tga", kFormatTga, 2, {4}, "image type 4"},
    {"tga-24.tga", kFormatTga, 12, {0, 0}, "width 0"},
    {"tga-24.tga", kFormatTga, 14, {0xFF, 0x7F}, "height past the data"},
    {"tga-24.tga", kFormatTga, 16, {12}, "12 bits a pixel"},
    {"tga-pal.tga", kFormatTga, 3, {0xFF, 0}, "map starts past 256"},
    {"tga-pal.tga", kFormatTga, 7, {8}, "8-bit map entries"},
    {"tga-rle.tga", kFormatTga, 12, {0xFF, 0x3F, 0xFF, 0x3F}, "run data cannot fill the size"},
    {"pcx-pal.pcx", kFormatPcx, 0, {11}, "maker byte"},
    {"pcx-pal.pcx", kFormatPcx, 3, {4}, "4 bits in one plane"},
    {"pcx-pal.pcx", kFormatPcx, 8, {0xFF, 0x7F}, "right edge absurd"},
    {"pcx-pal.pcx", kFormatPcx, 65, {2}, "two 8-bit planes"},
    {"pcx-pal.pcx", kFormatPcx, 66, {1, 0}, "line shorter than the width"},
    {"wbmp-mono.wbmp", kFormatWbmp, 0, {1}, "type 1"},
    {"wbmp-mono.wbmp", kFormatWbmp, 1, {0x80}, "extension headers"},
    {"wbmp-mono.wbmp", kFormatWbmp, 2, {0x81, 0x81, 0x81, 0x81}, "width of five bytes"},
    {"wbmp-mono.wbmp", kFormatWbmp, 3, {0x7F}, "rows past the end"},
};

TEST(KitRefusals, DamagedHeadersAreRefused) {
  for (const Damage& d : kDamages) {
    std::vector<std::uint8_t> file = kittest::ReadFixture(d.file);
    // The file must reach past the damaged range so the overwrite stays inside the vector; a short
    // or missing fixture stops the whole test here.
    ASSERT_GT(file.size(), d.at + d.bytes.size()) << d.file;
    KitImage image;
    // Decoding the intact file first shows the fixture and format are good, so a later refusal
    // comes from the damage alone.
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), d.format, image)) << d.file;
    std::copy(d.bytes.begin(), d.bytes.end(), file.begin() + d.at);
    EXPECT_FALSE(DecodeImage(file.data(), file.size(), d.format, image)) << d.file << ": " << d.what;
    // The same image object received the good decode just before, so this check means a refused
    // decode leaves no frames behind, earlier ones included.
    EXPECT_TRUE(image.frames.empty());
  }
}

TEST(KitRefusals, PcxWithoutItsPaletteMarkerIsRefused) {
  std::vector<std::uint8_t> file = kittest::ReadFixture("pcx-pal.pcx");
  // Zeroes the byte 769 from the end, the marker the test's name refers to; with it gone the
  // decoder must refuse the file.
  file[file.size() - 769] = 0;
  KitImage image;
  EXPECT_FALSE(DecodeImage(file.data(), file.size(), kFormatPcx, image));
}

}  // namespace
