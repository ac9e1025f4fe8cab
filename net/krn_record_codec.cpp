/*
 * Turns a chunk stream into framed records and back. ComposeRecords walks the length-prefixed
 * chunks and has BuildRecord frame each one as [n][header][L][data], optionally sealed with a CRC.
 * CKrnRecordReader buffers incoming bytes in Feed, checks each complete record with CheckRecord
 * and routes it through HandleRecord to message or reply reassembly; both rebuild a transport
 * header followed by the original chunk stream for the sink. Message state is used only from Feed.
 * Reply state is shared with the requester under m_replyLock, and ExpectReply must arm an id
 * before that id's reply records arrive.
 */
#include "net/krn_record_codec.h"

#include <algorithm>
#include <cstring>

#include "net/krn_log.h"
#include "net/krn_message.h"

void BuildRecord(const uint8_t* pData, int nLength, KrnRecordHeader header, bool bChecksum, CKrnBuffer& out) {
  size_t nStart = out.Size();
  uint8_t word[4];
  // The length word counts every byte after itself: the header, the data length word and the data,
  // which is why the reader consumes n + 4 bytes per record.
  KrnStore32(word, static_cast<uint32_t>(nLength + kKrnRecordOverhead));
  // Flag and CRC stay zero while the CRC is computed; CheckRecord recomputes with those words
  // zeroed, so both sides hash the same bytes.
  header.nHasCrc = 0;
  header.dwCrc = 0;
  out.Append(word, 4);
  out.Append(&header, sizeof header);
  KrnStore32(word, static_cast<uint32_t>(nLength));
  out.Append(word, 4);
  out.Append(pData, static_cast<size_t>(nLength));
  if (bChecksum) {
    // Looked up by offset from where this record began, because out may already hold earlier
    // records; the CRC covers the record from its length word through the data.
    uint8_t* pRecord = out.Data(nStart);
    uint32_t crc = ComputeCrc32(pRecord, static_cast<size_t>(nLength) + kKrnRecordDataAt);
    KrnStore32(pRecord + kKrnRecordCrcFlagAt, 1);
    KrnStore32(pRecord + kKrnRecordCrcAt, crc);
  }
}

int ComposeRecords(const CKrnBuffer& chunks, const KrnRecordOptions& options, std::atomic<int>& sequence,
                   CKrnBuffer& out) {
  KrnRecordHeader header{};
  header.nType = options.nType;
  header.nMessageId = options.nMessageId;
  header.nReplyWanted = options.nReplyWanted;
  size_t nAt = 0, nSize = chunks.Size();
  int nRecords = 0;
  // Each chunk is [length word][data], and four or fewer trailing bytes end the walk. Example:
  // chunks of 10 and 20 bytes make 38 bytes; the first record has 24 bytes after it and is not
  // last, the second has 0 after it and is flagged last, and 2 is returned.
  while (nSize - nAt > 4) {
    int32_t nChunk = KrnLoad32(chunks.Data(nAt));
    // Records already built stay appended to out when a later chunk is malformed.
    if (nChunk <= 0 || nChunk > kKrnMaxChunk || static_cast<size_t>(nChunk) > nSize - nAt - 4) return -1;
    // The shared counter gives every record, across messages and callers, its own sequence number.
    header.nSequence = ++sequence;
    header.nFragment = ++nRecords;
    header.nLast = (nSize - nAt - 4 - static_cast<size_t>(nChunk)) <= 4 ? 1 : 0;
    BuildRecord(chunks.Data(nAt + 4), nChunk, header, options.bChecksum, out);
    nAt += 4 + static_cast<size_t>(nChunk);
  }
  return nRecords;
}

CKrnRecordReader::CKrnRecordReader(int nLargestChunk, size_t nMaxReassembly)
    : m_nLargestChunk(nLargestChunk > 0 && nLargestChunk <= kKrnMaxChunk ? nLargestChunk : kKrnMaxChunk),
      m_nMaxReassembly(nMaxReassembly) {}

void CKrnRecordReader::SetIdentity(int nSocket, int nConnectionId) {
  m_nSocket = nSocket;
  m_nConnectionId = nConnectionId;
}

KrnLinkError CKrnRecordReader::Feed(const uint8_t* pData, size_t nLength, IKrnRecordSink& sink) {
  if (m_error != KrnLinkError::kNone) return m_error;  // nothing after it can be trusted
  m_received.Append(pData, nLength);
  KrnLinkError error = KrnLinkError::kNone;
  // Records are handled where they lie and dropped together afterwards, so that a long
  // stream is not moved once per record.
  size_t nAt = 0;
  while (error == KrnLinkError::kNone && m_received.Size() - nAt > 4) {
    const uint8_t* pRecord = m_received.Data(nAt);
    int32_t n = KrnLoad32(pRecord);
    // The length is judged before the rest of the record arrives, so a bad word fails the stream
    // at once instead of waiting for bytes that could never form a valid record.
    if (n <= kKrnRecordOverhead || n > m_nLargestChunk + kKrnRecordOverhead) {
      error = KrnLinkError::kBadLength;
      break;
    }
    // An incomplete record stays buffered until a later feed completes it.
    if (m_received.Size() - nAt < static_cast<size_t>(n) + 4) break;
    error = CheckRecord(pRecord, n);
    if (error == KrnLinkError::kNone) error = HandleRecord(pRecord, n, sink);
    // Advanced even on error, since the buffer is cleared below in that case anyway.
    nAt += static_cast<size_t>(n) + 4;
  }
  m_received.Drop(nAt);
  if (error != KrnLinkError::kNone) {
    m_error = error;
    m_received.Clear();
  }
  return error;
}

// Repeats the length check because it may be called directly; the inner data length word must
// equal n less the overhead, and a zero flag means there is no CRC to verify.
KrnLinkError CKrnRecordReader::CheckRecord(const uint8_t* pRecord, int n) const {
  if (n <= kKrnRecordOverhead || n > m_nLargestChunk + kKrnRecordOverhead) return KrnLinkError::kBadLength;
  if (KrnLoad32(pRecord + kKrnRecordDataLengthAt) != n - kKrnRecordOverhead) return KrnLinkError::kBadDataLength;
  if (KrnLoad32(pRecord + kKrnRecordCrcFlagAt) == 0) return KrnLinkError::kNone;
  // The sender computed the CRC with the flag and CRC words zero.
  static const uint8_t kZeroWords[8] = {};
  static_assert(kKrnRecordCrcAt == kKrnRecordCrcFlagAt + 4, "flag and CRC words adjoin");
  constexpr size_t nAfter = kKrnRecordCrcAt + 4;
  uint32_t crc = ContinueCrc32(0, pRecord, kKrnRecordCrcFlagAt);
  crc = ContinueCrc32(crc, kZeroWords, sizeof kZeroWords);
  // Together the three pieces cover n + 4 bytes, the same range BuildRecord hashed.
  crc = ContinueCrc32(crc, pRecord + nAfter, static_cast<size_t>(n) + 4 - nAfter);
  if (crc != static_cast<uint32_t>(KrnLoad32(pRecord + kKrnRecordCrcAt))) return KrnLinkError::kBadCrc;
  return KrnLinkError::kNone;
}

KrnLinkError CKrnRecordReader::HandleRecord(const uint8_t* pRecord, int n, IKrnRecordSink& sink) {
  if (n <= kKrnRecordOverhead) return KrnLinkError::kBadLength;  // no header to read
  KrnRecordHeader header;
  // Copied out because the header lies at an arbitrary offset in the byte buffer.
  std::memcpy(&header, pRecord + kKrnRecordHeaderAt, sizeof header);
  if (header.nType != kKrnRecordTypeMessage && header.nType != kKrnRecordTypeReply) return KrnLinkError::kBadType;
  if (header.nMessageId <= 0 || header.nFragment <= 0) return KrnLinkError::kBadId;
  // The chunk starts at the data length word, so reassembly re-creates the [length][data] chunk
  // stream that ComposeRecords was given.
  const uint8_t* pChunk = pRecord + kKrnRecordDataLengthAt;
  if (header.nType == kKrnRecordTypeMessage) return HandleMessage(header, pChunk, sink);
  return HandleReply(header, pChunk, sink);
}

bool CKrnRecordReader::AppendFragment(CKrnBuffer& buffer, const KrnRecordHeader& h, const uint8_t* pChunk) {
  size_t nChunk = 4 + static_cast<size_t>(KrnLoad32(pChunk));
  // Fragment 1 restarts the buffer with a transport header; the cap below counts that header too,
  // so an oversized first fragment leaves only the header.
  if (h.nFragment == 1) {
    buffer.Clear();
    KrnTransportHeader transport{m_nSocket, h.nMessageId, h.nReplyWanted, m_nConnectionId, 0, 0};
    buffer.Append(&transport, sizeof transport);
  }
  if (buffer.Size() + nChunk > m_nMaxReassembly) return false;
  buffer.Append(pChunk, nChunk);
  return true;
}

KrnLinkError CKrnRecordReader::HandleMessage(const KrnRecordHeader& h, const uint8_t* pChunk, IKrnRecordSink& sink) {
  // A zero id means no message is being assembled.
  if (m_nMessageId == 0) {
    if (h.nFragment != 1) {
      DropMessage(h);  // the middle of a message we never saw begin
      return KrnLinkError::kNone;
    }
    m_nMessageId = h.nMessageId;
  } else if (h.nMessageId != m_nMessageId || h.nFragment != m_nLastFragment + 1) {
    DropMessage(h);  // out of order: the message being assembled and this record
    return KrnLinkError::kNone;
  }
  // Oversize is a stream error, unlike out-of-order fragments, which are only dropped.
  if (!AppendFragment(m_message, h, pChunk)) return KrnLinkError::kTooLarge;
  m_nLastFragment = h.nFragment;
  if (!h.nLast) return KrnLinkError::kNone;
  bool bDelivered = sink.OnMessageData(m_message.Data(), m_message.Size());
  // Reassembly state resets whether or not the sink could unpack the data.
  m_nMessageId = 0;
  m_nLastFragment = 0;
  m_message.Clear();
  return bDelivered ? KrnLinkError::kNone : KrnLinkError::kUnpackFailed;
}

void CKrnRecordReader::DropMessage(const KrnRecordHeader& h) {
  // Counts the fragments assembled so far plus this record: with fragments 1 and 2 held and
  // fragment 4 arriving, 3 are counted.
  const int nDropped = m_nLastFragment + 1;
  m_nDroppedFragments += nDropped;
  KrnLogWrite(
      "record reader: %d fragment(s) dropped out of order at message %d fragment %d, "
      "%d on connection %d",
      nDropped, h.nMessageId, h.nFragment, m_nDroppedFragments, m_nConnectionId);
  // Back to idle, so the next fragment 1 starts a fresh message.
  m_nMessageId = 0;
  m_nLastFragment = 0;
  m_message.Clear();
}

KrnLinkError CKrnRecordReader::HandleReply(const KrnRecordHeader& h, const uint8_t* pChunk, IKrnRecordSink& sink) {
  CKrnBuffer complete;
  {
    std::lock_guard<std::mutex> lock(m_replyLock);
    // A request that timed out may still be answered, after its successor's reply even.
    if (m_nExpectedReply == 0)
      return h.nMessageId <= m_nLastArmedReply ? KrnLinkError::kNone : KrnLinkError::kUnexpectedReply;
    if (h.nMessageId < m_nExpectedReply) return KrnLinkError::kNone;  // late reply to an earlier request
    // Jumping ahead disarms the request, so the rest of this reply falls into the unarmed case
    // above.
    if (h.nMessageId > m_nExpectedReply) {
      m_nExpectedReply = 0;
      return KrnLinkError::kReplyOutOfOrder;
    }
    if (h.nFragment < m_nReplyFragments + 1) return KrnLinkError::kNone;  // a repeated fragment
    if (h.nFragment > m_nReplyFragments + 1) {
      m_nExpectedReply = 0;
      return KrnLinkError::kReplyOutOfOrder;
    }
    ++m_nReplyFragments;
    if (!AppendFragment(m_reply, h, pChunk)) {
      m_nExpectedReply = 0;
      return KrnLinkError::kTooLarge;
    }
    if (!h.nLast) return KrnLinkError::kNone;
    // Complete: disarm and take the data while still under the lock, so that a new
    // request arming the next id cannot be disarmed or emptied by this one.
    m_nExpectedReply = 0;
    complete.Swap(m_reply);
  }
  // The sink runs after the lock is released, so it may call ExpectReply, which locks the same
  // non-recursive mutex.
  return sink.OnReplyData(complete.Data(), complete.Size()) ? KrnLinkError::kNone : KrnLinkError::kUnpackFailed;
}

void CKrnRecordReader::ExpectReply(int nMessageId) {
  std::lock_guard<std::mutex> lock(m_replyLock);
  // Arming discards any partial reply to an earlier id and restarts fragment counting at 1.
  m_reply.Clear();
  m_nExpectedReply = nMessageId;
  m_nLastArmedReply = std::max(m_nLastArmedReply, nMessageId);
  m_nReplyFragments = 0;
}

void CKrnRecordReader::GetExpectedReply(int& nMessageId, int& nFragments) {
  std::lock_guard<std::mutex> lock(m_replyLock);
  // A zero id means nothing is awaited: never armed, already complete, or abandoned after an
  // error.
  nMessageId = m_nExpectedReply;
  nFragments = m_nReplyFragments;
}
