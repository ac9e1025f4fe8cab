// The kit against ImageMagick: files that ImageMagick wrote, decoded by the kit, must give
// the pixels that ImageMagick's own decoding gives (color under full transparency aside).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/imagekit/image_kit.h"
#include "tests/platform/imagekit/kit_support.h"

namespace {

using namespace imagekit;

// One fixture: its file name, the format code passed to DecodeImage, whether the decoded picture
// must be palette-based, and how many frames it must have.
struct KitCase {
  const char* file;
  int format;
  bool indexed;
  int frames;
};

// Each fixture is checked for a 23 x 17 picture. Its reference pixels come from the same name with
// ".rgba" appended.
const KitCase kCases[] = {
    {"png-rgb.png", kFormatPng, false, 1},        {"png-rgba.png", kFormatPng, false, 1},
    {"png-pal.png", kFormatPng, true, 1},         {"png-pal-clear.png", kFormatPng, true, 1},
    {"png-grey.png", kFormatPng, true, 1},        {"png-rgb16.png", kFormatPng, false, 1},
    {"png-interlaced.png", kFormatPng, false, 1}, {"jpg-rgb.jpg", kFormatJpg, false, 1},
    {"jpg-grey.jpg", kFormatJpg, true, 1},        {"jpg-cmyk.jpg", kFormatJpg, false, 1},
    {"tif-pages.tif", kFormatTif, false, 3},      {"mng-anim.mng", kFormatMng, false, 3},
    {"mng-parts.mng", kFormatMng, false, 3},      {"tif-rgb.tif", kFormatTif, false, 1},
    {"tif-rgba.tif", kFormatTif, false, 1},       {"tif-pal.tif", kFormatTif, true, 1},
    {"tif-grey.tif", kFormatTif, false, 1},       {"gif-one.gif", kFormatGif, true, 1},
    {"gif-clear.gif", kFormatGif, true, 1},       {"gif-anim.gif", kFormatGif, true, 3},
    {"gif-parts.gif", kFormatGif, true, 3},       {"bmp-24.bmp", kFormatBmp, false, 1},
    {"bmp-8.bmp", kFormatBmp, true, 1},           {"bmp-4.bmp", kFormatBmp, true, 1},
    {"bmp-1.bmp", kFormatBmp, true, 1},           {"bmp-rle8.bmp", kFormatBmp, true, 1},
    {"bmp-32.bmp", kFormatBmp, false, 1},         {"bmp-565.bmp", kFormatBmp, false, 1},
    {"ico-alpha.ico", kFormatIco, false, 1},      {"ico-clear.ico", kFormatIco, true, 1},
    {"tga-24.tga", kFormatTga, false, 1},         {"tga-rle.tga", kFormatTga, false, 1},
    {"tga-32.tga", kFormatTga, false, 1},         {"tga-pal.tga", kFormatTga, true, 1},
    {"tga-grey.tga", kFormatTga, true, 1},        {"pcx-24.pcx", kFormatPcx, false, 1},
    {"pcx-pal.pcx", kFormatPcx, true, 1},         {"pcx-mono.pcx", kFormatPcx, false, 1},
    {"wbmp-mono.wbmp", kFormatWbmp, true, 1},     {"jp2-rgb.jp2", kFormatJp2, false, 1},
    {"j2k-rgba.j2k", kFormatJp2, false, 1},       {"jp2-grey.jp2", kFormatJp2, false, 1},
};

class KitMatchesImageMagick : public ::testing::TestWithParam<KitCase> {};

// Decodes the fixture, checks size, palette use and frame count, then compares ToRgba's output
// with the reference one pixel of 4 bytes at a time across all stacked frames.
TEST_P(KitMatchesImageMagick, PixelForPixel) {
  const KitCase& c = GetParam();
  const std::vector<std::uint8_t> file = kittest::ReadFixture(c.file);
  const std::vector<std::uint8_t> expected = kittest::ReadReference(std::string(c.file) + ".rgba");
  ASSERT_FALSE(file.empty());
  KitImage image;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), c.format, image));
  EXPECT_EQ(image.width, 23);
  EXPECT_EQ(image.height, 17);
  EXPECT_EQ(image.Indexed(), c.indexed);
  // Stops here on a wrong frame count, because the byte-size comparison below would only repeat
  // the failure.
  ASSERT_EQ(static_cast<int>(image.frames.size()), c.frames);
  const std::vector<std::uint8_t> actual = kittest::ToRgba(image);
  ASSERT_EQ(actual.size(), expected.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < actual.size(); i += 4) {
    // A pixel is passed over only when both sides have alpha 0. One that is clear on one side only
    // still has to match.
    const bool clear = expected[i + 3] == 0 && actual[i + 3] == 0;
    // Every mismatch is counted, but only the first three are reported; with 5 bad pixels there
    // are 3 messages, and the final check shows 5.
    if (!clear && std::memcmp(&actual[i], &expected[i], 4) != 0 && mismatches++ < 3) {
      ADD_FAILURE() << c.file << " pixel " << i / 4 << ": got " << int(actual[i]) << "," << int(actual[i + 1]) << ","
                    << int(actual[i + 2]) << "," << int(actual[i + 3]) << " want " << int(expected[i]) << ","
                    << int(expected[i + 1]) << "," << int(expected[i + 2]) << "," << int(expected[i + 3]);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Test names may hold only letters, digits and underscores, so "png-rgb.png" becomes
// "png_rgb_png".
INSTANTIATE_TEST_SUITE_P(Files, KitMatchesImageMagick, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KitCase>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (ch == '-' || ch == '.') ch = '_';
                           return name;
                         });

// frameCount and each frame's delay are checked for two animated fixtures. The same image object
// is reused, so the second decode has to replace the first one's frames.
TEST(ImageKit, AnimationKeepsDelaysAndFrameCount) {
  const std::vector<std::uint8_t> file = kittest::ReadFixture("gif-anim.gif");
  KitImage image;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), kFormatGif, image));
  EXPECT_EQ(image.frameCount, 3);
  for (const KitFrame& frame : image.frames) EXPECT_EQ(frame.delay, 20);
  const std::vector<std::uint8_t> mng = kittest::ReadFixture("mng-parts.mng");
  ASSERT_TRUE(DecodeImage(mng.data(), mng.size(), kFormatMng, image));
  EXPECT_EQ(image.frameCount, 3);
  for (const KitFrame& frame : image.frames) EXPECT_EQ(frame.delay, 7);
}

// A paletted PNG with a clear colour reports a transparent index and no alpha. RGBA sets
// alphaValid, and plain RGB does not.
TEST(ImageKit, TransparencyIsReportedAsTheFormatStoresIt) {
  KitImage image;
  std::vector<std::uint8_t> file = kittest::ReadFixture("png-pal-clear.png");
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), kFormatPng, image));
  EXPECT_GE(image.transparentIndex, 0);
  EXPECT_FALSE(image.alphaValid);
  file = kittest::ReadFixture("png-rgba.png");
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), kFormatPng, image));
  EXPECT_TRUE(image.alphaValid);
  file = kittest::ReadFixture("png-rgb.png");
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), kFormatPng, image));
  EXPECT_FALSE(image.alphaValid);
}

// PNG bytes under every other known format code and two unknown codes (0 and 99) must be refused
// with no frames left. Null data with a nonzero size must be refused as well.
TEST(ImageKit, WrongFormatAndUnknownCodesAreRefused) {
  const std::vector<std::uint8_t> file = kittest::ReadFixture("png-rgb.png");
  KitImage image;
  for (int format : std::initializer_list<int>{kFormatBmp, kFormatGif, kFormatJpg, kFormatIco, kFormatTif, kFormatTga,
                                               kFormatPcx, kFormatWmf, kFormatJp2, kFormatMng, 0, 99}) {
    EXPECT_FALSE(DecodeImage(file.data(), file.size(), format, image)) << format;
    EXPECT_TRUE(image.frames.empty());
  }
  EXPECT_FALSE(DecodeImage(nullptr, 10, kFormatPng, image));
}

// Every fixture cut short at several points decodes to nothing or to a whole picture,
// never past its buffer (the sanitizers watch the reads).
TEST(ImageKit, TruncatedFilesAreRefusedOrDecodedWithinBounds) {
  // Each fixture is cut at bytes 1, 8, 18, 40, half its size and one short of its end.
  for (const KitCase& c : kCases) {
    const std::vector<std::uint8_t> file = kittest::ReadFixture(c.file);
    for (std::size_t cut :
         {std::size_t{1}, std::size_t{8}, std::size_t{18}, std::size_t{40}, file.size() / 2, file.size() - 1}) {
      // Cuts at or past the end are skipped: a 30-byte file is tried at 1, 8, 18, 15 and 29, and
      // 40 is left out.
      if (cut >= file.size()) continue;
      std::vector<std::uint8_t> part(file.begin(), file.begin() + cut);
      KitImage image;
      if (DecodeImage(part.data(), part.size(), c.format, image)) {
        EXPECT_FALSE(image.frames.empty());
        // An accepted cut must still hold a full first frame: width x height bytes if indexed,
        // three times that otherwise.
        EXPECT_EQ(image.frames[0].pixels.size(),
                  static_cast<std::size_t>(image.width) * image.height * (image.Indexed() ? 1 : 3));
      }
    }
  }
}

}  // namespace
