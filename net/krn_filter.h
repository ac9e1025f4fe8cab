// The filter chain: a compression stage then a cipher stage, each wrapping its output in
// a KrnStageHeader, and the cutting of the result into chunks of at most 4000 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/krn_buffer.h"
#include "net/krn_record.h"

// Largest output a decompression may produce; a longer one is refused.
constexpr size_t kKrnMaxDecompressed = 1024 * 1024;

// zlib deflate with sync flushes, never finished (no final block, no trailer).
int Compress(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& out);
// Accepts a stream without an end; refuses corrupt data and output above nLimit.
int Decompress(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& out, size_t nLimit = kKrnMaxDecompressed);

class CKrnZlibStage {
 public:
  virtual ~CKrnZlibStage() = default;
  // 0 unless nFlags has 0x400; 1 compresses, 2 decompresses.
  int Transform(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& out, int nFlags);
};

class CKrnAesStage {
 public:
  virtual ~CKrnAesStage() = default;
  // 0 unless nFlags has 0x100 and the key is valid; 1 encrypts, 2 decrypts.
  // With a null output only the output length is given.
  int Transform(const uint8_t* pKey, int nKeyBits, const uint8_t* pData, size_t nLength, uint8_t* pOut,
                size_t* pOutLength, int nFlags);
};

class CKrnFilter {
 public:
  CKrnFilter(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags);
  virtual ~CKrnFilter() = default;

  // Mode 1 encodes (compression, then cipher), 2 decodes (cipher, then compression).
  virtual int Run(CKrnBuffer& buffer, int nMode);
  virtual int SetParams(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags);
  virtual int RunCompression(CKrnBuffer& buffer, int nMode);
  virtual int RunCipher(CKrnBuffer& buffer, int nMode);
  // Runs a file through the cipher stage in blocks of nBlockSize bytes. An encoded file
  // holds one [int32 length][cipher stage] per block, so that it decodes block by block
  // back to the source. 0 when a file cannot be opened or the source is malformed.
  virtual int TransformFile(const char* pSource, const char* pTarget, int nBlockSize, int nMode);

 private:
  const uint8_t* m_pKey;
  int m_nKeyBits;
  int m_nCipherFlags;
  int m_nCompressionFlags;
  CKrnZlibStage m_zlib;
  CKrnAesStage m_aes;
};

// Moves the source into [int32 len][bytes] chunks of at most nLargest bytes; returns the
// number of chunks.
int ComposeChunks(CKrnBuffer& source, CKrnBuffer& target, int nLargest);
// The reverse; 0 (and a log line) on a bad chunk length or a short chunk.
int JoinChunks(CKrnBuffer& source, CKrnBuffer& target, int nLargest);
