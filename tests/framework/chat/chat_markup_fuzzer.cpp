// Chat lines from other players reach the markup parser unchanged: any bytes must parse
// into pieces that put the line back together, with sizes within the cap. The same bytes
// as an operator's notice file: fetched in pieces, and when taken as a notice, parsed as the
// pane's system text (the larger cap, links on).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <strings.h>
#include <string>

#include "framework/chat/chat_lines.h"
#include "framework/chat/chat_markup.h"
#include "framework/notice.h"

namespace {

// The transfer hands the file over in pieces of 1-13 bytes, as the input's size picks.
class PieceSource : public NoticeSource {
 public:
  PieceSource(const std::string& bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  long Read(char* buffer, size_t capacity) override {
    const size_t n = std::min({piece_, capacity, bytes_.size() - at_});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& bytes_;
  size_t piece_, at_ = 0;
};

void ReadAsNotice(const std::string& bytes) {
  PieceSource source(bytes, bytes.size() % 13 + 1);
  std::string text;
  const bool taken = ReadNotice(source, &text);
  if (taken != (bytes.size() >= kNoticeMarkerSize && bytes.size() <= kNoticeMaxSize &&
                strncasecmp(bytes.c_str(), kNoticeMarker, kNoticeMarkerSize) == 0))
    std::abort();
  if (!taken) return;
  if (text != bytes) std::abort();
  for (const std::string& piece : SplitMarkupPieces(text)) {
    const MarkupPiece parsed = ParseMarkupPiece(piece, kSystemSizeCap, true);
    if (parsed.hasTag && parsed.format.height > kSystemSizeCap) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string joined;
  for (const std::string& piece : SplitMarkupPieces(line)) {
    joined += piece;
    const MarkupPiece parsed = ParseMarkupPiece(piece, kChatSizeCap, false);
    if (parsed.hasTag && parsed.format.height > kChatSizeCap) std::abort();
    if (parsed.format.link || parsed.format.face.size() > kMarkupFaceNameMax) std::abort();
    if (parsed.format.faceNumber > 999) std::abort();
    if (!parsed.hasTag && parsed.text != piece) std::abort();
  }
  if (joined != line) std::abort();
  const std::string safe = NeutraliseMarkupText(line);
  if (SplitMarkupPieces("x" + safe).size() != 1) std::abort();
  ReadAsNotice(line);
  return 0;
}
