// Transport format on the TCP stream. All integers are little-endian int32.
//
// Stream:  [int32 n][n bytes] ...  The first record after a connect is the raw hello
//          (no header); every later record is
//            0   int32 n = L + 56        (the bytes that follow this word)
//            4   KrnRecordHeader (52)
//            56  int32 L                 (chunk data length, 1 .. largest chunk)
//            60  L bytes of chunk data
// CRC-32 (IEEE 802.3, as zlib's crc32) covers the whole record from its length word,
// computed with the checksum flag and CRC words zero.
//
// Filter stage: KrnStageHeader (20) then the stage's data.
// Serialised message: 24-byte game header, int32 payload length, payload.
// Reassembled message: KrnTransportHeader (24) then the chunk stream [int32 L][L bytes]...
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kKrnRecordTypeMessage = 1;
constexpr int kKrnRecordTypeReply = 2;
constexpr int kKrnLengthWord = 4;
constexpr int kKrnRecordHeaderSize = 52;
constexpr int kKrnRecordOverhead = kKrnRecordHeaderSize + 4;  // header + data length word
constexpr int kKrnMaxChunk = 4000;                            // the piece buffers' size
constexpr int kKrnMessageHeaderSize = 24;
constexpr int kKrnSerialisedPrefix = kKrnMessageHeaderSize + 4;
// Largest reassembled message accepted: well above the 5048-byte table state with its
// message, stage and chunk headers.
constexpr size_t kKrnMaxReassembly = 64 * 1024;

struct KrnRecordHeader {
  int32_t nType;         // 0  1 message, 2 reply
  int32_t nSequence;     // 4  record sequence number on the connection, from 1
  int32_t nHasCrc;       // 8  1 when dwCrc holds the CRC-32
  uint32_t dwCrc;        // 12
  int32_t nReserved16;   // 16
  int32_t nReserved20;   // 20
  int32_t nMessageId;    // 24 per peer, from 1; a reply carries its request's id
  int32_t nFragment;     // 28 from 1
  int32_t nLast;         // 32 1 on the last record of a message
  int32_t nReserved36;   // 36
  int32_t nReplyWanted;  // 40 1: the sender waits for a reply
  int32_t nReserved44;   // 44
  int32_t nReserved48;   // 48
};
static_assert(sizeof(KrnRecordHeader) == kKrnRecordHeaderSize, "record header is 52 bytes");
static_assert(offsetof(KrnRecordHeader, nSequence) == 4, "");
static_assert(offsetof(KrnRecordHeader, nHasCrc) == 8, "");
static_assert(offsetof(KrnRecordHeader, dwCrc) == 12, "");
static_assert(offsetof(KrnRecordHeader, nMessageId) == 24, "");
static_assert(offsetof(KrnRecordHeader, nFragment) == 28, "");
static_assert(offsetof(KrnRecordHeader, nLast) == 32, "");
static_assert(offsetof(KrnRecordHeader, nReplyWanted) == 40, "");

// Offsets within a whole record (from its length word).
constexpr int kKrnRecordHeaderAt = 4;
constexpr int kKrnRecordCrcFlagAt = kKrnRecordHeaderAt + offsetof(KrnRecordHeader, nHasCrc);
constexpr int kKrnRecordCrcAt = kKrnRecordHeaderAt + offsetof(KrnRecordHeader, dwCrc);
constexpr int kKrnRecordDataLengthAt = kKrnRecordHeaderAt + kKrnRecordHeaderSize;
constexpr int kKrnRecordDataAt = kKrnRecordDataLengthAt + 4;
static_assert(kKrnRecordCrcFlagAt == 12 && kKrnRecordCrcAt == 16, "");
static_assert(kKrnRecordDataLengthAt == 56 && kKrnRecordDataAt == 60, "");

struct KrnTransportHeader {
  int32_t nSocket;
  int32_t nMessageId;
  int32_t nReplyWanted;
  int32_t nConnectionId;
  int32_t nUnused1;
  int32_t nUnused2;
};
static_assert(sizeof(KrnTransportHeader) == 24, "transport header is six words");
static_assert(offsetof(KrnTransportHeader, nConnectionId) == 12, "");

struct KrnMessage {
  uint8_t header[kKrnMessageHeaderSize];  // opaque; the game's code is the second int32
  int32_t nLength;
  uint8_t* pPayload;  // new[] block of nLength bytes, null for 0; owned by the holder
};
static_assert(offsetof(KrnMessage, nLength) == 24, "");
static_assert(offsetof(KrnMessage, pPayload) == 28 || sizeof(void*) != 4, "");
static_assert(sizeof(KrnMessage) == 32 || sizeof(void*) != 4, "32 bytes in the 32-bit build");

struct KrnStageHeader {
  int32_t nFlags;        // 0  flags applied; 0 when the data is the input itself
  int32_t nInputLength;  // 4  length of the stage's input
  int32_t nReserved8;    // 8
  int32_t nReserved12;   // 12
  int32_t nDataLength;   // 16 length of the data that follows
};
static_assert(sizeof(KrnStageHeader) == 20, "stage header with its length word");
static_assert(offsetof(KrnStageHeader, nDataLength) == 16, "");

// Filter flags.
constexpr int kKrnEncode = 1;
constexpr int kKrnDecode = 2;
constexpr int kKrnCipherAes = 0x100;
constexpr int kKrnCompressZlib = 0x400;

inline int32_t KrnLoad32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
}

inline void KrnStore32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
