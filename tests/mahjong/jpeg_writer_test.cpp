// Screenshot pixels and files: the two converters, the JPEG file read back through the image
// kit (size, orientation, colors), the path, and the failures that write nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/jpeg_writer.h"
#include "tests/mahjong/jpeg_file_reader.h"

namespace {

// Tests the path from screen pixels to a file. The 16-bit and 32-bit converters turn bitmap rows
// into red, green and blue bytes. WriteRgbJpeg writes those bytes as a JPEG, and ReadJpegFile
// decodes it back to check its size, orientation and colours. On failure the writer returns 0,
// leaves no file and sends at most one text to the box callback. Scratch puts every file under
// TEST_TMPDIR when that is set, and under /tmp otherwise.
std::string Scratch(const std::string& name) {
  const char* dir = std::getenv("TEST_TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

bool Exists(const std::string& path) {
  std::ifstream in(path);
  return in.good();
}

TEST(ScreenshotPixels, SixteenBitWordsBecomeBytesThroughTheTable) {
  // Each word holds three five-bit fields with red highest. The table maps field values 1, 2 and 3
  // to 16, 24 and 32, 31 to 255 and 30 to 248, so it is not a plain shift.
  const std::uint16_t words[] = {0x7FFF, (1 << 10) | (2 << 5) | 3, 0x0000, 0x7C00};
  std::vector<std::uint8_t> bits(sizeof words);
  for (size_t i = 0; i < 4; ++i) bits[2 * i] = words[i] & 0xFF, bits[2 * i + 1] = words[i] >> 8;
  const std::vector<std::uint8_t> rgb = RgbFrom16(bits.data(), 4, 1, 8);
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{255, 255, 255, 16, 24, 32, 0, 0, 0, 255, 0, 0}));
  EXPECT_EQ(FiveBitToByte(30), 248);
}

TEST(ScreenshotPixels, ThirtyTwoBitPixelsDropTheFourthByteAndKeepTheRowOrderAndStride) {
  // Two rows of one pixel, blue-green-red-x, rows 8 bytes apart.
  const std::uint8_t bits[16] = {1, 2, 3, 99, 0, 0, 0, 0, 4, 5, 6, 99, 0, 0, 0, 0};
  // The 99 in each pixel's fourth byte and the four padding bytes after each row are dropped.
  // Blue-green-red becomes red-green-blue, so 1,2,3 comes out as 3,2,1.
  EXPECT_EQ(RgbFrom32(bits, 1, 2, 8), (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(ScreenshotJpeg, ReadsBackWithItsSizeOrientationAndColors) {
  const int w = 32, h = 16;
  std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      const bool bottom = y < h / 2;  // the buffer's first rows are the picture's bottom
      p[0] = bottom ? 200 : 20, p[1] = 40, p[2] = bottom ? 30 : 210;
    }
  const std::string path = Scratch("shot.jpg");
  std::vector<std::string> boxes;
  ASSERT_EQ(WriteRgbJpeg(path.c_str(), rgb.data(), w, h, kScreenshotQuality,
                         [&](const std::string& text) { boxes.push_back(text); }),
            1);
  EXPECT_TRUE(boxes.empty());
  const imagekit::KitImage image = ReadJpegFile(path);
  ASSERT_EQ(image.width, w);
  ASSERT_EQ(image.height, h);
  auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
  const std::vector<std::uint8_t>& bgr = image.frames[0].pixels;  // top row first
  // Rows 2 and h-3 sit well inside each half, away from the colour edge that JPEG blurs, and the
  // tolerance of 8 absorbs compression loss.
  const std::uint8_t* top = &bgr[(2 * w + 5) * 3];
  const std::uint8_t* bottom = &bgr[((h - 3) * w + 5) * 3];
  // Index 2 is red in the kit's blue-green-red order. The top row carries the second half of the
  // input, which shows the rows were flipped.
  EXPECT_TRUE(near(top[2], 20) && near(top[1], 40) && near(top[0], 210)) << int(top[2]) << "," << int(top[0]);
  EXPECT_TRUE(near(bottom[2], 200) && near(bottom[1], 40) && near(bottom[0], 30))
      << int(bottom[2]) << "," << int(bottom[0]);
}

TEST(ScreenshotJpeg, FailuresWriteNoFileAndReportZero) {
  const std::uint8_t pixel[3] = {1, 2, 3};
  std::vector<std::string> boxes;
  const JpegBox box = [&](const std::string& text) { boxes.push_back(text); };
  const std::string missing = Scratch("no-such-folder/shot.jpg");
  EXPECT_EQ(WriteRgbJpeg(missing.c_str(), pixel, 1, 1, 75, box), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "JpegFile :\nCan't open " + missing + "\n");
  // Null pixels fail before any file is made and without a box, as the single box counted at the
  // end shows.
  EXPECT_EQ(WriteRgbJpeg(Scratch("null.jpg").c_str(), nullptr, 1, 1, 75, box), 0);
  EXPECT_FALSE(Exists(Scratch("null.jpg")));
  // An empty picture is libjpeg's error: it comes back as 0 and the partial file goes.
  const std::string empty = Scratch("empty.jpg");
  EXPECT_EQ(WriteRgbJpeg(empty.c_str(), pixel, 0, 1, 75, box), 0);
  EXPECT_FALSE(Exists(empty));
  EXPECT_EQ(boxes.size(), 1u);
}

TEST(ScreenshotJpeg, PathHasNoLeadingZeros) {
  // Year, month and day are joined after the number, and hour, minute and second after the
  // underscore. The first field of each group is written bare, and the others take two digits.
  EXPECT_EQ(ScreenshotPath("C:\\game\\temp\\", "velka", 1002, 2026, 3, 5, 7, 4, 9),
            "C:\\game\\temp\\velka_1002_2026305_70409.jpg");
}

}  // namespace
