// The record layer without I/O: building the records of one message, and a per-peer
// reader that is fed raw stream bytes (in any pieces) and hands out reassembled
// messages and replies. Errors are values; after one the stream cannot be trusted: the
// reader drops everything that follows and answers that first error to every later feed.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "net/krn_buffer.h"
#include "net/krn_record.h"

struct KrnRecordOptions {
  int nType = kKrnRecordTypeMessage;
  int nMessageId = 0;
  int nReplyWanted = 0;
  bool bChecksum = true;
};

// Appends one record [n][header][L][data] to out, with the CRC when asked.
void BuildRecord(const uint8_t* pData, int nLength, KrnRecordHeader header, bool bChecksum, CKrnBuffer& out);
// Every chunk of a chunk stream as one record, fragments numbered from 1, the last one
// flagged; sequence numbers come from the counter. -1 for a malformed chunk stream,
// else the number of records.
int ComposeRecords(const CKrnBuffer& chunks, const KrnRecordOptions& options, std::atomic<int>& sequence,
                   CKrnBuffer& out);

enum class KrnLinkError {
  kNone,
  kBadLength,      // length word outside 57 .. largest chunk + 56
  kBadDataLength,  // data length word is not the record length less 56
  kBadCrc,
  kBadType,
  kBadId,            // message id or fragment number not positive
  kTooLarge,         // reassembly above its cap
  kUnexpectedReply,  // no reply awaited
  kReplyOutOfOrder,  // reply id or fragment ahead of the expected one
  kUnpackFailed,     // the owner could not unpack a complete message or reply
};

class IKrnRecordSink {
 public:
  virtual ~IKrnRecordSink() = default;
  // Complete reassemblies: transport header then the chunk stream. false: unpack failed.
  virtual bool OnMessageData(const uint8_t* pData, size_t nLength) = 0;
  virtual bool OnReplyData(const uint8_t* pData, size_t nLength) = 0;
};

class CKrnRecordReader {
 public:
  explicit CKrnRecordReader(int nLargestChunk = kKrnMaxChunk, size_t nMaxReassembly = kKrnMaxReassembly);

  // Written into the transport header of every reassembly.
  void SetIdentity(int nSocket, int nConnectionId);
  // Worker side: buffers the bytes and handles every complete record. After an error it
  // takes nothing more and answers that error again.
  KrnLinkError Feed(const uint8_t* pData, size_t nLength, IKrnRecordSink& sink);
  bool Failed() const { return m_error != KrnLinkError::kNone; }
  size_t Buffered() const { return m_received.Size(); }
  // Message fragments dropped because they came out of order (each drop is logged).
  int DroppedFragments() const { return m_nDroppedFragments; }

  // Requester side, under the reply-reassembly lock.
  void ExpectReply(int nMessageId);
  void GetExpectedReply(int& nMessageId, int& nFragments);

  // One record from its length word; n is that word.
  KrnLinkError CheckRecord(const uint8_t* pRecord, int n) const;
  KrnLinkError HandleRecord(const uint8_t* pRecord, int n, IKrnRecordSink& sink);

 private:
  KrnLinkError HandleMessage(const KrnRecordHeader& h, const uint8_t* pChunk, IKrnRecordSink& sink);
  KrnLinkError HandleReply(const KrnRecordHeader& h, const uint8_t* pChunk, IKrnRecordSink& sink);
  bool AppendFragment(CKrnBuffer& buffer, const KrnRecordHeader& h, const uint8_t* pChunk);
  void DropMessage(const KrnRecordHeader& h);

  int m_nLargestChunk;
  size_t m_nMaxReassembly;
  int m_nSocket = 0;
  int m_nConnectionId = 0;
  KrnLinkError m_error = KrnLinkError::kNone;  // the first error
  int m_nDroppedFragments = 0;
  CKrnBuffer m_received;
  // Message reassembly (worker only).
  CKrnBuffer m_message;
  int m_nMessageId = 0;
  int m_nLastFragment = 0;
  // Reply reassembly, shared with the requester.
  std::mutex m_replyLock;
  CKrnBuffer m_reply;
  int m_nExpectedReply = 0;
  int m_nLastArmedReply = 0;  // the highest id ever awaited: lower ones may still come late
  int m_nReplyFragments = 0;
};
