// The kit's pictures in the engine's image records: layout, color key and frames.
#include "engine/resources/image_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engine/resources/resource_test_support.h"

namespace {

using namespace engine;

// Each record starts with a magenta key and IMG_KEYED already set, so the tests show whether
// decoding keeps, clears or replaces them.
ImageRecord Fresh() {
  ImageRecord image;
  image.colorKey = 0xFF00FF;
  image.flags = IMG_KEYED;
  return image;
}

// Decodes in the constructor and frees in the destructor, so the pixels are released even when an
// ASSERT leaves the test early.
struct Decoded {
  ImageRecord image = Fresh();
  bool ok = false;
  Decoded(const std::vector<std::uint8_t>& bytes, const std::string& extension) {
    ok = DecodeImageMemory(bytes.data(), bytes.size(), extension, image);
  }
  ~Decoded() { FreeImageRecord(&image); }
};

// Reads the whole fixture file as binary; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(MJ_KIT_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Extensions match exactly and by case: ".BMP" and ".jpeg" give 0, and so does ".pps", which the
// kit does not decode, so a decode under it fails and leaves pixels null.
TEST(ImageLoader, ExtensionsChooseTheKitFormats) {
  EXPECT_EQ(ImageFormatForExtension(".bmp"), 1);
  EXPECT_EQ(ImageFormatForExtension(".wbmp"), 9);
  EXPECT_EQ(ImageFormatForExtension(".mng"), 17);
  EXPECT_EQ(ImageFormatForExtension(".pps"), 0);
  EXPECT_EQ(ImageFormatForExtension(".BMP"), 0);
  EXPECT_EQ(ImageFormatForExtension(".jpeg"), 0);
  const Decoded d(restest::Bmp24(1, 1, {1}), ".pps");
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(d.image.pixels, nullptr);
}

TEST(ImageLoader, TrueColorMagentaBecomesTransparent) {
  // Given top row first, these are the pixels 0xFF00FF and 0x102030 on the top row and 0x405060
  // and 0xFF00FE below.
  const Decoded d(restest::Bmp24(2, 2, {0xFF00FF, 0x102030, 0x405060, 0xFF00FE}), ".bmp");
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.image.width, 2);
  EXPECT_EQ(d.image.frameHeight, 2);
  EXPECT_EQ(d.image.frameCount, 1);
  EXPECT_EQ(d.image.flags, IMG_KEYED);
  EXPECT_EQ(d.image.colorKey, 0xFF00FFu);
  ASSERT_EQ(d.image.dataSize, 16u);
  // Four bytes per pixel in B, G, R, A order, 2 x 2 x 4 = 16: 0x102030 becomes 0x30, 0x20, 0x10,
  // 255, and only the exact 0xFF00FF pixel gets alpha 0, keeping its colour bytes, while 0xFF00FE
  // stays opaque.
  const std::vector<std::uint8_t> want = {0xFF, 0,    0xFF, 0,   0x30, 0x20, 0x10, 255,
                                          0x60, 0x50, 0x40, 255, 0xFE, 0,    0xFF, 255};
  EXPECT_EQ(std::vector<std::uint8_t>(d.image.pixels, d.image.pixels + 16), want);
}

// One opaque pixel and no magenta, so the IMG_KEYED set by Fresh is removed and no flag remains.
TEST(ImageLoader, NoKeyedPixelClearsTheKeyFlag) {
  const Decoded d(restest::Bmp24(1, 1, {0x123456}), ".bmp");
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.image.flags, 0u);
}

TEST(ImageLoader, IndexedKeyIsTheExactMagentaEntryElseNoIndex) {
  {
    // Entry 1 is exact magenta, so the key becomes palette index 1, and the pixels stay one index
    // byte each, 0, 1, 2, 1.
    const Decoded d(restest::Bmp8({0x000000, 0xFF00FF, 0xFFFFFF}, {0, 1, 2, 1}), ".bmp");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.flags, IMG_KEYED | IMG_INLINE_PALETTE);
    EXPECT_EQ(d.image.colorKey, 1u);
    EXPECT_EQ(d.image.paletteCount, 3);
    EXPECT_EQ(d.image.palette[3], 0xFF);
    EXPECT_EQ(d.image.palette[4], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(d.image.pixels, d.image.pixels + 4), (std::vector<std::uint8_t>{0, 1, 2, 1}));
  }
  // 0xFE00FF is near magenta but not equal, so no index becomes the key, IMG_KEYED is cleared and
  // the key field holds 0xFF00FE.
  const Decoded d(restest::Bmp8({0x000000, 0xFE00FF}, {0, 1}), ".bmp");
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.image.colorKey, 0xFF00FEu);
  EXPECT_EQ(d.image.flags, IMG_INLINE_PALETTE);
}

// The masked test requires all three flags but lets other bits vary, and a clear pixel holds the
// key index.
TEST(ImageLoader, GifKeepsItsTransparentIndexAndFrameDurations) {
  {
    const Decoded d(Fixture("gif-clear.gif"), ".gif");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.flags & (IMG_KEYED | IMG_INLINE_PALETTE | IMG_DURATIONS),
              IMG_KEYED | IMG_INLINE_PALETTE | IMG_DURATIONS);
    EXPECT_EQ(d.image.pixels[0], d.image.colorKey);  // the clear corner
    EXPECT_EQ(d.image.durations, nullptr);           // one frame: no table
  }
  const Decoded d(Fixture("gif-anim.gif"), ".gif");
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.image.frameCount, 3);
  // Three frames of 23 x 17 pixels at one index byte each: 3 x 391 = 1173 bytes.
  EXPECT_EQ(d.image.dataSize, 3u * 23 * 17);
  ASSERT_NE(d.image.durations, nullptr);
  EXPECT_EQ(d.image.durations[0], 100u);
  EXPECT_EQ(d.image.durations[1], 200u);
  EXPECT_EQ(d.image.durations[2], 200u);
}

// The PNG keeps four bytes per pixel, 23 x 17 x 4 = 1564, and the ICO keeps two, an index and an
// alpha, 23 x 17 x 2 = 782.
TEST(ImageLoader, AlphaPicturesKeepTheirAlpha) {
  const Decoded png(Fixture("png-rgba.png"), ".png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.image.flags, IMG_KEYED | IMG_ALPHA);
  EXPECT_EQ(png.image.dataSize, 23u * 17 * 4);
  const Decoded ico(Fixture("ico-clear.ico"), ".ico");
  ASSERT_TRUE(ico.ok);
  EXPECT_EQ(ico.image.flags, IMG_KEYED | IMG_ALPHA | IMG_INLINE_PALETTE);
  EXPECT_EQ(ico.image.dataSize, 23u * 17 * 2);
  EXPECT_EQ(ico.image.pixels[1], 0);  // index, then alpha: the clear corner
}

}  // namespace
