// MNG streams rebuilt chunk by chunk from a fixture that ImageMagick wrote, with valid
// CRCs, so that each case reaches the check it is about.
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <string>

#include "platform/imagekit/image_kit.h"
#include "platform/imagekit/mng_repeats.h"
#include "tests/platform/imagekit/kit_support.h"

namespace {

using namespace imagekit;
using Bytes = std::vector<std::uint8_t>;

// Chunk fields are big-endian, most significant byte first.
void PutBig(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t GetBig(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Lays out length, type, data and then a CRC over type and data only, so the 4 bytes of the length
// are left out. An empty MEND comes to 12 bytes.
Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out;
  PutBig(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBig(out, crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4)));
  return out;
}

// MHDR data of 28 bytes: width, height, 100 ticks per second, three zeros and a final 1.
Bytes Header(std::uint32_t width, std::uint32_t height) {
  Bytes data;
  for (std::uint32_t v : {width, height, 100u, 0u, 0u, 0u, 1u}) PutBig(data, v);
  return data;
}

// The fixture's first picture, IHDR to IEND, as whole chunks.
Bytes FirstPicture() {
  const Bytes file = kittest::ReadFixture("mng-anim.mng");
  // Starts at 8 to skip the signature. Each step moves length + 12 bytes, for the length, type and
  // CRC fields around the data, and the last IHDR seen before the first IEND marks the start.
  std::size_t pos = 8, begin = 0;
  while (pos + 12 <= file.size()) {
    const std::uint32_t length = file[pos] << 24 | file[pos + 1] << 16 | file[pos + 2] << 8 | file[pos + 3];
    const std::string type(file.begin() + pos + 4, file.begin() + pos + 8);
    if (type == "IHDR") begin = pos;
    pos += length + 12;
    if (type == "IEND") return Bytes(file.begin() + begin, file.begin() + pos);
  }
  return {};
}

// The MNG signature followed by the chunks in the order given.
Bytes Stream(const std::vector<Bytes>& chunks) {
  Bytes out = {0x8A, 'M', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

// Four fixed leading bytes, then x and y as signed 32-bit values; INT_MIN is stored as 0x80000000.
Bytes Defi(std::int32_t x, std::int32_t y) {
  Bytes data = {0, 1, 0, 0};
  PutBig(data, static_cast<std::uint32_t>(x));
  PutBig(data, static_cast<std::uint32_t>(y));
  return data;
}

Bytes Fram(std::uint32_t ticks) {
  Bytes data = {1, 0, 2, 0, 0, 0};  // mode 1, no name, the delay changes for good
  // The delay in ticks follows the 6 fixed bytes, so at 100 ticks a second, 25 means a quarter
  // second.
  PutBig(data, ticks);
  return data;
}

TEST(Mng, StreamsThatCannotBeShownAreRefused) {
  const Bytes picture = FirstPicture();
  ASSERT_FALSE(picture.empty());
  const Bytes mend = Chunk("MEND", {});
  Bytes badCrc = picture;
  // Byte 20 lies inside IHDR's 13 data bytes (8..20), so the stored CRC no longer matches.
  badCrc[20] ^= 1;
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"width 0", Stream({Chunk("MHDR", Header(0, 17)), picture, mend})},
      {"absurd size", Stream({Chunk("MHDR", Header(100000, 17)), picture, mend})},
      {"short header", Stream({Chunk("MHDR", {0, 0, 0, 23}), picture, mend})},
      {"no MEND", Stream({Chunk("MHDR", Header(23, 17)), picture})},
      {"no picture", Stream({Chunk("MHDR", Header(23, 17)), mend})},
      {"empty BASI picture", Stream({Chunk("MHDR", Header(23, 17)), Chunk("BASI", Bytes(13)), picture, mend})},
      {"empty JNG header", Stream({Chunk("MHDR", Header(23, 17)), Chunk("JHDR", Bytes(16)), mend})},
      {"bad CRC", Stream({Chunk("MHDR", Header(23, 17)), badCrc, mend})},
  };
  for (const Case& c : cases) {
    KitImage image;
    EXPECT_FALSE(DecodeImage(c.file.data(), c.file.size(), kFormatMng, image)) << c.what;
  }
  // The same frame with an unknown tEXt chunk decodes, so each refusal above comes from its own
  // damage.
  const Bytes good = Stream({Chunk("MHDR", Header(23, 17)), Chunk("tEXt", {'a', 0, 'b'}), picture, mend});
  KitImage image;
  EXPECT_TRUE(DecodeImage(good.data(), good.size(), kFormatMng, image));
}

TEST(Mng, PlacementIsCutToTheFrameAndDelaysFollowFram) {
  const Bytes picture = FirstPicture();
  // A 30 x 20 frame holding the 23 x 17 picture twice: once at x = INT_MIN, wholly off the frame,
  // and once at (20, 15), where only columns 20..29 and rows 15..19 remain.
  const Bytes file = Stream({Chunk("MHDR", Header(30, 20)), Chunk("FRAM", Fram(25)), Chunk("DEFI", Defi(INT_MIN, 0)),
                             picture, Chunk("DEFI", Defi(20, 15)), picture, Chunk("MEND", {})});
  KitImage image;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), kFormatMng, image));
  ASSERT_EQ(image.frames.size(), 2u);
  EXPECT_EQ(image.frames[0].delay, 25);  // 25 ticks at 100 a second
  EXPECT_TRUE(image.alphaValid);
  // The first picture lies wholly off the frame: all clear. The second covers only the
  // corner from (20, 15).
  for (std::uint8_t a : image.frames[0].alpha) EXPECT_EQ(a, 0);
  const KitFrame& second = image.frames[1];
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(second.alpha[y * 30 + x], (x >= 20 && y >= 15) ? 255 : 0) << x << "," << y;
}

// Level byte and count, 5 data bytes, which makes a 17-byte chunk.
Bytes Loop(std::uint8_t level, std::uint32_t count) {
  Bytes data = {level};
  PutBig(data, count);
  return Chunk("LOOP", data);
}

Bytes Endl(std::uint8_t level) { return Chunk("ENDL", {level}); }

// Action byte, a zero, a zero delay and the iteration count: 10 data bytes, which makes a 22-byte
// chunk.
Bytes Term(std::uint8_t action, std::uint32_t iterations) {
  Bytes data = {action, 0};
  PutBig(data, 0);
  PutBig(data, iterations);
  return Chunk("TERM", data);
}

// Largest positive 32-bit count, used as "for ever".
constexpr std::uint32_t kForever = 0x7FFFFFFF;

// libmng runs a repeat that shows nothing inside one call, with no callback to stop it:
// these streams kept it busy for hours before their repeats were bounded.
TEST(Mng, EndlessRepeatsEnd) {
  const Bytes picture = FirstPicture();
  const Bytes mhdr = Chunk("MHDR", Header(30, 20)), fram = Chunk("FRAM", Fram(1)), mend = Chunk("MEND", {});
  struct Case {
    const char* what;
    Bytes file;
    std::size_t frames;
  } cases[] = {
      {"TERM for ever over a frame delay", Stream({mhdr, Term(3, kForever), fram, mend}), 1},
      {"LOOP for ever over a frame delay", Stream({mhdr, Loop(0, kForever), fram, Endl(0), mend}), 1},
      {"picture, then an empty LOOP", Stream({mhdr, picture, Loop(0, kForever), Endl(0), mend}), 1},
      {"nested LOOPs over nothing",
       Stream({mhdr, picture, Loop(0, kForever), Loop(1, kForever), Endl(1), Endl(0), mend}), 1},
      // Every pass shows the picture again: the bound still leaves all the frames there are.
      {"LOOP for ever over a picture", Stream({mhdr, Loop(0, kForever), picture, Endl(0), mend}), 4096},
  };
  // Every stream must still decode and give exactly the listed number of frames.
  for (const Case& c : cases) {
    KitImage image;
    EXPECT_TRUE(DecodeImage(c.file.data(), c.file.size(), kFormatMng, image)) << c.what;
    EXPECT_EQ(image.frames.size(), c.frames) << c.what;
  }
}

// The repeat count of the chunk that starts at `offset`, and whether its CRC holds.
std::uint32_t CountAt(const Bytes& file, std::size_t offset, std::size_t countAt, bool& crcOk) {
  const std::uint8_t* chunk = file.data() + offset;
  const std::uint32_t length = GetBig(chunk);
  crcOk = crc32(0, chunk + 4, length + 4) == GetBig(chunk + 8 + length);
  // countAt is counted from the chunk start: 9 for LOOP (8 header bytes + level) and 14 for TERM
  // (8 + 2 + the 4-byte delay).
  return GetBig(chunk + countAt);
}

TEST(Mng, RepeatCountsAreLoweredOnlyPastTheBound) {
  const Bytes mhdr = Chunk("MHDR", Header(30, 20)), mend = Chunk("MEND", {});
  Bytes badCrc = Loop(0, kForever);
  badCrc.back() ^= 1;
  // 8 signature bytes plus a 40-byte MHDR gives 48. second is then 65 and afterTerm 70. second +
  // 13 skips a 13-byte ENDL to reach the next LOOP.
  const std::size_t first = 8 + mhdr.size();  // offset of the chunk after MHDR
  const std::size_t second = first + 17;      // after one LOOP (5 data bytes) or
  const std::size_t afterTerm = first + 22;   // one TERM (10 data bytes)
  struct Case {
    const char* what;
    Bytes file;
    std::uint64_t maxVisits;
    std::size_t offset, countAt;
    // A count of kForever is lowered to 100 only when its repeat is closed by a matching ENDL or
    // TERM asks for it. A count within the bound, or a chunk whose CRC already fails, is kept.
    std::uint32_t expected;
  } cases[] = {
      {"LOOP for ever", Stream({mhdr, Loop(0, kForever), Endl(0), mend}), 1 << 20, first, 9, 100},
      {"LOOP within the bound", Stream({mhdr, Loop(0, 100), Endl(0), mend}), 1 << 20, first, 9, 100},
      {"LOOP without ENDL", Stream({mhdr, Loop(0, kForever), mend}), 1 << 20, first, 9, kForever},
      {"ENDL of another level", Stream({mhdr, Loop(0, kForever), Endl(1), mend}), 1 << 20, first, 9, kForever},
      {"bad CRC left to libmng", Stream({mhdr, badCrc, Endl(0), mend}), 1 << 20, first, 9, kForever},
      {"inner LOOP within the outer", Stream({mhdr, Loop(0, 10), Loop(1, 50), Endl(1), Endl(0), mend}), 1 << 20, second,
       9, 10},
      {"LOOPs one after another", Stream({mhdr, Loop(0, 100), Endl(0), Loop(0, 100), Endl(0), mend}), 1 << 20,
       second + 13, 9, 100},
      {"few visits for many chunks", Stream({mhdr, Loop(0, 100), Endl(0), mend}), 4 * 25, first, 9, 25},
      {"TERM repeating for ever", Stream({mhdr, Term(3, kForever), mend}), 1 << 20, first, 14, 100},
      {"inner LOOP under TERM", Stream({mhdr, Term(3, 20), Loop(0, 50), Endl(0), mend}), 1 << 20, afterTerm, 9, 5},
      {"TERM that shows the last frame", Stream({mhdr, Term(0, kForever), mend}), 1 << 20, first, 14, kForever},
  };
  for (const Case& c : cases) {
    // Rewrites counts in place, so the output must be exactly as long as the input.
    const Bytes out = BoundMngRepeats(c.file.data(), c.file.size(), 100, c.maxVisits);
    ASSERT_EQ(out.size(), c.file.size()) << c.what;
    bool crcOk = false;
    EXPECT_EQ(CountAt(out, c.offset, c.countAt, crcOk), c.expected) << c.what;
    // The CRC is checked only where bytes changed, because the bad-CRC case must come back
    // unchanged with its CRC still wrong.
    if (c.file != out) {
      EXPECT_TRUE(crcOk) << c.what;
    }
  }
}

}  // namespace
