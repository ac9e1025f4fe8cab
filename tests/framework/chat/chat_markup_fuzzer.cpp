// Chat lines from other players reach the markup parser unchanged: any bytes must parse
// into pieces that put the line back together, with sizes within the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/chat/chat_lines.h"
#include "framework/chat/chat_markup.h"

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
  return 0;
}
