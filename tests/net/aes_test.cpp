/*
 * Checks CKrnAes against fixed known-answer blocks for 128-, 192- and 256-bit keys, and its ECB
 * mode against OpenSSL's AES-ECB over seeded random data. EncryptEcb is called twice. The first
 * call has a null output and only learns the padded length. The second fills a buffer of that
 * size. DecryptEcb writes into a buffer sized by EcbOutputLength. Together the tests fix that
 * SetKey takes a length in bits and returns 1 or 0, and that ECB input gains zero padding up to
 * the next block, or one whole extra block when its length is already a multiple of 16.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "net/krn_aes.h"

namespace {

// Reads two hex digits per byte. The i + 1 < size bound drops a trailing odd digit.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Each byte is the low 8 bits of one draw, so a fixed seed gives the same keys and data on every
// run.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Reference: OpenSSL's AES-ECB without padding over whole blocks.
std::vector<uint8_t> OpenSslEcb(const std::vector<uint8_t>& key, const std::vector<uint8_t>& in) {
  // Any key size other than 16 or 24 bytes selects AES-256.
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                             : key.size() == 24 ? EVP_aes_192_ecb()
                                                : EVP_aes_256_ecb();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), nullptr);
  // With padding off, OpenSSL takes whole blocks only, so callers zero-pad first, just as CKrnAes
  // does.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  // The 16 spare bytes give EncryptFinal_ex room. For whole-block input without padding it writes
  // nothing, so the resize leaves exactly in.size() bytes.
  std::vector<uint8_t> out(in.size() + 16);
  int n = 0, nFinal = 0;
  EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n, &nFinal);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + nFinal));
  return out;
}

}  // namespace

TEST(KrnAes, Fips197Vectors) {
  const auto plain = FromHex("00112233445566778899aabbccddeeff");
  struct Case {
    int bits;
    const char* key;
    const char* cipher;
  } cases[] = {
      {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
  };
  // Each case encrypts the same plain block, compares with the expected cipher text, then checks
  // that DecryptBlock restores the plain block.
  for (const Case& c : cases) {
    CKrnAes aes;
    ASSERT_EQ(aes.SetKey(FromHex(c.key).data(), c.bits), 1);
    uint8_t out[16], back[16];
    aes.EncryptBlock(plain.data(), out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), FromHex(c.cipher)) << c.bits;
    aes.DecryptBlock(out, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16), plain) << c.bits;
  }
}

TEST(KrnAes, RefusesOtherKeyLengths) {
  CKrnAes aes;
  uint8_t key[32] = {};
  // 64 and 160 bits are not AES key sizes, so both calls return 0.
  EXPECT_EQ(aes.SetKey(key, 64), 0);
  EXPECT_EQ(aes.SetKey(key, 160), 0);
}

TEST(KrnAes, EcbMatchesOpenSslOnRandomData) {
  std::mt19937 rng(1234);
  for (size_t keyBytes : {16u, 24u, 32u}) {
    // The lengths cover empty input, a partial block, exactly one block, one byte over, and long
    // inputs.
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u, 4000u}) {
      auto key = RandomBytes(rng, keyBytes);
      auto data = RandomBytes(rng, n);
      CKrnAes aes;
      ASSERT_EQ(aes.SetKey(key.data(), static_cast<int>(keyBytes * 8)), 1);
      size_t nOut = 0;
      aes.EncryptEcb(data.data(), n, nullptr, &nOut);
      // Worked values: n = 17 gives 17 - 1 + 16 = 32, n = 16 also gives 32, and n = 0 gives 16. A
      // whole final block therefore still gets a full block of padding.
      ASSERT_EQ(nOut, n - n % 16 + 16);
      std::vector<uint8_t> ours(nOut);
      aes.EncryptEcb(data.data(), n, ours.data(), &nOut);
      // The reference sees the same zero padding: a partial block filled, or a
      // whole zero block after full ones.
      std::vector<uint8_t> padded = data;
      // Zero-extending the plain data to nOut reproduces the padding, so the reference sees the
      // same blocks.
      padded.resize(nOut, 0);
      EXPECT_EQ(ours, OpenSslEcb(key, padded)) << keyBytes << " " << n;

      // Decryption reports ours.size() + 16. Only the first n bytes are compared, because the zero
      // padding also comes back.
      std::vector<uint8_t> back(CKrnAes::EcbOutputLength(ours.size()));
      aes.DecryptEcb(ours.data(), ours.size(), back.data(), &nOut);
      EXPECT_EQ(nOut, ours.size() + 16);
      EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    }
  }
}

// 32 bytes are two whole blocks, so the third block is padding only. It must equal a zero block
// encrypted under the same key.
TEST(KrnAes, ThirtyTwoBytesGiveThreeBlocks) {
  CKrnAes aes;
  // The remaining 13 key bytes are zero.
  uint8_t key[16] = {1, 2, 3};
  aes.SetKey(key, 128);
  std::vector<uint8_t> data(32, 0x55), out(48);
  size_t nOut = 0;
  aes.EncryptEcb(data.data(), data.size(), out.data(), &nOut);
  ASSERT_EQ(nOut, 48u);
  uint8_t zero[16] = {}, zeroCipher[16];
  aes.EncryptBlock(zero, zeroCipher);
  EXPECT_TRUE(std::equal(zeroCipher, zeroCipher + 16, out.begin() + 32));
}
