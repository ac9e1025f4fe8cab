// Messages between the library and its owner: serialising, the encode path of a request
// (filter chain and chunks), unpacking a reassembled message, and the CRC-32.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/krn_buffer.h"
#include "net/krn_record.h"

// Key and flags of a connection's filter chain.
struct KrnFilterParams {
  const uint8_t* pKey = nullptr;  // not owned
  int nKeyBits = 0;
  int nCipherFlags = 0;
  int nCompressionFlags = 0;
};

void FreeMessagePayload(KrnMessage* pMessage);
// Gives the target its own copy of the payload (null for length 0); returns the length.
int CopyMessage(KrnMessage& target, const KrnMessage& source);
// Frees a heap transport header and a heap message with its payload (either may be null),
// and forgets the pair if it was tracked.
void FreeNetEvent(KrnTransportHeader* pHeader, KrnMessage* pMessage);
// A net event crosses threads as two heap pointers in a window message, and any program on
// the desktop can post numbers under that message. The sender tracks each pair it posts;
// a receiver touches only a tracked pair (it stays tracked until FreeNetEvent).
void TrackNetEvent(const KrnTransportHeader* pHeader, const KrnMessage* pMessage);
bool IsTrackedNetEvent(const KrnTransportHeader* pHeader, const KrnMessage* pMessage);

// Header, int32 length and payload; false for a negative length or a missing payload.
bool SerialiseMessage(const KrnMessage& message, CKrnBuffer& out);
// Serialise, filter, cut into chunks of at most nLargestChunk: the first steps of a request.
bool EncodeMessage(const KrnMessage& message, const KrnFilterParams& params, int nLargestChunk, CKrnBuffer& chunks);

// A reassembled message (transport header, then the chunk stream) into two new heap
// records; 1, or 0 with nothing allocated.
int UnpackMessage(const uint8_t* pData, size_t nLength, KrnTransportHeader** ppHeader, KrnMessage** ppMessage,
                  const KrnFilterParams& params, int nLargestChunk);

uint32_t ComputeCrc32(const uint8_t* pData, size_t nLength);
// The CRC of what crc covered followed by these bytes (crc 0 starts afresh).
uint32_t ContinueCrc32(uint32_t crc, const uint8_t* pData, size_t nLength);
