/*
 * Builds, copies and frees the heap records that carry a message between the network thread and
 * its owner. Outgoing, a message is serialised, filtered and cut into chunks; incoming, the chunks
 * are joined, unfiltered and split back into header and payload. Freeing an event ties into
 * tracking: only a tracked header releases one event on its connection's gauge. The CRC helpers
 * wrap zlib's crc32.
 */
#include "net/krn_message.h"

#include <zlib.h>

#include <cstring>
#include <memory>

#include "net/krn_event_gauge.h"
#include "net/krn_filter.h"
#include "net/tracked_pointers.h"

void FreeMessagePayload(KrnMessage* pMessage) {
  if (!pMessage) return;
  delete[] pMessage->pPayload;
  pMessage->pPayload = nullptr;
}

int CopyMessage(KrnMessage& target, const KrnMessage& source) {
  std::memcpy(target.header, source.header, sizeof target.header);
  target.nLength = source.nLength;
  target.pPayload = nullptr;
  // A zero or negative length, or a null payload, gives a target with length 0 and no payload.
  if (source.nLength > 0 && source.pPayload) {
    target.pPayload = new uint8_t[source.nLength];
    std::memcpy(target.pPayload, source.pPayload, static_cast<size_t>(source.nLength));
  } else {
    target.nLength = 0;
  }
  return target.nLength;
}

void TrackNetEvent(const KrnTransportHeader* pHeader, const KrnMessage* pMessage) {
  if (pHeader) TrackPointer(pHeader, TrackedPointer{pMessage, 0});
}

bool IsTrackedNetEvent(const KrnTransportHeader* pHeader, const KrnMessage* pMessage) {
  TrackedPointer entry;
  return FindTrackedPointer(pHeader, &entry) && entry.pPartner == pMessage && entry.nSendingThread == 0;
}

void FreeNetEvent(KrnTransportHeader* pHeader, KrnMessage* pMessage) {
  // An event its socket handed out leaves room for the next one.
  if (pHeader && TakeTrackedPointer(pHeader)) ReleaseEventOf(pHeader->nConnectionId);
  FreeMessagePayload(pMessage);
  delete pMessage;
  delete pHeader;
}

bool SerialiseMessage(const KrnMessage& message, CKrnBuffer& out) {
  if (message.nLength < 0 || (message.nLength > 0 && !message.pPayload)) return false;
  out.Clear();
  out.Append(message.header, sizeof message.header);
  uint8_t word[4];
  KrnStore32(word, static_cast<uint32_t>(message.nLength));
  out.Append(word, 4);
  out.Append(message.pPayload, static_cast<size_t>(message.nLength));
  return true;
}

bool EncodeMessage(const KrnMessage& message, const KrnFilterParams& params, int nLargestChunk, CKrnBuffer& chunks) {
  CKrnBuffer serialised;
  if (!SerialiseMessage(message, serialised)) return false;
  CKrnFilter filter(params.pKey, params.nKeyBits, params.nCipherFlags, params.nCompressionFlags);
  if (!filter.Run(serialised, kKrnEncode)) return false;
  ComposeChunks(serialised, chunks, nLargestChunk);
  return true;
}

int UnpackMessage(const uint8_t* pData, size_t nLength, KrnTransportHeader** ppHeader, KrnMessage** ppMessage,
                  const KrnFilterParams& params, int nLargestChunk) {
  *ppHeader = nullptr;
  *ppMessage = nullptr;
  if (nLength < sizeof(KrnTransportHeader)) return 0;
  // The records stay in unique_ptrs until the end, so every early return frees them and leaves
  // both outputs null.
  auto header = std::make_unique<KrnTransportHeader>();
  std::memcpy(header.get(), pData, sizeof *header);

  CKrnBuffer chunks, joined;
  chunks.Append(pData + sizeof *header, nLength - sizeof *header);
  if (JoinChunks(chunks, joined, nLargestChunk) <= 0) return 0;
  CKrnFilter filter(params.pKey, params.nKeyBits, params.nCipherFlags, params.nCompressionFlags);
  // At least the 24-byte header and the payload length word must remain after decoding.
  if (!filter.Run(joined, kKrnDecode) || joined.Size() < kKrnSerialisedPrefix) return 0;

  auto message = std::make_unique<KrnMessage>();
  std::memset(message.get(), 0, sizeof *message);
  std::memcpy(message->header, joined.Data(), kKrnMessageHeaderSize);
  int32_t nPayload = KrnLoad32(joined.Data(kKrnMessageHeaderSize));
  // The payload may not run past the decoded bytes, and any bytes after it are ignored; e.g. 40
  // decoded bytes allow a payload of at most 12.
  if (nPayload < 0 || static_cast<size_t>(nPayload) > joined.Size() - kKrnSerialisedPrefix) return 0;
  message->nLength = nPayload;
  if (nPayload > 0) {
    message->pPayload = new uint8_t[nPayload];
    std::memcpy(message->pPayload, joined.Data(kKrnSerialisedPrefix), static_cast<size_t>(nPayload));
  }
  *ppHeader = header.release();
  *ppMessage = message.release();
  return 1;
}

uint32_t ComputeCrc32(const uint8_t* pData, size_t nLength) { return ContinueCrc32(0, pData, nLength); }

uint32_t ContinueCrc32(uint32_t nCrc, const uint8_t* pData, size_t nLength) {
  uLong crc = nCrc;
  // zlib's crc32 is the IEEE 802.3 CRC (reflected 0x04C11DB7, init and final complement);
  // its empty CRC is 0.
  while (nLength > 0) {
    // crc32 takes its length as uInt, so long inputs go in pieces of at most 2^30 bytes;
    // continuing over the pieces gives the same CRC as a single call.
    uInt nPiece = nLength > 0x40000000 ? 0x40000000 : static_cast<uInt>(nLength);
    crc = crc32(crc, pData, nPiece);
    pData += nPiece;
    nLength -= nPiece;
  }
  return static_cast<uint32_t>(crc);
}
