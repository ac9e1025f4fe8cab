/*
 * Encodes a buffer by compressing, then enciphering, where each stage replaces the buffer with a
 * KrnStageHeader and its output, and decodes by taking those stages off in reverse order. The
 * filter keeps only the key pointer and the flags from the constructor or SetParams, so the key
 * bytes must outlive every run. Files go through the cipher stage alone, as one length-prefixed
 * stage per block. ComposeChunks and JoinChunks cut the filtered bytes into [int32 length][bytes]
 * chunks and put them back together.
 */
#include "net/krn_filter.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "net/krn_aes.h"
#include "net/krn_log.h"

namespace {
// Deflate takes up to 32 KiB of input at a time and its output is drained 4 KiB at a time;
// inflation uses the opposite sizes, since its output outgrows its input.
constexpr size_t kDeflateInPiece = 32768;
constexpr size_t kDeflateOutPiece = 4096;
constexpr size_t kInflateInPiece = 4096;
constexpr size_t kInflateOutPiece = 32768;
}  // namespace

int Compress(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& out) {
  out.clear();
  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return 0;
  uint8_t piece[kDeflateOutPiece];
  bool bOk = true;
  // Example: 70000 bytes go in as pieces of 32768, 32768 and 4464, and each sync flush makes all
  // output for a piece available before the next piece is fed.
  for (size_t nDone = 0; bOk && nDone < nLength; nDone += kDeflateInPiece) {
    size_t nIn = nLength - nDone < kDeflateInPiece ? nLength - nDone : kDeflateInPiece;
    stream.next_in = const_cast<Bytef*>(pData + nDone);
    stream.avail_in = static_cast<uInt>(nIn);
    do {
      stream.next_out = piece;
      stream.avail_out = sizeof piece;
      if (deflate(&stream, Z_SYNC_FLUSH) == Z_STREAM_ERROR) {
        bOk = false;
        break;
      }
      out.insert(out.end(), piece, piece + (sizeof piece - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  if (!bOk) out.clear();
  // Empty input gives empty output and so 0, which RunCompression handles like a failed
  // compression.
  return out.empty() ? 0 : 1;
}

int Decompress(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& out, size_t nLimit) {
  out.clear();
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return 0;
  std::vector<uint8_t> piece(kInflateOutPiece);
  bool bOk = true, bEnd = false;
  for (size_t nDone = 0; bOk && !bEnd && nDone < nLength; nDone += kInflateInPiece) {
    size_t nIn = nLength - nDone < kInflateInPiece ? nLength - nDone : kInflateInPiece;
    stream.next_in = const_cast<Bytef*>(pData + nDone);
    stream.avail_in = static_cast<uInt>(nIn);
    do {
      stream.next_out = piece.data();
      stream.avail_out = static_cast<uInt>(piece.size());
      int nResult = inflate(&stream, Z_SYNC_FLUSH);
      // Z_BUF_ERROR only means no progress was possible with what is left of this piece, so it
      // ends the inner loop instead of failing the stream.
      if (nResult != Z_OK && nResult != Z_STREAM_END && nResult != Z_BUF_ERROR) {
        bOk = false;
        break;
      }
      out.insert(out.end(), piece.data(), piece.data() + (piece.size() - stream.avail_out));
      // The check follows each output piece, so an output of exactly nLimit passes and anything
      // longer is refused with out cleared.
      if (out.size() > nLimit) {
        bOk = false;
        break;
      }
      bEnd = nResult == Z_STREAM_END;
    } while (!bEnd && stream.avail_out == 0);
  }
  inflateEnd(&stream);
  if (!bOk) out.clear();
  return out.empty() ? 0 : 1;
}

int CKrnZlibStage::Transform(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& out, int nFlags) {
  if (!(nFlags & kKrnCompressZlib)) return 0;
  if (nFlags & kKrnEncode) return Compress(pData, nLength, out);
  if (nFlags & kKrnDecode) return Decompress(pData, nLength, out);
  return 0;
}

int CKrnAesStage::Transform(const uint8_t* pKey, int nKeyBits, const uint8_t* pData, size_t nLength, uint8_t* pOut,
                            size_t* pOutLength, int nFlags) {
  if (!(nFlags & kKrnCipherAes) || !(nFlags & (kKrnEncode | kKrnDecode))) return 0;
  // A null output only asks for the length, which is answered before the key is checked; a bad key
  // shows up on the call that writes.
  if (!pOut) {
    *pOutLength = CKrnAes::EcbOutputLength(nLength);
    return 1;
  }
  CKrnAes aes;
  if (!pKey || !aes.SetKey(pKey, nKeyBits)) return 0;
  if (nFlags & kKrnEncode)
    aes.EncryptEcb(pData, nLength, pOut, pOutLength);
  else
    aes.DecryptEcb(pData, nLength, pOut, pOutLength);
  return 1;
}

CKrnFilter::CKrnFilter(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags)
    : m_pKey(pKey), m_nKeyBits(nKeyBits), m_nCipherFlags(nCipherFlags), m_nCompressionFlags(nCompressionFlags) {}

int CKrnFilter::SetParams(const uint8_t* pKey, int nKeyBits, int nCipherFlags, int nCompressionFlags) {
  m_pKey = pKey;
  m_nKeyBits = nKeyBits;
  m_nCipherFlags = nCipherFlags;
  m_nCompressionFlags = nCompressionFlags;
  return 1;
}

int CKrnFilter::Run(CKrnBuffer& buffer, int nMode) {
  // Encoding leaves [cipher header][cipher data], whose deciphered bytes are [compression
  // header][compressed or plain bytes]; decoding peels them in that order. A failing stage stops
  // the chain and leaves the buffer as far as it got.
  if (nMode == kKrnEncode) return RunCompression(buffer, nMode) && RunCipher(buffer, nMode);
  if (nMode == kKrnDecode) return RunCipher(buffer, nMode) && RunCompression(buffer, nMode);
  return 0;
}

namespace {

// The new contents are built in a separate buffer and swapped in, because pData may point into
// buffer itself, as in the pass-through calls; the old bytes leave with staged.
void ReplaceWithStage(CKrnBuffer& buffer, int nFlags, size_t nInput, const uint8_t* pData, size_t nLength) {
  KrnStageHeader header{nFlags, static_cast<int32_t>(nInput), 0, 0, static_cast<int32_t>(nLength)};
  CKrnBuffer staged;
  staged.Append(&header, sizeof header);
  staged.Append(pData, nLength);
  buffer.Swap(staged);
}

// Reads the stage header off the front; false when the stated lengths do not fit.
bool TakeStageHeader(CKrnBuffer& buffer, KrnStageHeader& header) {
  if (buffer.Size() < sizeof header) return false;
  std::memcpy(&header, buffer.Data(), sizeof header);
  buffer.Drop(sizeof header);
  // The header is dropped even when the check fails; the stated data length must equal the
  // remaining bytes exactly.
  return header.nDataLength >= 0 && header.nInputLength >= 0 &&
         static_cast<size_t>(header.nDataLength) == buffer.Size();
}

// Asks the stage for the output length, then transforms the whole buffer into out.
bool RunAes(CKrnAesStage& aes, const uint8_t* pKey, int nKeyBits, const CKrnBuffer& buffer, int nFlags,
            std::vector<uint8_t>& out) {
  size_t nOut = 0;
  if (!aes.Transform(pKey, nKeyBits, buffer.Data(), buffer.Size(), nullptr, &nOut, nFlags)) return false;
  out.resize(nOut);
  return aes.Transform(pKey, nKeyBits, buffer.Data(), buffer.Size(), out.data(), &nOut, nFlags) != 0;
}

}  // namespace

int CKrnFilter::RunCompression(CKrnBuffer& buffer, int nMode) {
  if (nMode == kKrnEncode) {
    size_t n = buffer.Size();
    std::vector<uint8_t> out;
    // No compression flags or a failed compression still produce a stage, with flags 0, so
    // decoding always finds a header to take.
    if (m_nCompressionFlags && m_zlib.Transform(buffer.Data(), n, out, m_nCompressionFlags | kKrnEncode))
      ReplaceWithStage(buffer, m_nCompressionFlags, n, out.data(), out.size());
    else
      ReplaceWithStage(buffer, 0, n, buffer.Data(), n);  // nothing gained: sent as it is
    return 1;
  }
  KrnStageHeader header;
  if (!TakeStageHeader(buffer, header)) return 0;
  // Flags 0: once the header is taken, the buffer already holds the stage's input.
  if (header.nFlags == 0) return 1;
  std::vector<uint8_t> out;
  if (!m_zlib.Transform(buffer.Data(), buffer.Size(), out, header.nFlags | kKrnDecode)) return 0;
  buffer.Clear();
  buffer.Append(out.data(), out.size());
  return 1;
}

int CKrnFilter::RunCipher(CKrnBuffer& buffer, int nMode) {
  if (nMode == kKrnEncode) {
    size_t n = buffer.Size();
    if (!m_nCipherFlags) {
      ReplaceWithStage(buffer, 0, n, buffer.Data(), n);
      return 1;
    }
    std::vector<uint8_t> out;
    if (!RunAes(m_aes, m_pKey, m_nKeyBits, buffer, m_nCipherFlags | kKrnEncode, out)) return 0;
    ReplaceWithStage(buffer, m_nCipherFlags, n, out.data(), out.size());
    return 1;
  }
  KrnStageHeader header;
  if (!TakeStageHeader(buffer, header)) return 0;
  if (header.nFlags == 0) return 1;
  // The stated input length may not exceed the enciphered bytes; the deciphered output is then cut
  // back to that length.
  if (static_cast<size_t>(header.nInputLength) > buffer.Size()) return 0;
  std::vector<uint8_t> out;
  if (!RunAes(m_aes, m_pKey, m_nKeyBits, buffer, header.nFlags | kKrnDecode, out)) return 0;
  buffer.Clear();
  buffer.Append(out.data(), static_cast<size_t>(header.nInputLength));
  return 1;
}

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File OpenFile(const char* pPath, const char* pMode) {
  return File(pPath ? std::fopen(pPath, pMode) : nullptr, &std::fclose);
}

// Reads the next block to transform: a plain block, or one stored stage when decoding.
// 1 with a block, 0 at the end, -1 on a malformed file.
int ReadFileBlock(std::FILE* f, int nBlockSize, int nMode, std::vector<uint8_t>& block) {
  size_t nWanted = static_cast<size_t>(nBlockSize);
  if (nMode == kKrnDecode) {
    uint8_t word[4];
    size_t nGot = std::fread(word, 1, 4, f);
    if (nGot == 0) return 0;
    int32_t n = KrnLoad32(word);
    // A stored stage is the 20-byte header plus the block, with 16 more bytes allowed for the
    // cipher; with nBlockSize 4096, lengths 20 to 4132 are accepted.
    size_t nLargest = sizeof(KrnStageHeader) + static_cast<size_t>(nBlockSize) + 16;
    if (nGot != 4 || n < static_cast<int32_t>(sizeof(KrnStageHeader)) || static_cast<size_t>(n) > nLargest) return -1;
    nWanted = static_cast<size_t>(n);
  }
  block.resize(nWanted);
  size_t nRead = std::fread(block.data(), 1, nWanted, f);
  if (nMode == kKrnDecode && nRead != nWanted) return -1;
  block.resize(nRead);
  return nRead > 0 ? 1 : 0;
}

}  // namespace

int CKrnFilter::TransformFile(const char* pSource, const char* pTarget, int nBlockSize, int nMode) {
  File source = OpenFile(pSource, "rb");
  File target = OpenFile(pTarget, "wb");
  if (!source || !target || nBlockSize <= 0 || (nMode != kKrnEncode && nMode != kKrnDecode)) return 0;
  std::vector<uint8_t> block;
  int nStatus;
  while ((nStatus = ReadFileBlock(source.get(), nBlockSize, nMode, block)) > 0) {
    CKrnBuffer buffer;
    buffer.Append(block.data(), block.size());
    if (!RunCipher(buffer, nMode)) return 0;
    // Encoding writes each stage's length word before it, which ReadFileBlock reads back when
    // decoding; decoding writes the recovered bytes alone.
    if (nMode == kKrnEncode) {
      uint8_t word[4];
      KrnStore32(word, static_cast<uint32_t>(buffer.Size()));
      std::fwrite(word, 1, 4, target.get());
    }
    std::fwrite(buffer.Data(), 1, buffer.Size(), target.get());
  }
  return nStatus == 0 ? 1 : 0;
}

int ComposeChunks(CKrnBuffer& source, CKrnBuffer& target, int nLargest) {
  target.Clear();
  // A limit outside 1..4000 becomes 4000. Example: a 9000-byte source gives chunks of 4000, 4000
  // and 1000, so 3 chunks and 9012 target bytes; an empty source gives 0 and an empty target.
  if (nLargest <= 0 || nLargest > kKrnMaxChunk) nLargest = kKrnMaxChunk;
  int nChunks = 0;
  size_t nSize = source.Size();
  for (size_t nAt = 0; nAt < nSize; nAt += static_cast<size_t>(nLargest), ++nChunks) {
    size_t nChunk = nSize - nAt < static_cast<size_t>(nLargest) ? nSize - nAt : nLargest;
    uint8_t word[4];
    KrnStore32(word, static_cast<uint32_t>(nChunk));
    target.Append(word, 4);
    target.Append(source.Data(nAt), nChunk);
  }
  source.Clear();
  return nChunks;
}

int JoinChunks(CKrnBuffer& source, CKrnBuffer& target, int nLargest) {
  target.Clear();
  int nChunks = 0;
  size_t nAt = 0, nSize = source.Size();
  // A chunk needs its length word and at least one more byte, so up to four trailing bytes end the
  // loop unread.
  while (nSize - nAt >= 5) {
    int32_t nLength = KrnLoad32(source.Data(nAt));
    nAt += 4;
    // nLargest is not clamped here; a bad length empties the source and returns 0, while chunks
    // already joined stay in target.
    if (nLength < 0 || nLength > nLargest || static_cast<size_t>(nLength) > nSize - nAt) {
      KrnLogWrite("packet length error! len = %ld", static_cast<long>(nLength));
      source.Clear();
      return 0;
    }
    target.Append(source.Data(nAt), static_cast<size_t>(nLength));
    nAt += static_cast<size_t>(nLength);
    ++nChunks;
  }
  source.Clear();
  return nChunks;
}
