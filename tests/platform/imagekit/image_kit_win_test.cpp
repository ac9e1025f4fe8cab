// Metafiles played through GDI: a metafile drawn here, with its placeable header, decodes
// to the picture GDI draws, and broken headers are refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/image_loader.h"
#include "platform/imagekit/image_kit.h"
#include "platform/imagekit/image_kit_win.h"

namespace {

void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

// A bare metafile of 100 x 50 units: red left half, white right half (the background).
std::vector<std::uint8_t> BareTwoHalves() {
  HDC dc = CreateMetaFileA(nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 100, 50, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT left = {0, 0, 50, 50};
  FillRect(dc, &left, red);
  HMETAFILE metafile = CloseMetaFile(dc);
  DeleteObject(red);
  const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
  std::vector<std::uint8_t> bits(size);
  GetMetaFileBitsEx(metafile, size, bits.data());
  DeleteMetaFile(metafile);
  return bits;
}

// The same with the placeable header: 100 x 50 units at 96 units an inch.
std::vector<std::uint8_t> TwoHalves() {
  const std::vector<std::uint8_t> bits = BareTwoHalves();
  std::vector<std::uint8_t> file;
  Put16(file, 0xCDD7), Put16(file, 0x9AC6), Put16(file, 0);
  Put16(file, 0), Put16(file, 0), Put16(file, 100), Put16(file, 50), Put16(file, 96);
  Put16(file, 0), Put16(file, 0);
  unsigned sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= file[i * 2] | (file[i * 2 + 1] << 8);
  Put16(file, sum);
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

void ExpectTwoHalves(const std::vector<std::uint8_t>& file) {
  imagekit::KitImage image;
  ASSERT_TRUE(imagekit::DecodeImage(file.data(), file.size(), imagekit::kFormatWmf, image));
  ASSERT_EQ(image.width, 100);
  ASSERT_EQ(image.height, 50);
  EXPECT_FALSE(image.Indexed());
  const std::uint8_t* left = &image.frames[0].pixels[(10 * 100 + 10) * 3];
  const std::uint8_t* right = &image.frames[0].pixels[(40 * 100 + 90) * 3];
  EXPECT_EQ(left[0], 0);    // blue
  EXPECT_EQ(left[2], 255);  // red
  EXPECT_EQ(right[0], 255);
  EXPECT_EQ(right[1], 255);
  EXPECT_EQ(right[2], 255);
}

TEST(ImageKitWin, BareMetafileTakesItsWindowExtent) {
  imagekit::InstallGdiMetafiles();
  ExpectTwoHalves(BareTwoHalves());
  // Without a window extent the size is unknown: refused.
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, 10, 10);
  HMETAFILE metafile = CloseMetaFile(dc);
  std::vector<std::uint8_t> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
  GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
  DeleteMetaFile(metafile);
  imagekit::KitImage image;
  EXPECT_FALSE(imagekit::DecodeImage(bits.data(), bits.size(), imagekit::kFormatWmf, image));
  // A record claiming more words than the file holds is refused.
  std::vector<std::uint8_t> cut = BareTwoHalves();
  cut[18] = 0xFF, cut[19] = 0xFF;
  EXPECT_FALSE(imagekit::DecodeImage(cut.data(), cut.size(), imagekit::kFormatWmf, image));
}

TEST(ImageKitWin, MetafileIsPlayedThroughGdi) {
  imagekit::InstallGdiMetafiles();
  const std::vector<std::uint8_t> file = TwoHalves();
  ExpectTwoHalves(file);

  engine::ImageRecord record;
  record.colorKey = 0xFF00FF;
  record.flags = engine::IMG_KEYED;
  ASSERT_TRUE(engine::DecodeImageMemory(file.data(), file.size(), ".wmf", record));
  EXPECT_EQ(record.width, 100);
  EXPECT_EQ(record.flags, 0u);  // no magenta: nothing keyed
  engine::FreeImageRecord(&record);
}

TEST(ImageKitWin, BrokenMetafileHeadersAreRefused) {
  imagekit::InstallGdiMetafiles();
  const std::vector<std::uint8_t> good = TwoHalves();
  struct Damage {
    std::size_t at;
    std::uint8_t value;
  };
  const Damage damages[] = {{0, 0}, {14, 0}, {6, 0xFF}, {24, 5}, {28, 0xFF}, {31, 0x7F}};
  for (const Damage& d : damages) {
    std::vector<std::uint8_t> file = good;
    file[d.at] = d.value;
    if (d.at == 14) file[15] = 0;  // units an inch 0
    imagekit::KitImage image;
    EXPECT_FALSE(imagekit::DecodeImage(file.data(), file.size(), imagekit::kFormatWmf, image)) << d.at;
  }
  for (std::size_t cut : {std::size_t{10}, std::size_t{22}, std::size_t{30}, good.size() - 2}) {
    imagekit::KitImage image;
    EXPECT_FALSE(imagekit::DecodeImage(good.data(), cut, imagekit::kFormatWmf, image)) << cut;
  }
}

}  // namespace
