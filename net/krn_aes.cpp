/*
 * AES block cipher with table-driven rounds and little-endian column words. Tables() builds the
 * lookup data once through call_once: the forward and inverse S-boxes, four byte-rotated forward
 * and inverse round tables that fold in the S-box and (Inv)MixColumns, and the round constants.
 * SetKey expands the key into encryption round keys and derives the equivalent-inverse-cipher
 * decryption keys from them. RunRounds drives both directions, and the ECB methods add the
 * zero-block padding. A successful SetKey must precede the block calls.
 */
#include "net/krn_aes.h"

#include <cstring>
#include <mutex>

// Tables are little-endian column words: byte 0 of a column is the low byte.
namespace {

struct AesTables {
  uint8_t fsb[256], rsb[256];
  uint32_t ft[4][256], rt[4][256];
  uint32_t rcon[10];
};

uint8_t XTime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Shift-and-add product in GF(2^8): each set bit of b adds the current a, and a is doubled modulo
// the AES polynomial at each step.
uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  for (; b; b >>= 1, a = XTime(a))
    if (b & 1) product ^= a;
  return product;
}

uint32_t Rotl8(uint32_t w) { return (w << 8) | (w >> 24); }
uint8_t RotlByte(uint8_t b, int n) { return static_cast<uint8_t>((b << n) | (b >> (8 - n))); }

void BuildSboxes(AesTables& t) {
  uint8_t pow[256], log[256] = {};
  uint8_t x = 1;
  for (int i = 0; i < 256; ++i) {
    pow[i] = x;
    log[x] = static_cast<uint8_t>(i);
    x ^= XTime(x);  // times 3, a generator of the field
  }
  for (int i = 0; i < 256; ++i) {
    // The inverse of i is g^(255 - log i) for the generator g. Zero has no inverse and maps to 0,
    // which gives an S-box entry of 0x63.
    uint8_t inverse = i ? pow[255 - log[i]] : 0;
    uint8_t s =
        inverse ^ RotlByte(inverse, 1) ^ RotlByte(inverse, 2) ^ RotlByte(inverse, 3) ^ RotlByte(inverse, 4) ^ 0x63;
    t.fsb[i] = s;
    t.rsb[s] = static_cast<uint8_t>(i);
  }
  x = 1;
  // The round constants come from repeated doubling: 1, 2, 4, ..., 0x80, then 0x1B and 0x36.
  for (int i = 0; i < 10; ++i, x = XTime(x)) t.rcon[i] = x;
}

const AesTables& Tables() {
  static AesTables s_tables;
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    AesTables& t = s_tables;
    BuildSboxes(t);
    for (int i = 0; i < 256; ++i) {
      uint8_t s = t.fsb[i];
      // Byte k of ft[0] is row k of MixColumns' output for s: 2s, s, s, 3s. Each later table
      // rotates the word by one byte, so table k serves the byte taken from row k.
      t.ft[0][i] = Multiply(2, s) | (uint32_t(s) << 8) | (uint32_t(s) << 16) | (uint32_t(Multiply(3, s)) << 24);
      uint8_t r = t.rsb[i];
      t.rt[0][i] = Multiply(14, r) | (uint32_t(Multiply(9, r)) << 8) | (uint32_t(Multiply(13, r)) << 16) |
                   (uint32_t(Multiply(11, r)) << 24);
      for (int k = 1; k < 4; ++k) {
        t.ft[k][i] = Rotl8(t.ft[k - 1][i]);
        t.rt[k][i] = Rotl8(t.rt[k - 1][i]);
      }
    }
  });
  return s_tables;
}

uint32_t LoadLe(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void StoreLe(uint32_t w, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(w >> (8 * i));
}

uint32_t SubWord(const AesTables& t, uint32_t w) {
  return t.fsb[w & 0xFF] | (uint32_t(t.fsb[(w >> 8) & 0xFF]) << 8) | (uint32_t(t.fsb[(w >> 16) & 0xFF]) << 16) |
         (uint32_t(t.fsb[w >> 24]) << 24);
}

uint32_t Byte(uint32_t w, int n) { return (w >> (8 * n)) & 0xFF; }

}  // namespace

int CKrnAes::SetKey(const uint8_t* pKey, int nBits) {
  const AesTables& t = Tables();
  int nWords = (nBits + 31) / 32;
  if (nBits != 128 && nBits != 192 && nBits != 256) {
    m_nRounds = 0;
    return 0;
  }
  // Gives 10, 12 or 14 rounds and 44, 52 or 60 key words; 60 fills m_encKeys exactly.
  m_nRounds = nWords + 6;
  int nTotal = 4 * (m_nRounds + 1);
  for (int i = 0; i < nWords; ++i) m_encKeys[i] = LoadLe(pKey + 4 * i);
  for (int i = nWords; i < nTotal; ++i) {
    uint32_t w = m_encKeys[i - 1];
    // Every nWords-th word gets RotWord (a right shift by 8 in little-endian words), then SubWord
    // and the round constant. 256-bit keys also substitute word 4 of each group.
    if (i % nWords == 0)
      w = SubWord(t, (w >> 8) | (w << 24)) ^ t.rcon[i / nWords - 1];
    else if (nWords > 6 && i % nWords == 4)
      w = SubWord(t, w);
    m_encKeys[i] = m_encKeys[i - nWords] ^ w;
  }
  // Equivalent inverse cipher: round keys in reverse, inner ones through InvMixColumns.
  for (int r = 0; r <= m_nRounds; ++r) {
    for (int c = 0; c < 4; ++c) {
      uint32_t w = m_encKeys[4 * (m_nRounds - r) + c];
      // rt[k][fsb[b]] applies InvMixColumns to b alone, because rt is built from rsb and rsb
      // undoes fsb.
      if (r > 0 && r < m_nRounds)
        w = t.rt[0][t.fsb[Byte(w, 0)]] ^ t.rt[1][t.fsb[Byte(w, 1)]] ^ t.rt[2][t.fsb[Byte(w, 2)]] ^
            t.rt[3][t.fsb[Byte(w, 3)]];
      m_decKeys[4 * r + c] = w;
    }
  }
  return 1;
}

namespace {

// The rounds of either direction: encryption reads column c + k for byte k, the
// equivalent inverse cipher column c - k.
void RunRounds(const uint32_t* rk, int nRounds, bool bDecrypt, const uint8_t in[16], uint8_t out[16]) {
  const AesTables& t = Tables();
  const uint32_t(*table)[256] = bDecrypt ? t.rt : t.ft;
  const uint8_t* sbox = bDecrypt ? t.rsb : t.fsb;
  // This lambda is ShiftRows: row k of output column c comes from column c + k when encrypting and
  // from c - k when decrypting, so row 1 of column 0 reads column 1 or column 3.
  auto column = [bDecrypt](int c, int k) { return bDecrypt ? (c + 4 - k) % 4 : (c + k) % 4; };
  uint32_t y[4], x[4];
  for (int c = 0; c < 4; ++c) y[c] = LoadLe(in + 4 * c) ^ rk[c];
  for (int r = 1; r < nRounds; ++r) {
    rk += 4;
    for (int c = 0; c < 4; ++c)
      x[c] = rk[c] ^ table[0][Byte(y[c], 0)] ^ table[1][Byte(y[column(c, 1)], 1)] ^ table[2][Byte(y[column(c, 2)], 2)] ^
             table[3][Byte(y[column(c, 3)], 3)];
    std::memcpy(y, x, sizeof y);
  }
  // The last round has no MixColumns, so it uses the plain S-box of its direction.
  rk += 4;
  for (int c = 0; c < 4; ++c) {
    uint32_t w = sbox[Byte(y[c], 0)] | (uint32_t(sbox[Byte(y[column(c, 1)], 1)]) << 8) |
                 (uint32_t(sbox[Byte(y[column(c, 2)], 2)]) << 16) | (uint32_t(sbox[Byte(y[column(c, 3)], 3)]) << 24);
    StoreLe(rk[c] ^ w, out + 4 * c);
  }
}

}  // namespace

void CKrnAes::EncryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  RunRounds(m_encKeys, m_nRounds, false, in, out);
}

void CKrnAes::DecryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  RunRounds(m_decKeys, m_nRounds, true, in, out);
}

namespace {
template <typename BlockFn>
void RunEcb(const uint8_t* pData, size_t nLength, uint8_t* pOut, BlockFn block) {
  size_t nFull = nLength - nLength % 16;
  for (size_t i = 0; i < nFull; i += 16) block(pData + i, pOut + i);
  uint8_t last[16] = {};
  if (nLength > nFull) std::memcpy(last, pData + nFull, nLength - nFull);
  // The final block always runs, either as a zero-filled tail or as a whole zero block when the
  // length is a multiple of 16: 20 bytes become 32, and 32 become 48.
  block(last, pOut + nFull);
}
}  // namespace

void CKrnAes::EncryptEcb(const uint8_t* pData, size_t nLength, uint8_t* pOut, size_t* pOutLength) const {
  *pOutLength = EcbOutputLength(nLength);
  if (pOut) RunEcb(pData, nLength, pOut, [this](const uint8_t* in, uint8_t* out) { EncryptBlock(in, out); });
}

void CKrnAes::DecryptEcb(const uint8_t* pData, size_t nLength, uint8_t* pOut, size_t* pOutLength) const {
  *pOutLength = EcbOutputLength(nLength);
  // pOut must hold EcbOutputLength(nLength) bytes.
  if (!pOut) return;
  size_t nFull = nLength - nLength % 16;
  for (size_t i = 0; i < nFull; i += 16) DecryptBlock(pData + i, pOut + i);
  if (nLength % 16) {
    uint8_t last[16] = {};
    std::memcpy(last, pData + nFull, nLength - nFull);
    DecryptBlock(last, pOut + nFull);
  } else {
    // Whole blocks in: the stated length has one block more than was decrypted.
    std::memset(pOut + nFull, 0, 16);
  }
}
