/*
 * Checks the run-length and zlib frame decoders and DecodePps against files assembled byte by byte
 * with the pps builder. The codec tests hand raw parts to RleDecodeBytes, RleDecodeRgb and
 * RleDecode, while the decoder tests build a header, a palette block and frames, decode them into
 * an ImageRecord and compare the pixel bytes. The decoder tests cover accepted layouts, files that
 * are decoded although a part is inexact, and files refused with the record left as it was.
 * Offsets used to break files follow the builder's layout: a 32-byte header, then 20-byte frame
 * headers each followed by its parts.
 */
#include "engine/gfx/pps_decoder.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "engine/gfx/pps_codes.h"
#include "tests/engine/gfx/pps_builder.h"

namespace {

using namespace engine;
using ppstest::Bytes;

// Decodes into a fresh record; the record is freed when the holder goes.
struct Decoded {
  ImageRecord record;
  std::uint32_t size = 0;
  // size keeps DecodePps's return, which is 0 on refusal and can exceed the record's dataSize.
  explicit Decoded(const Bytes& file) { size = DecodePps(file.data(), file.size(), record); }
  ~Decoded() { FreeImageRecord(&record); }
  // Reads dataSize bytes from record.pixels, so callers first make sure the decode produced
  // pixels.
  Bytes Pixels() const { return Bytes(record.pixels, record.pixels + record.dataSize); }
};

// A part that is the whole of what may be read.
PpsPart Whole(const Bytes& b) { return {b.data(), b.size(), b.size()}; }

// The outputs are prefilled with 0xEE so a byte the decoder misses shows in the comparison. From
// the cases: 0x08 is a run of 2, 0x0D a literal of 3, and 0x0A followed by 0x01 a long run of (1
// << 6) | 2 = 66, the count byte giving the high bits.
TEST(RunLengthCodes, ByteUnits) {
  struct Case {
    const char* name;
    Bytes code, expected;
  } cases[] = {
      {"run", {0x08, 0x7F}, Bytes(2, 0x7F)},          {"long run", {0x0A, 0x01, 0x55}, Bytes(66, 0x55)},
      {"literal", {0x0D, 1, 2, 3}, {1, 2, 3}},        {"long literal", {0x07, 0x00, 9}, {9}},  // count (0 << 6) | 1
      {"codes in a row", {0x04, 5, 0x05, 6}, {5, 6}},
  };
  for (const Case& c : cases) {
    Bytes out(c.expected.size(), 0xEE);
    ASSERT_TRUE(RleDecodeBytes(Whole(c.code), out.data(), out.size())) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(RunLengthCodes, ThreeByteUnits) {
  // 0x08 repeats the pixel 1,2,3 twice, 0x05 copies one pixel, and the long run 0x0A with count
  // byte 0 repeats 4,5,6 (0 << 6) | 2 = 2 times: 5 pixels, 15 bytes.
  const Bytes code = {0x08, 1, 2, 3, 0x05, 7, 8, 9, 0x0A, 0x00, 4, 5, 6};
  Bytes out(3 * 5);
  ASSERT_TRUE(RleDecodeRgb(Whole(code), out.data(), out.size()));
  EXPECT_EQ(out, (Bytes{1, 2, 3, 1, 2, 3, 7, 8, 9, 4, 5, 6, 4, 5, 6}));
}

TEST(RunLengthCodes, CodesPastTheBufferAreCutAtItsEnd) {
  struct Case {
    const char* name;
    Bytes code, expected;
    bool rgb;
  } cases[] = {
      {"run longer than the buffer", {0x0C, 1}, {1, 1}, false},
      {"long run past the buffer", {0x0A, 0x01, 0x55}, Bytes(65, 0x55), false},
      {"literal past the buffer", {0x0D, 1, 2, 3}, {1, 2}, false},
      {"codes after a full buffer are not read", {0x08, 7, 0x03}, {7, 7}, false},
      {"pixel run past the buffer", {0x0C, 1, 2, 3}, {1, 2, 3, 1, 2}, true},
  };
  for (const Case& c : cases) {
    const std::size_t room = c.expected.size();
    // Four guard bytes after room show that a cut code writes nothing past the buffer.
    Bytes out(room + 4, 0xEE);
    const bool done =
        c.rgb ? RleDecodeRgb(Whole(c.code), out.data(), room) : RleDecodeBytes(Whole(c.code), out.data(), room);
    EXPECT_TRUE(done) << c.name;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + room), c.expected) << c.name;
    EXPECT_EQ(Bytes(out.begin() + room, out.end()), Bytes(4, 0xEE)) << c.name;  // nothing past the buffer
  }
}

TEST(RunLengthCodes, ACodeReadsOnPastItsPartButNeverPastTheReadableEnd) {
  const Bytes bytes = {0x08, 0x7F, 0x0D, 1, 0x02};
  Bytes out(2);
  // The part is one byte, the run code 0x08, but the readable size is 2, so its value 0x7F is
  // taken from just past the part.
  ASSERT_TRUE(RleDecodeBytes({bytes.data(), 1, 2}, out.data(), out.size()));
  EXPECT_EQ(out, Bytes(2, 0x7F));
  struct Case {
    const char* name;
    PpsPart part;
  } refused[] = {
      {"literal cut by the readable end", {bytes.data() + 2, 1, 2}},
      {"run without its value", {bytes.data(), 1, 1}},
      {"long code without its count", {bytes.data() + 4, 1, 1}},
  };
  for (const Case& c : refused) {
    Bytes room(8, 0xEE);
    // Each refused code needs more bytes than are readable: the literal 0x0D needs three bytes but
    // two are readable, and the run and the long code lack their value or count byte.
    EXPECT_FALSE(RleDecodeBytes(c.part, room.data(), room.size())) << c.name;
  }
  const Bytes rgbCut = {0x08, 1, 2};
  Bytes rgb(6);
  // A pixel run needs three value bytes; only two follow the code.
  EXPECT_FALSE(RleDecodeRgb(Whole(rgbCut), rgb.data(), rgb.size()));
}

TEST(RunLengthCodes, RleDecodeChoosesByFrameFlags) {
  const Bytes raw = {1, 2, 3, 4, 5, 6};
  const Bytes z = ppstest::Deflate(raw);
  Bytes out(6);
  // With the deflate flag the stream is inflated whatever the indexed flag says; with flags 0 the
  // same call reads three-byte pixel codes.
  ASSERT_TRUE(RleDecode(Whole(z), out.data(), out.size(), PPS_FRAME_DEFLATE | PPS_FRAME_INDEXED));
  EXPECT_EQ(out, raw);
  const Bytes rgbRun = {0x08, 7, 8, 9};
  ASSERT_TRUE(RleDecode(Whole(rgbRun), out.data(), out.size(), 0));
  EXPECT_EQ(out, (Bytes{7, 8, 9, 7, 8, 9}));
  Bytes small(5);  // a stream longer than its buffer is cut at the buffer's end
  ASSERT_TRUE(RleDecode(Whole(z), small.data(), small.size(), PPS_FRAME_DEFLATE));
  EXPECT_EQ(small, (Bytes{1, 2, 3, 4, 5}));
  Bytes broken = z;
  // Three bytes of a zlib stream end inside the stream, so the call fails instead of cutting.
  broken.resize(3);
  EXPECT_FALSE(RleDecode(Whole(broken), out.data(), out.size(), PPS_FRAME_DEFLATE));
}

TEST(PpsDecoder, WrongMagicIsRefusedAndTheRecordUntouched) {
  ppstest::Header h;
  h.decodedSize = 16;
  Bytes file = ppstest::HeaderBytes(h);
  // Byte 2 is the third magic letter; the record's fields set before the call must survive the
  // refusal.
  file[2] = 'x';
  ImageRecord record;
  record.resourceId = 77;
  record.width = 5;
  EXPECT_EQ(DecodePps(file.data(), file.size(), record), 0u);
  EXPECT_EQ(record.width, 5);
  EXPECT_EQ(record.pixels, nullptr);
}

TEST(PpsDecoder, IndexedAnimationWithAlphaPlaneInterleavesEachFrame) {
  ppstest::Header h;
  h.encoding = 3;
  h.flags = IMG_INLINE_PALETTE | IMG_ALPHA | IMG_DURATIONS;
  h.frames = 2;
  h.width = 3;
  h.height = 2;
  // Two frames of 3 x 2 pixels with an index byte and an alpha byte each: 24 bytes.
  h.decodedSize = 2 * 3 * 2 * 2;
  h.paletteColors = 2;
  Bytes file = ppstest::HeaderBytes(h);
  // Two palette colours of three bytes follow the header directly because of IMG_INLINE_PALETTE.
  ppstest::Append(file, {10, 20, 30, 40, 50, 60});
  const std::uint16_t flags = PPS_FRAME_INDEXED | PPS_FRAME_ALPHA;
  // 0x18 is a run of 6, so every alpha byte of frame 0 is 200; frame 1 uses a run of index 1 and
  // literal alpha values.
  ppstest::Append(file, ppstest::Frame(flags, 100, ppstest::Literal({0, 1, 0, 1, 0, 1}), {0x18, 200}, 12));
  ppstest::Append(file, ppstest::Frame(flags, 250, {0x18, 1}, ppstest::Literal({1, 2, 3, 4, 5, 6}), 12));
  Decoded d(file);
  ASSERT_EQ(d.size, 24u);
  // Index and alpha are interleaved per pixel, and frame 1 starts 3 * 2 * 2 = 12 bytes in.
  EXPECT_EQ(d.Pixels(), (Bytes{0, 200, 1, 200, 0, 200, 1, 200, 0, 200, 1, 200,   // frame 0
                               1, 1,   1, 2,   1, 3,   1, 4,   1, 5,   1, 6}));  // frame 1 at W*H*2
  EXPECT_EQ(d.record.frameCount, 2);
  ASSERT_NE(d.record.durations, nullptr);
  EXPECT_EQ(d.record.durations[0], 100u);
  EXPECT_EQ(d.record.durations[1], 250u);
  ASSERT_NE(d.record.palette, nullptr);
  EXPECT_EQ(d.record.palette[5], 60);
  // The palette has 256 entries of three bytes; entries past the two given read as 0.
  EXPECT_EQ(d.record.palette[255 * 3 + 2], 0);  // room for every index
  EXPECT_EQ(d.record.paletteCount, 2);
}

TEST(PpsDecoder, ThirtyTwoBitFrameWithoutAlphaPlaneIsOpaque) {
  ppstest::Header h;
  h.encoding = 3;
  h.width = 2;
  h.height = 1;
  h.decodedSize = 8;
  h.key = 0x123456;
  Bytes file = ppstest::HeaderBytes(h);
  // Frame flags 0: a colour run of two pixels and an empty alpha part, so every alpha byte comes
  // out as 255.
  ppstest::Append(file, ppstest::Frame(0, 0, {0x08, 1, 2, 3}, {}, 8));
  Decoded d(file);
  ASSERT_EQ(d.size, 8u);
  EXPECT_EQ(d.Pixels(), (Bytes{1, 2, 3, 255, 1, 2, 3, 255}));
  // A 32-bit image takes the header key as it stands, without IMG_KEYED.
  EXPECT_EQ(d.record.colorKey, 0x123456u);
  EXPECT_EQ(d.record.palette, nullptr);
  EXPECT_EQ(d.record.durations, nullptr);  // no IMG_DURATIONS, although the frame has one
}

TEST(PpsDecoder, GlobalPaletteNameIsKeptAndUnkeyedImagesGetKey256) {
  ppstest::Header h;
  h.flags = IMG_GLOBAL_PALETTE;
  h.key = 3;
  h.width = 2;
  h.height = 1;
  h.decodedSize = 2;
  h.paletteColors = 16;
  Bytes file = ppstest::HeaderBytes(h);
  // A global palette is named by a 32-byte zero-padded block after the header, where an inline
  // palette would hold its colours.
  Bytes name(32, 0);
  std::memcpy(name.data(), "table", 5);
  ppstest::Append(file, name);
  // The header keeps encoding 1, so the two index bytes are copied unchanged.
  ppstest::Append(file, ppstest::Frame(PPS_FRAME_INDEXED, 0, {3, 4}, {}, 2));
  Decoded d(file);
  ASSERT_EQ(d.size, 2u);
  EXPECT_STREQ(d.record.paletteName, "table");
  EXPECT_EQ(d.record.colorKey, 256u);
  EXPECT_EQ(d.record.palette, nullptr);  // resolved by the loader
  EXPECT_EQ(d.Pixels(), (Bytes{3, 4}));

  // Byte 4 is the low byte of the header flags; once the key is marked valid, the header key 3
  // replaces 256.
  file[4] |= IMG_KEYED;
  Decoded keyed(file);
  EXPECT_EQ(keyed.record.colorKey, 3u);
}

TEST(PpsDecoder, DeflateDependsOnEncodingAndFrameFlag) {
  const Bytes raw = {9, 8, 7, 6};
  const Bytes z = ppstest::Deflate(raw);
  for (int encoding : {5, 6}) {
    for (std::uint16_t extra : {0, 0x20}) {
      ppstest::Header h;
      h.encoding = static_cast<std::uint8_t>(encoding);
      h.flags = IMG_INLINE_PALETTE;
      h.paletteColors = 0;
      h.decodedSize = 4;
      Bytes file = ppstest::HeaderBytes(h);
      // Encoding 5 inflates every frame; encoding 6 inflates only frames carrying flag 0x20, and
      // otherwise reads run-length codes.
      const bool deflated = encoding == 5 || extra;
      ppstest::Append(file, ppstest::Frame(static_cast<std::uint16_t>(PPS_FRAME_INDEXED | extra), 0,
                                           deflated ? z : ppstest::Literal(raw), {}, 4));
      Decoded d(file);
      ASSERT_EQ(d.size, 4u) << encoding << " " << extra;
      EXPECT_EQ(d.Pixels(), raw);
    }
  }
}

TEST(PpsDecoder, ThirtyTwoBitAlphaPlaneByEncoding) {
  const Bytes color = {1, 2, 3, 4, 5, 6}, alpha = {7, 8};
  const Bytes expected = {1, 2, 3, 7, 4, 5, 6, 8};
  struct Case {
    int encoding;
    Bytes colorPart, alphaPart;
  } cases[] = {
      {3, {0x09, 1, 2, 3, 4, 5, 6}, {0x09, 7, 8}},
      {4, {0x09, 1, 2, 3, 4, 5, 6}, ppstest::Deflate(alpha)},
      {5, ppstest::Deflate(color), ppstest::Deflate(alpha)},
      {6, {0x09, 1, 2, 3, 4, 5, 6}, ppstest::Deflate(alpha)},
  };
  for (const Case& c : cases) {
    ppstest::Header h;
    h.encoding = static_cast<std::uint8_t>(c.encoding);
    h.flags = IMG_ALPHA | IMG_TRAILER;
    h.width = 2;
    h.height = 1;
    h.decodedSize = 8;
    Bytes file = ppstest::HeaderBytes(h);
    ppstest::Append(file, ppstest::Frame(PPS_FRAME_ALPHA, 0, c.colorPart, c.alphaPart, 8));
    // The trailer's 32-bit value splits into high and low 16-bit halves, checked below.
    ppstest::Put32(file, 0xABCD1234);
    Decoded d(file);
    ASSERT_EQ(d.size, 8u) << c.encoding;
    EXPECT_EQ(d.Pixels(), expected) << c.encoding;
    EXPECT_EQ(d.record.trailerHigh, 0xABCD);
    EXPECT_EQ(d.record.trailerLow, 0x1234);
  }
}

TEST(PpsDecoder, RawAndUnknownEncodings) {
  ppstest::Header h;
  h.width = 1;
  h.height = 1;
  h.decodedSize = 4;
  Bytes raw = ppstest::HeaderBytes(h);
  ppstest::Append(raw, ppstest::Frame(0, 0, {1, 2, 3, 4}, {}, 4));
  Decoded d(raw);
  EXPECT_EQ(d.Pixels(), (Bytes{1, 2, 3, 4}));  // copied unchanged, alpha byte too

  // Byte 3 is the encoding; with encoding 2 the pixel buffer is allocated but its bytes stay 0.
  raw[3] = 2;  // frames stay as allocated
  Decoded other(raw);
  ASSERT_EQ(other.size, 4u);
  EXPECT_EQ(other.Pixels(), (Bytes{0, 0, 0, 0}));
}

// A valid two-frame 32-bit file with alpha plane and trailer; each refusal case breaks it.
Bytes ValidFile() {
  ppstest::Header h;
  h.encoding = 3;
  h.flags = IMG_ALPHA | IMG_TRAILER;
  h.frames = 2;
  h.width = 2;
  h.height = 1;
  // 2 frames of 2 x 1 pixels at 4 bytes each; each frame is a colour run of 1,2,3 and an alpha run
  // of 9, giving 1,2,3,9 twice.
  h.decodedSize = 16;
  Bytes file = ppstest::HeaderBytes(h);
  for (int i = 0; i < 2; ++i) ppstest::Append(file, ppstest::Frame(PPS_FRAME_ALPHA, 0, {0x08, 1, 2, 3}, {0x08, 9}, 8));
  ppstest::Put32(file, 0);
  return file;
}

// Frame 0 follows the 32-byte header; frame 1 follows its 20-byte header and 4 + 2 bytes of parts.
constexpr std::size_t kFrame0 = 32, kFrame1 = 32 + 20 + 6;

void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  // Writes v little-endian over four existing bytes, the order the builder uses.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Takes the file by value, so ValidFile's bytes stay intact for each case.
Bytes Changed(Bytes file, const std::function<void(Bytes&)>& change) {
  change(file);
  return file;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) ppstest::Append(all, part);
  return all;
}

// A one-frame indexed picture of 2 x 2 pixels without alpha whose color part is `color`,
// followed by the trailer `trailer`: the bytes that a code reading past its part meets.
Bytes IndexedFile(std::uint8_t encoding, const Bytes& color, std::uint32_t trailer) {
  ppstest::Header h;
  h.encoding = encoding;
  h.flags = IMG_INLINE_PALETTE | IMG_TRAILER;
  h.decodedSize = 4;
  Bytes file = ppstest::HeaderBytes(h);
  // The trailer follows the colour part at once, so a code that reads past its part reads the
  // trailer's bytes, lowest first.
  ppstest::Append(file, ppstest::Frame(PPS_FRAME_INDEXED, 0, color, {}, 4));
  ppstest::Put32(file, trailer);
  return file;
}

// Files the format decodes although a part or a header is not exact: each case gives the
// pixels that the format's own decoding rules give, read only from the file.
TEST(PpsDecoder, DecodesWhatTheFormatDecodes) {
  // Each colour byte 1,2,3 takes its alpha 9 from the alpha run.
  const Bytes valid = {1, 2, 3, 9, 1, 2, 3, 9};  // one frame of ValidFile
  struct Case {
    const char* name;
    Bytes file, pixels;
  } cases[] = {
      {"colour run past its buffer, cut at its end", Changed(ValidFile(), [](Bytes& b) { b[kFrame0 + 20] = 0x0C; }),
       Joined({valid, valid})},
      {"alpha run past its buffer, cut at its end", Changed(ValidFile(), [](Bytes& b) { b[kFrame0 + 24] = 0x0C; }),
       Joined({valid, valid})},
      {"zlib colour part longer than its buffer",
       IndexedFile(5, ppstest::Deflate({9, 8, 7, 6, 5, 4}), 0),
       {9, 8, 7, 6}},
      {"run whose value lies past its part", IndexedFile(3, {0x08}, 0x7F), {0x7F, 0x7F, 0, 0}},
      {"literal whose bytes lie past their part", IndexedFile(3, {0x11}, 0x04030201), {1, 2, 3, 4}},
      {"long run whose count and value lie past its part", IndexedFile(3, {0x02}, 0x7701), {0x77, 0x77, 0x77, 0x77}},
      {"raw frame that reads on past its part", IndexedFile(1, {5, 6}, 0x0807), {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    Decoded d(c.file);
    EXPECT_EQ(d.size, c.pixels.size()) << c.name;
    // A refused case has no pixels to compare, only the size checked above.
    if (!d.record.pixels) continue;
    EXPECT_EQ(d.record.dataSize, c.pixels.size()) << c.name;
    EXPECT_EQ(d.Pixels(), c.pixels) << c.name;
  }
  // A header decoded size larger than the frames need is the result; the record holds the
  // frames, all that is ever drawn.
  Decoded larger(Changed(ValidFile(), [](Bytes& b) { Set32(b, 20, 24); }));
  EXPECT_EQ(larger.size, 24u);
  EXPECT_EQ(larger.record.dataSize, 16u);
  EXPECT_EQ(larger.Pixels(), Joined({valid, valid}));

  // A zlib alpha part longer than its buffer, too.
  ppstest::Header h;
  h.encoding = 4;
  h.flags = IMG_ALPHA;
  h.width = 2;
  h.height = 1;
  h.decodedSize = 8;
  Bytes file = ppstest::HeaderBytes(h);
  // The alpha stream inflates to three bytes for two pixels, and the third is dropped.
  ppstest::Append(file, ppstest::Frame(PPS_FRAME_ALPHA, 0, {0x09, 1, 2, 3, 4, 5, 6}, ppstest::Deflate({7, 8, 9}), 8));
  Decoded d(file);
  ASSERT_EQ(d.size, 8u);
  EXPECT_EQ(d.Pixels(), (Bytes{1, 2, 3, 7, 4, 5, 6, 8}));
}

TEST(PpsDecoder, RefusesMalformedFiles) {
  {
    Decoded base(ValidFile());
    ASSERT_EQ(base.size, 16u);
  }
  struct Case {
    const char* name;
    std::function<void(Bytes&)> breakIt;
  } cases[] = {
      {"header cut short", [](Bytes& b) { b.resize(31); }},
      {"frame count 0", [](Bytes& b) { b[8] = 0; }},
      {"width 0", [](Bytes& b) { b[10] = 0; }},
      {"height 0", [](Bytes& b) { b[12] = 0; }},
      {"decoded size smaller than the frames need", [](Bytes& b) { Set32(b, 20, 8); }},
      {"decoded size beyond the limit",
       [](Bytes& b) {  // 8192 x 4097 x 4 bytes, one frame
         b[8] = 1;
         b[10] = 0x00;
         b[11] = 0x20;
         b[12] = 0x01;
         b[13] = 0x10;
         // Width 0x2000 = 8192 and height 0x1001 = 4097, so one frame needs 8192 * 4097 * 4 bytes,
         // set as the decoded size.
         Set32(b, 20, 8192u * 4097 * 4);
       }},
      {"frame size disagrees with the header", [](Bytes& b) { Set32(b, kFrame1 + 16, 4); }},
      {"indexed frame in a 32-bit image", [](Bytes& b) { b[kFrame0] |= PPS_FRAME_INDEXED; }},
      {"colour part past the end", [](Bytes& b) { Set32(b, kFrame1 + 8, 1000); }},
      {"alpha part past the end", [](Bytes& b) { Set32(b, kFrame1 + 12, 1000); }},
      {"sizes that wrap around",
       [](Bytes& b) {
         // 0xFFFFFFF0 + 0x20 overflows 32 bits to 0x10, which would look like it fits in the file.
         Set32(b, kFrame1 + 8, 0xFFFFFFF0);
         Set32(b, kFrame1 + 12, 0x20);
       }},
      {"second frame header missing", [](Bytes& b) { b.resize(kFrame1 + 10); }},
      {"trailer missing", [](Bytes& b) { b.resize(b.size() - 2); }},
      {"run whose value lies past the end of the file",
       [](Bytes& b) {
         b[4] &= static_cast<std::uint8_t>(~IMG_TRAILER);
         // With no trailer expected, dropping the last five bytes (the trailer and the alpha value
         // 9) and setting the alpha size to 1 leaves the run code 0x08 as the final byte of the
         // file.
         b.resize(b.size() - 5);
         Set32(b, kFrame1 + 12, 1);
       }},
  };
  for (const Case& c : cases) {
    Bytes file = ValidFile();
    c.breakIt(file);
    ImageRecord record;
    record.resourceId = 5;
    EXPECT_EQ(DecodePps(file.data(), file.size(), record), 0u) << c.name;
    EXPECT_EQ(record.pixels, nullptr) << c.name;
    // A refusal leaves fields set before the call unchanged.
    EXPECT_EQ(record.resourceId, 5u) << c.name;
  }
}

TEST(PpsDecoder, RefusesPaletteBlocksPastTheEnd) {
  for (std::uint32_t flags : {IMG_INLINE_PALETTE, IMG_GLOBAL_PALETTE}) {
    ppstest::Header h;
    h.flags = flags;
    h.width = 1;
    h.height = 1;
    h.decodedSize = 1;
    h.paletteColors = 200;
    Bytes file = ppstest::HeaderBytes(h);
    // 200 inline colours need 600 bytes and a global palette name 32; 20 zero bytes are neither.
    file.resize(file.size() + 20, 0);  // 20 bytes where 600 or 32 are needed
    ImageRecord record;
    EXPECT_EQ(DecodePps(file.data(), file.size(), record), 0u) << flags;
    EXPECT_EQ(record.pixels, nullptr);
  }
}

TEST(PpsDecoder, RefusesRawFramesPastTheFileAndBrokenStreams) {
  ppstest::Header h;
  h.width = 2;
  h.height = 1;
  h.decodedSize = 8;
  Bytes raw = ppstest::HeaderBytes(h);
  // Encoding 1 copies 8 bytes, but the colour part holds 4 and the file ends there.
  ppstest::Append(raw, ppstest::Frame(0, 0, {1, 2, 3, 4}, {}, 8));
  ImageRecord record;
  EXPECT_EQ(DecodePps(raw.data(), raw.size(), record), 0u);

  h.encoding = 5;
  Bytes z = ppstest::HeaderBytes(h);
  Bytes cut = ppstest::Deflate(Bytes(6, 1));
  cut.resize(3);
  ppstest::Append(z, ppstest::Frame(0, 0, cut, ppstest::Deflate(Bytes(2, 1)), 8));
  EXPECT_EQ(DecodePps(z.data(), z.size(), record), 0u);  // a stream that ends inside its first block
  Bytes garbage = ppstest::HeaderBytes(h);
  // Five bytes that are not a zlib stream.
  ppstest::Append(garbage, ppstest::Frame(0, 0, {1, 2, 3, 4, 5}, {}, 8));
  EXPECT_EQ(DecodePps(garbage.data(), garbage.size(), record), 0u);
  EXPECT_EQ(record.pixels, nullptr);
}

TEST(ImageRecords, FreeClearsEverythingAndIgnoresNull) {
  ImageRecord r;
  r.pixels = new std::uint8_t[4];
  // The palette points at the owned copy; Free must clear both without freeing twice.
  r.ownedPalette = new std::uint8_t[768];
  r.palette = r.ownedPalette;
  r.durations = new std::uint32_t[2];
  r.flags = IMG_INLINE_PALETTE | IMG_DURATIONS;
  r.width = 3;
  FreeImageRecord(&r);
  EXPECT_EQ(r.pixels, nullptr);
  EXPECT_EQ(r.palette, nullptr);
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.flags, 0u);
  // A null record pointer is accepted.
  FreeImageRecord(nullptr);
}

}  // namespace
