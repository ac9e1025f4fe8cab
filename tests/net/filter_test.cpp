/*
 * Pins the network filter chain. EncodeMessage serialises a message into a cipher stage behind a
 * chunk length. ComposeRecords frames chunks into a record carrying a sequence number and CRC.
 * CKrnFilter runs the compression and AES stages forward and back, and its decoder follows the
 * flags stored in each stage. ComposeChunks and JoinChunks split a buffer at a chunk size and
 * rebuild it. A byte-exact example is rebuilt by hand with OpenSSL and zlib. JoinChunks' refusals
 * are read through a CapturingLog passed to KrnLogInit as both clock and file appender.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <cstdio>
#include <random>
#include <vector>

#include "net/krn_filter.h"
#include "net/krn_log.h"
#include "net/krn_message.h"
#include "net/krn_record_codec.h"

namespace {

// The single key used by every AES filter in this file and by the reference cipher.
const uint8_t kKey[16] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87,
                          0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};

std::vector<uint8_t> Bytes(const CKrnBuffer& b) { return {b.Data(), b.Data() + b.Size()}; }

// Appends each word low byte first. For example, 84 becomes 0x54, 0, 0, 0, the byte order the
// expected layouts use.
void PutWords(std::vector<uint8_t>& out, std::initializer_list<uint32_t> words) {
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

// Encrypts whole blocks only: with padding off and no Final call, a tail shorter than 16 bytes
// would be lost, so callers pad first.
std::vector<uint8_t> OpenSslAes128Ecb(const std::vector<uint8_t>& in) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::vector<uint8_t> out(in.size());
  int n = 0;
  EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// Keeps every appended text in lines. The fixed local time keeps log text independent of when the
// test runs.
class CapturingLog : public Clock, public LogFileAppender {
 public:
  std::vector<std::string> lines;
  LocalTime LocalNow() override { return {2026, 12, 13, 1, 2, 3}; }
  bool Append(const std::string&, const std::string& bytes) override {
    lines.push_back(bytes);
    return true;
  }
};

}  // namespace

// A 29-byte message through the game's settings (AES-128, no compression) becomes an
// 84-byte cipher stage and one 144-byte record.
TEST(KrnFilter, WorkedExampleByteForByte) {
  uint8_t payload = 0x5A;
  KrnMessage message{};
  // The header bytes are 1, 2, 3 and so on, so any misplaced byte shows in the comparison.
  for (int i = 0; i < kKrnMessageHeaderSize; ++i) message.header[i] = static_cast<uint8_t>(i + 1);
  message.nLength = 1;
  message.pPayload = &payload;

  CKrnBuffer chunks;
  // The settings are the key, 128 bits, cipher flag 0x100 and no compression flag, with chunks of
  // up to 4000 bytes.
  ASSERT_TRUE(EncodeMessage(message, {kKey, 128, 0x100, 0}, 4000, chunks));

  // The serialised message is the 24 header bytes, the payload length as a word, then the payload:
  // 24 + 4 + 1 = 29.
  std::vector<uint8_t> serialised(message.header, message.header + 24);
  PutWords(serialised, {1});
  serialised.push_back(payload);
  std::vector<uint8_t> inner;
  // The inner stage has five words ahead of the 29 bytes, giving 20 + 29 = 49.
  PutWords(inner, {0, 29, 0, 0, 29});
  inner.insert(inner.end(), serialised.begin(), serialised.end());
  ASSERT_EQ(inner.size(), 49u);
  // Zero-padded to the next whole block, 64, before encryption.
  inner.resize(64, 0);
  std::vector<uint8_t> stage;
  // The outer stage has the flag 0x100, the plain length 49, two zeros, then the cipher length 64.
  // That makes 20 + 64 = 84 bytes.
  PutWords(stage, {0x100, 49, 0, 0, 64});
  auto cipher = OpenSslAes128Ecb(inner);
  stage.insert(stage.end(), cipher.begin(), cipher.end());
  ASSERT_EQ(stage.size(), 84u);

  std::vector<uint8_t> expectedChunks;
  // Each chunk sits behind its own length word.
  PutWords(expectedChunks, {84});
  expectedChunks.insert(expectedChunks.end(), stage.begin(), stage.end());
  EXPECT_EQ(Bytes(chunks), expectedChunks);

  std::atomic<int> sequence{0};
  CKrnBuffer wire;
  ASSERT_EQ(ComposeRecords(chunks, {kKrnRecordTypeMessage, 1, 1, true}, sequence, wire), 1);
  std::vector<uint8_t> record;
  // Fifteen words, 60 bytes, then the 84-byte stage make 144 bytes. The first word, 140, is that
  // total less 4.
  PutWords(record, {140, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 84});
  record.insert(record.end(), stage.begin(), stage.end());
  ASSERT_EQ(record.size(), 144u);
  // The CRC is taken while bytes 12 to 19 are still zero. Those two words are then overwritten
  // with 1 and the CRC.
  uint32_t crc = static_cast<uint32_t>(crc32(0, record.data(), static_cast<uInt>(record.size())));
  std::vector<uint8_t> crcWords;
  PutWords(crcWords, {1, crc});
  std::copy(crcWords.begin(), crcWords.end(), record.begin() + 12);
  EXPECT_EQ(Bytes(wire), record);
}

TEST(KrnFilter, StageRoundTripsWithAndWithoutCompression) {
  std::mt19937 rng(7);
  for (int compression : {0, 0x400}) {
    for (int cipher : {0, 0x100}) {
      // The lengths sit around the 16-byte block and the 4000 boundary, and each runs under every
      // compression and cipher flag pair.
      for (size_t n : {0u, 1u, 15u, 16u, 17u, 4000u, 4001u, 9000u}) {
        std::vector<uint8_t> data(n);
        // Every seventh byte is random and the rest count up, so the data is compressible yet not
        // trivial.
        for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i % 7 == 0 ? rng() : i);  // compressible
        CKrnBuffer buffer;
        buffer.Append(data.data(), n);
        CKrnFilter filter(kKey, 128, cipher, compression);
        ASSERT_EQ(filter.Run(buffer, kKrnEncode), 1);
        ASSERT_EQ(filter.Run(buffer, kKrnDecode), 1) << compression << cipher << " " << n;
        EXPECT_EQ(Bytes(buffer), data) << compression << " " << cipher << " " << n;
      }
    }
  }
}

TEST(KrnFilter, CompressionShrinksAndStoresItsFlags) {
  std::vector<uint8_t> data(9000, 'x');
  CKrnBuffer buffer;
  buffer.Append(data.data(), data.size());
  CKrnFilter filter(nullptr, 0, 0, 0x400);
  // The compressed stage begins with its flag word, 0x400, then the plain length 9000. Uniform
  // bytes shrink below 200.
  ASSERT_EQ(filter.RunCompression(buffer, kKrnEncode), 1);
  EXPECT_EQ(KrnLoad32(buffer.Data()), 0x400);
  EXPECT_EQ(KrnLoad32(buffer.Data(4)), 9000);
  EXPECT_LT(buffer.Size(), 200u);
}

TEST(KrnFilter, ZeroFlagStagePassesWhateverTheConnection) {
  CKrnFilter plain(nullptr, 0, 0, 0);
  CKrnBuffer buffer;
  buffer.Append("hello", 5);
  ASSERT_EQ(plain.Run(buffer, kKrnEncode), 1);
  CKrnFilter aes(kKey, 128, 0x100, 0x400);
  // A stage encoded with all flags zero decodes unchanged even by a filter set for AES and
  // compression, because decoding follows the stage's own flags.
  ASSERT_EQ(aes.Run(buffer, kKrnDecode), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data()), buffer.Size()), "hello");
}

TEST(KrnFilter, DecodeRefusesInconsistentStages) {
  auto encoded = [] {
    CKrnFilter filter(kKey, 128, 0x100, 0x400);
    CKrnBuffer buffer;
    std::vector<uint8_t> data(100, 3);
    buffer.Append(data.data(), data.size());
    filter.Run(buffer, kKrnEncode);
    return Bytes(buffer);
  };
  // Offsets follow the stage header: flags at 0, plain length at 4, stated cipher length at 16.
  // 0xFFFFFFF0 and 0xFFFFFFFF are negative when read as 32-bit signed.
  struct Case {
    const char* name;
    void (*change)(std::vector<uint8_t>&);
  } cases[] = {
      {"stated length too long", [](std::vector<uint8_t>& b) { KrnStore32(&b[16], KrnLoad32(&b[16]) + 1); }},
      {"stated length negative", [](std::vector<uint8_t>& b) { KrnStore32(&b[16], 0xFFFFFFF0u); }},
      {"plain length above cipher", [](std::vector<uint8_t>& b) { KrnStore32(&b[4], 10000); }},
      {"plain length negative", [](std::vector<uint8_t>& b) { KrnStore32(&b[4], 0xFFFFFFFFu); }},
      {"flags without AES", [](std::vector<uint8_t>& b) { KrnStore32(&b[0], 0x200); }},
      {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(12); }},
      {"ciphertext altered", [](std::vector<uint8_t>& b) { b[25] ^= 0xFF; }},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy of the same 100-byte encoding, so a refusal comes from that
    // one change.
    auto bytes = encoded();
    c.change(bytes);
    CKrnBuffer buffer;
    buffer.Append(bytes.data(), bytes.size());
    CKrnFilter filter(kKey, 128, 0x100, 0x400);
    EXPECT_EQ(filter.Run(buffer, kKrnDecode), 0) << c.name;
  }
}

TEST(KrnFilter, DecompressRefusesBombsAndGarbage) {
  // Twice the limit of zeros compresses small but would expand past kKrnMaxDecompressed.
  // Decompress returns 0 and leaves out empty.
  std::vector<uint8_t> zeros(2 * kKrnMaxDecompressed, 0), packed, out;
  ASSERT_EQ(Compress(zeros.data(), zeros.size(), packed), 1);
  EXPECT_EQ(Decompress(packed.data(), packed.size(), out), 0);
  EXPECT_TRUE(out.empty());
  // 64 bytes of 0xEE are not a valid compressed stream.
  std::vector<uint8_t> garbage(64, 0xEE);
  EXPECT_EQ(Decompress(garbage.data(), garbage.size(), out), 0);
}

TEST(KrnChunks, ComposeAndJoin) {
  std::vector<uint8_t> data(9000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  CKrnBuffer source, chunks, joined;
  source.Append(data.data(), data.size());
  // 9000 bytes at 4000 give chunks of 4000, 4000 and 1000, each behind a 4-byte length. They start
  // at 0, 4004 and 8008, and the source is emptied.
  ASSERT_EQ(ComposeChunks(source, chunks, 4000), 3);
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_EQ(KrnLoad32(chunks.Data()), 4000);
  EXPECT_EQ(KrnLoad32(chunks.Data(4004)), 4000);
  EXPECT_EQ(KrnLoad32(chunks.Data(8008)), 1000);
  ASSERT_EQ(JoinChunks(chunks, joined, 4000), 3);
  EXPECT_EQ(Bytes(joined), data);

  CKrnBuffer empty;
  // An empty source gives 0 chunks and an empty target.
  EXPECT_EQ(ComposeChunks(empty, chunks, 4000), 0);
  EXPECT_EQ(chunks.Size(), 0u);
}

TEST(KrnChunks, JoinRefusesBadLengthsAndLogsThem) {
  CapturingLog log;
  // The same object serves as both clock and appender, so every JoinChunks error line lands in
  // log.lines.
  KrnLogInit("Game", kKrnLogDefaultFlags, "", &log, &log);
  struct Case {
    int32_t length;
    size_t present;
  } cases[] = {{4001, 4001}, {-1, 10}, {50, 20}};
  for (const Case& c : cases) {
    CKrnBuffer source, target;
    std::vector<uint8_t> bytes;
    PutWords(bytes, {static_cast<uint32_t>(c.length)});
    bytes.resize(4 + c.present, 1);
    source.Append(bytes.data(), bytes.size());
    EXPECT_EQ(JoinChunks(source, target, 4000), 0) << c.length;
  }
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].find("packet length error! len = 4001\r\n"), std::string::npos);
  // Shut down while log is still alive, since it was passed in by pointer.
  KrnLogShutdown();
}

TEST(KrnFilter, TransformFileRoundTrip) {
  std::string dir = ::testing::TempDir();
  std::string plain = dir + "krn_plain.bin", sealed = dir + "krn_sealed.bin", back = dir + "krn_back.bin";
  std::vector<uint8_t> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 3);
  std::FILE* f = std::fopen(plain.c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);

  CKrnFilter filter(kKey, 128, 0x100, 0);
  // 10000 bytes are processed in blocks of 4096, sealed with AES only, then unsealed.
  ASSERT_EQ(filter.TransformFile(plain.c_str(), sealed.c_str(), 4096, kKrnEncode), 1);
  ASSERT_EQ(filter.TransformFile(sealed.c_str(), back.c_str(), 4096, kKrnDecode), 1);
  // The read buffer is larger than the data, so extra output would show as a size mismatch instead
  // of being cut off.
  std::vector<uint8_t> result(20000);
  f = std::fopen(back.c_str(), "rb");
  result.resize(std::fread(result.data(), 1, result.size(), f));
  std::fclose(f);
  EXPECT_EQ(result, data);

  // A sealed file cut short, or a plain file read as a sealed one, is refused.
  f = std::fopen(sealed.c_str(), "r+b");
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  // Drops the last 5 bytes and rewrites the sealed file with what remains.
  std::vector<uint8_t> cut(static_cast<size_t>(n) - 5);
  f = std::fopen(sealed.c_str(), "rb");
  std::fread(cut.data(), 1, cut.size(), f);
  std::fclose(f);
  f = std::fopen(sealed.c_str(), "wb");
  std::fwrite(cut.data(), 1, cut.size(), f);
  std::fclose(f);
  // A truncated sealed file, a plain file read as sealed, and a missing input each return 0.
  EXPECT_EQ(filter.TransformFile(sealed.c_str(), back.c_str(), 4096, kKrnDecode), 0);
  EXPECT_EQ(filter.TransformFile(plain.c_str(), back.c_str(), 4096, kKrnDecode), 0);
  EXPECT_EQ(filter.TransformFile((dir + "missing").c_str(), back.c_str(), 4096, kKrnEncode), 0);
  std::remove(plain.c_str());
  std::remove(sealed.c_str());
  std::remove(back.c_str());
}
