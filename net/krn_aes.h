// AES (FIPS-197) with 128-, 192- and 256-bit keys, and ECB over whole buffers with the
// library's padding: a trailing partial block is zero-filled, and input that fills
// whole blocks gets one more encrypted block of zeros, so the output is always
// len - len % 16 + 16 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

class CKrnAes {
 public:
  static constexpr int kBlock = 16;

  CKrnAes() = default;
  virtual ~CKrnAes() = default;

  // 1 for 128, 192 or 256 bits; 0 (and no key) for any other length.
  virtual int SetKey(const uint8_t* pKey, int nBits);
  virtual void EncryptBlock(const uint8_t in[16], uint8_t out[16]) const;
  virtual void DecryptBlock(const uint8_t in[16], uint8_t out[16]) const;

  static size_t EcbOutputLength(size_t nLength) { return nLength - nLength % 16 + 16; }
  // With a null output only the length is given.
  void EncryptEcb(const uint8_t* pData, size_t nLength, uint8_t* pOut, size_t* pOutLength) const;
  void DecryptEcb(const uint8_t* pData, size_t nLength, uint8_t* pOut, size_t* pOutLength) const;

 private:
  uint32_t m_encKeys[60] = {};
  uint32_t m_decKeys[60] = {};
  int m_nRounds = 0;
};
