// Feeds arbitrary bytes to the record reader in pieces, with a reply armed, and unpacks
// whatever it reassembles through the game's filter settings.
#include <cstddef>
#include <cstdint>

#include "net/krn_message.h"
#include "net/krn_record_codec.h"

namespace {
const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class UnpackingSink : public IKrnRecordSink {
 public:
  bool OnMessageData(const uint8_t* p, size_t n) override { return Unpack(p, n); }
  bool OnReplyData(const uint8_t* p, size_t n) override { return Unpack(p, n); }

 private:
  bool Unpack(const uint8_t* p, size_t n) {
    KrnTransportHeader* pHeader;
    KrnMessage* pMessage;
    if (!UnpackMessage(p, n, &pHeader, &pMessage, {kKey, 128, 0x100, 0x400}, kKrnMaxChunk)) return false;
    FreeNetEvent(pHeader, pMessage);
    return true;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: the piece size; second: the reply id armed.
  size_t piece = data[0] % 64 + 1;
  CKrnRecordReader reader;
  reader.ExpectReply(data[1] % 4);
  UnpackingSink sink;
  for (size_t at = 2; at < size; at += piece) reader.Feed(data + at, size - at < piece ? size - at : piece, sink);
  return 0;
}
