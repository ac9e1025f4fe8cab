/*
 * Tests the record layer from end to end. Frame and Record build wire bytes the way a sender does,
 * CKrnRecordReader is fed them whole, in pieces or a byte at a time, and Sink unpacks every
 * message or reply the reader hands out so headers and payloads can be compared. The corruption
 * table patches fixed offsets of one record: the length word at 0, the type at 4, the checksum
 * flag at 12, the message id at 28, the fragment at 32 and the data length at 56. Each patch
 * expects its own KrnLinkError. Further tables check fragment order, drop counting and reply
 * matching, and the last tests cover message copying, unpack bounds, the CRC and net-event
 * tracking.
 */
#include <gtest/gtest.h>

#include "net/krn_filter.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/krn_log.h"
#include "net/krn_message.h"
#include "net/krn_record_codec.h"

namespace {

// A fixed 16-byte key. Frame and Sink both use it, so the tests only need the two sides to agree
// on it.
const uint8_t kKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
// The default filter settings for Frame and Sink. RoundTripsForEverySize varies the fourth field
// as its compression setting.
const KrnFilterParams kGame{kKey, 128, 0x100, 0};

// Unpacks what the reader hands out, as the socket does.
class Sink : public IKrnRecordSink {
 public:
  // Sink must get the same params the sender used, or UnpackMessage cannot reverse the encoding.
  explicit Sink(KrnFilterParams params = kGame) : m_params(params) {}
  // One delivered unit: the transport header the reader filled in, the 24 message-header bytes,
  // and the payload. All three are copied out before the event is freed.
  struct Got {
    KrnTransportHeader header;
    std::vector<uint8_t> head, payload;
  };
  // Messages and replies are kept apart by which callback the reader chose, so a test can see how
  // each record's type was routed.
  std::vector<Got> messages, replies;

  bool OnMessageData(const uint8_t* p, size_t n) override { return Take(p, n, messages); }
  bool OnReplyData(const uint8_t* p, size_t n) override { return Take(p, n, replies); }

 private:
  // Returning false tells the reader that unpacking failed. UndecodableMessageIsALinkError shows
  // the reader turning that into kUnpackFailed.
  bool Take(const uint8_t* p, size_t n, std::vector<Got>& into) {
    KrnTransportHeader* pHeader;
    KrnMessage* pMessage;
    if (!UnpackMessage(p, n, &pHeader, &pMessage, m_params, kKrnMaxChunk)) return false;
    // The copies must be taken before FreeNetEvent releases the header and payload they come from.
    Got got{*pHeader,
            {pMessage->header, pMessage->header + 24},
            {pMessage->pPayload, pMessage->pPayload + pMessage->nLength}};
    // An empty payload must come back as a null pointer, not as a zero-length allocation.
    if (pMessage->nLength == 0) {
      EXPECT_EQ(pMessage->pPayload, nullptr);
    }
    into.push_back(got);
    // Releases the header and message UnpackMessage handed over, so feeding many records leaves
    // nothing allocated.
    FreeNetEvent(pHeader, pMessage);
    return true;
  }
  KrnFilterParams m_params;
};

// Collects the network log's lines while it lives.
class LogLines : public Clock, public LogFileAppender {
 public:
  std::vector<std::string> lines;
  // Installs this object as both the clock and the file appender. Every line the log writes while
  // it lives lands in lines instead of a file.
  LogLines() { KrnLogInit("Test", kKrnLogToFile, "", this, this); }
  // Shuts the log down so the next LogLines starts from a fresh KrnLogInit.
  ~LogLines() override { KrnLogShutdown(); }
  // A fixed time keeps the prefix of each log line the same from run to run.
  LocalTime LocalNow() override { return {2026, 1, 1, 0, 0, 0}; }
  // The file path is ignored because the tests only match the line text.
  bool Append(const std::string&, const std::string& bytes) override {
    lines.push_back(bytes);
    return true;
  }
};

// Produces bytes that depend on seed and position. With seed 1 the bytes run 1, 32, 63, 94 and
// wrap past 255, so a swapped or shifted fragment shows up in a compare.
std::vector<uint8_t> Payload(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> p(n);
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(seed + i * 31);
  return p;
}

// Every record of one message, as the sender frames it.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload, int nType, int nId, std::atomic<int>& sequence,
                           KrnFilterParams params = kGame, int nCode = 0x1234) {
  // The message code goes into bytes 4 to 7 of the 24-byte message header, which is where Sink's
  // check of head[4] reads it back.
  KrnMessage message{};
  std::memcpy(message.header + 4, &nCode, 4);
  message.nLength = static_cast<int32_t>(payload.size());
  message.pPayload = const_cast<uint8_t*>(payload.data());
  CKrnBuffer chunks, wire;
  // EncodeMessage fills chunks, and ComposeRecords wraps them into records numbered from sequence.
  // LargeMessageIsFragmentedAndNumbered shows a counter at 10 producing records 11, 12 and 13.
  EXPECT_TRUE(EncodeMessage(message, params, kKrnMaxChunk, chunks));
  EXPECT_GT(ComposeRecords(chunks, {nType, nId, 0, true}, sequence, wire), 0);
  return {wire.Data(), wire.Data() + wire.Size()};
}

// One record with a chosen header, for the fragment and reply tables.
std::vector<uint8_t> Record(int nType, int nId, int nFragment, int nLast,
                            const std::vector<uint8_t>& data = {1, 2, 3}) {
  // Builds a record straight from a chosen header without encoding a message, so the data need not
  // be decodable. The default three data bytes give a length word of 56 + 3 = 59.
  KrnRecordHeader h{};
  h.nType = nType;
  h.nMessageId = nId;
  h.nFragment = nFragment;
  h.nLast = nLast;
  CKrnBuffer out;
  // This record carries a checksum. Corruption cases that alter a header field therefore also
  // clear the flag at offset 12, or the stale CRC would be reported first.
  BuildRecord(data.data(), static_cast<int>(data.size()), h, true, out);
  return {out.Data(), out.Data() + out.Size()};
}

// Cuts one framed message into its records.
std::vector<std::vector<uint8_t>> Split(const std::vector<uint8_t>& wire) {
  // The length word counts the bytes after itself, so each record spans length + 4 bytes; a record
  // with length 59 takes 63. Split expects wire to hold only whole records.
  std::vector<std::vector<uint8_t>> records;
  for (size_t at = 0; at < wire.size();) {
    size_t n = static_cast<size_t>(KrnLoad32(&wire[at])) + 4;
    records.emplace_back(wire.begin() + at, wire.begin() + at + n);
    at += n;
  }
  return records;
}

// Hands the whole buffer to the reader in one call and returns the link error the reader reports,
// if any.
KrnLinkError FeedAll(CKrnRecordReader& reader, const std::vector<uint8_t>& bytes, Sink& sink) {
  return reader.Feed(bytes.data(), bytes.size(), sink);
}

}  // namespace

// The sizes sit on either side of 16 and of the 4000-byte chunk, each with and without the fourth
// filter field set. Every size gets a fresh reader and counter, so no state carries over between
// sizes.
TEST(KrnRecords, RoundTripsForEverySize) {
  for (int compression : {0, 0x400}) {
    KrnFilterParams params{kKey, 128, 0x100, compression};
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 4000u, 4001u, 9000u}) {
      std::atomic<int> sequence{0};
      auto payload = Payload(n);
      auto wire = Frame(payload, kKrnRecordTypeMessage, 5, sequence, params, 77);
      CKrnRecordReader reader;
      // SetIdentity's socket and connection ids are written into each delivered transport header,
      // while the message id comes from the record itself.
      reader.SetIdentity(33, 4);
      Sink sink(params);
      ASSERT_EQ(FeedAll(reader, wire, sink), KrnLinkError::kNone) << n;
      ASSERT_EQ(sink.messages.size(), 1u) << n;
      EXPECT_EQ(sink.messages[0].payload, payload) << n;
      // The code written at message-header bytes 4 to 7 survives encoding, framing and unpacking.
      EXPECT_EQ(KrnLoad32(&sink.messages[0].head[4]), 77);
      EXPECT_EQ(sink.messages[0].header.nSocket, 33);
      EXPECT_EQ(sink.messages[0].header.nMessageId, 5);
      EXPECT_EQ(sink.messages[0].header.nConnectionId, 4);
    }
  }
}

// 9000 bytes need three records. Each record is at most 4060 bytes: the 4-byte length word plus a
// length of at most 4056, which is 56 + 4000.
TEST(KrnRecords, LargeMessageIsFragmentedAndNumbered) {
  // With the counter starting at 10, the records are numbered 11, 12 and 13, so the counter is
  // advanced before each record takes its number.
  std::atomic<int> sequence{10};
  auto records = Split(Frame(Payload(9000), kKrnRecordTypeMessage, 3, sequence));
  ASSERT_EQ(records.size(), 3u);
  for (size_t i = 0; i < records.size(); ++i) {
    KrnRecordHeader h;
    // The record header starts right after the 4-byte length word.
    std::memcpy(&h, &records[i][4], sizeof h);
    EXPECT_EQ(h.nFragment, static_cast<int>(i + 1));
    EXPECT_EQ(h.nLast, i == 2 ? 1 : 0);
    EXPECT_EQ(h.nSequence, static_cast<int>(11 + i));
    EXPECT_EQ(h.nMessageId, 3);
    EXPECT_LE(records[i].size(), 4060u);
  }
  std::atomic<int> again{0};
  // A fresh counter and a 100-byte payload produce a single record.
  EXPECT_EQ(Split(Frame(Payload(100), kKrnRecordTypeMessage, 1, again)).size(), 1u);
}

// Three messages of 3000, 6000 and 9000 bytes share one counter and one stream. Feeding one byte
// per call checks that the reader keeps partial length words and partial records across calls.
TEST(KrnRecords, ByteByByteDelivery) {
  std::atomic<int> sequence{0};
  std::vector<uint8_t> stream;
  for (int id = 1; id <= 3; ++id) {
    auto wire = Frame(Payload(id * 3000, static_cast<uint8_t>(id)), kKrnRecordTypeMessage, id, sequence);
    stream.insert(stream.end(), wire.begin(), wire.end());
  }
  CKrnRecordReader reader;
  Sink sink;
  for (uint8_t b : stream) ASSERT_EQ(reader.Feed(&b, 1, sink), KrnLinkError::kNone);
  ASSERT_EQ(sink.messages.size(), 3u);
  EXPECT_EQ(sink.messages[2].payload, Payload(9000, 3));
  // Nothing may stay buffered once the last record completes.
  EXPECT_EQ(reader.Buffered(), 0u);
}

// One corruption per way a record can be wrong; each ends the stream with its error.
TEST(KrnRecords, CorruptRecordsAreLinkErrors) {
  using Change = std::function<void(std::vector<uint8_t>&)>;
  // name labels each failure, change patches one record in place, and error is what Feed must
  // return.
  struct Case {
    const char* name;
    Change change;
    KrnLinkError error;
  } cases[] = {
      {"bad crc", [](auto& r) { r[20] ^= 1; }, KrnLinkError::kBadCrc},
      {"payload byte altered", [](auto& r) { r.back() ^= 0x80; }, KrnLinkError::kBadCrc},
      {"length 0", [](auto& r) { KrnStore32(&r[0], 0); }, KrnLinkError::kBadLength},
      {"length negative", [](auto& r) { KrnStore32(&r[0], 0xFFFFFF00u); }, KrnLinkError::kBadLength},
      {"length huge", [](auto& r) { KrnStore32(&r[0], 0x7FFFFFFF); }, KrnLinkError::kBadLength},
      {"length 24", [](auto& r) { KrnStore32(&r[0], 24); }, KrnLinkError::kBadLength},
      {"length 56", [](auto& r) { KrnStore32(&r[0], 56); }, KrnLinkError::kBadLength},
      {"length above largest chunk", [](auto& r) { KrnStore32(&r[0], 4057); }, KrnLinkError::kBadLength},
      {"data length not n - 56", [](auto& r) { KrnStore32(&r[56], 2); }, KrnLinkError::kBadDataLength},
      {"type 3",
       [](auto& r) {
         // Sets the type word at offset 4 and clears the checksum flag at 12, so the now stale CRC
         // is not what fails.
         KrnStore32(&r[4], 3);
         KrnStore32(&r[12], 0);
       },
       KrnLinkError::kBadType},
      {"message id 0",
       [](auto& r) {
         // A message id of 0 is refused. Clearing the flag at 12 lets the reader reach the id
         // check.
         KrnStore32(&r[28], 0);
         KrnStore32(&r[12], 0);
       },
       KrnLinkError::kBadId},
      {"fragment -1",
       [](auto& r) {
         // A negative fragment number is reported as kBadId, the same as a bad message id.
         KrnStore32(&r[32], 0xFFFFFFFFu);
         KrnStore32(&r[12], 0);
       },
       KrnLinkError::kBadId},
      {"reply nobody awaits",
       [](auto& r) {
         // Type 2 routes the record as a reply, but this fresh reader has had no ExpectReply, so
         // nothing awaits it.
         KrnStore32(&r[4], 2);
         KrnStore32(&r[12], 0);
       },
       KrnLinkError::kUnexpectedReply},
  };
  // Every case starts from a good one-record message (id 1, fragment 1, last) and a fresh reader,
  // so only the one change can make it fail.
  for (const Case& c : cases) {
    auto record = Record(kKrnRecordTypeMessage, 1, 1, 1);
    c.change(record);
    CKrnRecordReader reader;
    Sink sink;
    EXPECT_EQ(FeedAll(reader, record, sink), c.error) << c.name;
    EXPECT_TRUE(reader.Failed()) << c.name;
    // Nothing after an error is trusted: later feeds answer the first error.
    std::atomic<int> sequence{0};
    // Frame with type 1 and id 2 produces a well-formed message, yet it must be refused with the
    // first error and delivered nowhere.
    EXPECT_EQ(FeedAll(reader, Frame(Payload(5), 1, 2, sequence), sink), c.error) << c.name;
    EXPECT_TRUE(sink.messages.empty()) << c.name;
    // After a failure the reader discards input: Buffered is 0 even though a whole record was just
    // offered.
    EXPECT_EQ(reader.Buffered(), 0u) << c.name;
  }
}

// CheckRecord must report kNone for the good record and kBadCrc for the one with its last byte
// flipped, without changing a byte of either buffer.
TEST(KrnRecords, CheckingARecordLeavesItsBytesAsTheyWere) {
  auto good = Record(kKrnRecordTypeMessage, 1, 1, 1);
  auto bad = good;
  bad.back() ^= 1;
  CKrnRecordReader reader;
  for (auto* record : {&good, &bad}) {
    const auto before = *record;
    // n is the length word, which counts the bytes that follow it.
    const int n = KrnLoad32(record->data());
    EXPECT_EQ(reader.CheckRecord(record->data(), n), record == &good ? KrnLinkError::kNone : KrnLinkError::kBadCrc);
    EXPECT_EQ(*record, before);
  }
}

// nLast 0 makes this fragment 1 of a longer message, so the reader only holds it and never tries
// to unpack. With the flag at 12 cleared, the junk word at 16 must not cause kBadCrc.
TEST(KrnRecords, ChecksumFlagZeroSkipsTheCheck) {
  auto record = Record(kKrnRecordTypeMessage, 1, 1, 0);
  KrnStore32(&record[12], 0);
  KrnStore32(&record[16], 0xDEADBEEF);
  CKrnRecordReader reader;
  Sink sink;
  EXPECT_EQ(FeedAll(reader, record, sink), KrnLinkError::kNone);
}

TEST(KrnRecords, UndecodableMessageIsALinkError) {
  // A well-framed record whose content is no filter stage.
  auto record = Record(kKrnRecordTypeMessage, 1, 1, 1, std::vector<uint8_t>(40, 0xAB));
  CKrnRecordReader reader;
  Sink sink;
  // nLast is 1, so the record is a complete message and goes to Sink. Sink's UnpackMessage fails
  // on 40 bytes of 0xAB, and the reader reports kUnpackFailed.
  EXPECT_EQ(FeedAll(reader, record, sink), KrnLinkError::kUnpackFailed);
}

TEST(KrnRecords, MessageFragmentOrder) {
  std::atomic<int> sequence{0};
  // Each 6000-byte message splits into exactly two records, as the ASSERT below checks for two.
  auto two = Split(Frame(Payload(6000, 2), kKrnRecordTypeMessage, 2, sequence));
  auto seven = Split(Frame(Payload(6000, 7), kKrnRecordTypeMessage, 7, sequence));
  ASSERT_EQ(two.size(), 2u);
  using Records = std::vector<std::vector<uint8_t>>;
  // dropped: fragments thrown away in all; drops: how many times (one log line each).
  struct Case {
    const char* name;
    Records stream;
    size_t delivered;
    int dropped, drops;
  } cases[] = {
      {"in order", {two[0], two[1]}, 1, 0, 0},
      {"fragment 2 with nothing assembled is ignored", {two[1], seven[0], seven[1]}, 1, 1, 1},
      {"another message's fragment 1 drops both", {two[0], seven[0], seven[1]}, 0, 3, 2},
      {"repeated fragment drops the message", {two[0], two[0], two[1]}, 0, 3, 2},
      {"gap drops the message", {two[0], seven[1], two[1]}, 0, 3, 2},
  };
  // Worked count for "another message's fragment 1". seven[0] arriving over two[0] drops both held
  // fragments (2). seven[1] then finds nothing assembled and is dropped (1). That makes 3
  // fragments in 2 drops, and the last log line carries the total 3.
  for (const Case& c : cases) {
    LogLines log;
    CKrnRecordReader reader;
    // Connection 8 set here is the number each drop's log line must name.
    reader.SetIdentity(1, 8);
    Sink sink;
    // Fragment-order trouble is not a link error: every feed returns kNone and the stream goes on.
    for (const auto& r : c.stream) ASSERT_EQ(FeedAll(reader, r, sink), KrnLinkError::kNone) << c.name;
    EXPECT_EQ(sink.messages.size(), c.delivered) << c.name;
    EXPECT_EQ(reader.DroppedFragments(), c.dropped) << c.name;
    ASSERT_EQ(log.lines.size(), static_cast<size_t>(c.drops)) << c.name;
    if (c.drops) {
      // The last log line holds the running total of dropped fragments, followed by the connection
      // id from SetIdentity.
      EXPECT_NE(log.lines.back().find(std::to_string(c.dropped) + " on connection 8"), std::string::npos)
          << log.lines.back();
    }
  }
}

TEST(KrnRecords, ReplyMatching) {
  std::atomic<int> sequence{0};
  // five spans two records; four and six, at 10 bytes each, are one record apiece.
  auto five = Split(Frame(Payload(6000, 5), kKrnRecordTypeReply, 5, sequence));
  auto four = Split(Frame(Payload(10, 4), kKrnRecordTypeReply, 4, sequence));
  auto six = Split(Frame(Payload(10, 6), kKrnRecordTypeReply, 6, sequence));
  using Records = std::vector<std::vector<uint8_t>>;
  struct Case {
    const char* name;
    Records stream;
    KrnLinkError error;
    size_t replies;
  } cases[] = {
      {"complete reply", {five[0], five[1]}, KrnLinkError::kNone, 1},
      {"late reply to an earlier id is ignored", {four[0], five[0], five[1]}, KrnLinkError::kNone, 1},
      {"repeated fragment is ignored", {five[0], five[0], five[1]}, KrnLinkError::kNone, 1},
      {"reply above the expected id", {six[0]}, KrnLinkError::kReplyOutOfOrder, 0},
      {"fragment ahead", {five[1]}, KrnLinkError::kReplyOutOfOrder, 0},
  };
  for (const Case& c : cases) {
    CKrnRecordReader reader;
    // Each case awaits reply 5 on a fresh reader. Stale or repeated reply fragments are ignored,
    // while a reply or fragment beyond what is awaited is a link error.
    reader.ExpectReply(5);
    Sink sink;
    KrnLinkError error = KrnLinkError::kNone;
    // Stops at the first error, the point at which the link would end.
    for (const auto& r : c.stream)
      if ((error = FeedAll(reader, r, sink)) != KrnLinkError::kNone) break;
    EXPECT_EQ(error, c.error) << c.name;
    ASSERT_EQ(sink.replies.size(), c.replies) << c.name;
    if (c.replies) {
      EXPECT_EQ(sink.replies[0].payload, Payload(6000, 5)) << c.name;
    }
    int id = -1, fragments = -1;
    reader.GetExpectedReply(id, fragments);
    EXPECT_EQ(id, 0) << c.name << ": disarmed once answered or broken";
  }
}

// A message arriving while a reply is awaited goes to OnMessageData and leaves the wait in place.
// The reply then completes it, and a new ExpectReply arms the reader again for id 2.
TEST(KrnRecords, ReplyAfterMessageAndExpectationsInBetween) {
  std::atomic<int> sequence{0};
  CKrnRecordReader reader;
  Sink sink;
  reader.ExpectReply(1);
  ASSERT_EQ(FeedAll(reader, Frame(Payload(3), kKrnRecordTypeMessage, 9, sequence), sink), KrnLinkError::kNone);
  ASSERT_EQ(FeedAll(reader, Frame(Payload(4), kKrnRecordTypeReply, 1, sequence), sink), KrnLinkError::kNone);
  reader.ExpectReply(2);
  ASSERT_EQ(FeedAll(reader, Frame(Payload(5), kKrnRecordTypeReply, 2, sequence), sink), KrnLinkError::kNone);
  EXPECT_EQ(sink.messages.size(), 1u);
  ASSERT_EQ(sink.replies.size(), 2u);
  EXPECT_EQ(sink.replies[1].header.nMessageId, 2);
}

// A reply to a request that timed out may come when nothing is awaited: it is dropped, the
// link stays; a reply to an id never asked for still breaks it.
TEST(KrnRecords, AReplyAfterItsTimeOutIsDroppedWhenNothingIsAwaited) {
  std::atomic<int> sequence{0};
  CKrnRecordReader reader;
  Sink sink;
  reader.ExpectReply(4);  // times out unanswered
  // ExpectReply(5) replaces the wait for 4, so reply 4, arriving after 5 is answered, finds
  // nothing awaited.
  reader.ExpectReply(5);
  ASSERT_EQ(FeedAll(reader, Frame(Payload(5), kKrnRecordTypeReply, 5, sequence), sink), KrnLinkError::kNone);
  EXPECT_EQ(FeedAll(reader, Frame(Payload(4), kKrnRecordTypeReply, 4, sequence), sink), KrnLinkError::kNone);
  EXPECT_FALSE(reader.Failed());
  ASSERT_EQ(sink.replies.size(), 1u);
  EXPECT_EQ(sink.replies[0].header.nMessageId, 5);
  // Id 6 was never expected, so it is kUnexpectedReply rather than silently dropped.
  EXPECT_EQ(FeedAll(reader, Frame(Payload(6), kKrnRecordTypeReply, 6, sequence), sink), KrnLinkError::kUnexpectedReply);
}

TEST(KrnRecords, ReassemblyIsCapped) {
  std::atomic<int> sequence{0};
  // The second argument caps the size of a reassembled message. A 9000-byte payload overshoots the
  // 6000 cap, so the reader fails with kTooLarge before delivering anything.
  CKrnRecordReader reader(kKrnMaxChunk, 6000);
  Sink sink;
  auto wire = Frame(Payload(9000), kKrnRecordTypeMessage, 1, sequence);
  EXPECT_EQ(FeedAll(reader, wire, sink), KrnLinkError::kTooLarge);
  EXPECT_TRUE(sink.messages.empty());
}

// CopyMessage allocates its own payload and returns its length. FreeMessagePayload nulls the
// pointer, so freeing twice, or freeing null, does no harm. Copying an empty message returns 0 and
// allocates nothing.
TEST(KrnMessages, CopyAndFree) {
  uint8_t data[3] = {1, 2, 3};
  KrnMessage source{};
  source.nLength = 3;
  source.pPayload = data;
  KrnMessage copy{};
  EXPECT_EQ(CopyMessage(copy, source), 3);
  ASSERT_NE(copy.pPayload, data);
  EXPECT_EQ(copy.pPayload[2], 3);
  FreeMessagePayload(&copy);
  EXPECT_EQ(copy.pPayload, nullptr);
  FreeMessagePayload(&copy);
  FreeMessagePayload(nullptr);
  KrnMessage empty{};
  EXPECT_EQ(CopyMessage(copy, empty), 0);
  EXPECT_EQ(copy.pPayload, nullptr);
}

TEST(KrnMessages, UnpackRefusesPayloadLengthsThatDoNotFit) {
  // Both -1 and 11 misstate the 10 real payload bytes. UnpackMessage must refuse each one and set
  // both outputs to null.
  for (int32_t nStated : {-1, 11}) {
    KrnMessage message{};
    uint8_t payload[10] = {};
    message.nLength = 10;
    message.pPayload = payload;
    CKrnBuffer serialised;
    ASSERT_TRUE(SerialiseMessage(message, serialised));
    // Overwrites the payload-length word that follows the 24-byte message header.
    KrnStore32(serialised.Data(24), static_cast<uint32_t>(nStated));
    // A filter with no key and zero settings matches the default params given to UnpackMessage
    // below, so only the length is wrong.
    CKrnFilter filter(nullptr, 0, 0, 0);
    filter.Run(serialised, kKrnEncode);
    CKrnBuffer chunks;
    ComposeChunks(serialised, chunks, 4000);
    // UnpackMessage expects a 24-byte transport header before the chunks; zeros are enough here.
    std::vector<uint8_t> data(24, 0);
    data.insert(data.end(), chunks.Data(), chunks.Data() + chunks.Size());
    // Non-null starting values show that the failure path writes nullptr into both outputs.
    KrnTransportHeader* pHeader = reinterpret_cast<KrnTransportHeader*>(1);
    KrnMessage* pMessage = reinterpret_cast<KrnMessage*>(1);
    EXPECT_EQ(UnpackMessage(data.data(), data.size(), &pHeader, &pMessage, {}, 4000), 0);
    EXPECT_EQ(pHeader, nullptr);
    EXPECT_EQ(pMessage, nullptr);
  }
}

TEST(KrnCrc, IsTheIeeeCrc) {
  const char* text = "123456789";
  // This is the check value for the text "123456789" under the IEEE CRC-32. An empty input gives
  // 0.
  EXPECT_EQ(ComputeCrc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
  EXPECT_EQ(ComputeCrc32(nullptr, 0), 0u);
}

// IsTrackedNetEvent recognises only the exact pair that was registered, comparing pointer values.
// FreeNetEvent releases the pair and forgets it. The test keeps the freed address only to compare
// it.
TEST(KrnNetEvents, OnlyTrackedPairsAreRecognisedUntilFreed) {
  auto* pHeader = new KrnTransportHeader{};
  auto* pMessage = new KrnMessage{};
  EXPECT_FALSE(IsTrackedNetEvent(pHeader, pMessage));
  TrackNetEvent(pHeader, pMessage);
  EXPECT_TRUE(IsTrackedNetEvent(pHeader, pMessage));
  KrnMessage other{};
  EXPECT_FALSE(IsTrackedNetEvent(pHeader, &other));  // the header with another message
  EXPECT_FALSE(IsTrackedNetEvent(pHeader, nullptr));
  EXPECT_FALSE(IsTrackedNetEvent(nullptr, pMessage));
  // Addresses that were never registered are not recognised.
  EXPECT_FALSE(IsTrackedNetEvent(reinterpret_cast<KrnTransportHeader*>(0x1234), reinterpret_cast<KrnMessage*>(0x5678)));
  const void* pFreed = pHeader;
  FreeNetEvent(pHeader, pMessage);
  EXPECT_FALSE(IsTrackedNetEvent(static_cast<const KrnTransportHeader*>(pFreed), pMessage));
}
