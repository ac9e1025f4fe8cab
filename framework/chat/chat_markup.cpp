/*
 * Parses chat markup into pieces and formats, and neutralises outside text so that it cannot add
 * tags. SplitMarkupPieces cuts a line before each "<", and ParseMarkupPiece separates a piece's
 * tag from its text. ParseMarkupTag then reads each key on its own, finding its first "key=" in
 * the tag and starting from MarkupFormat's defaults.
 */
#include "framework/chat/chat_markup.h"

#include <climits>
#include <cstring>

#include "net/krn_log.h"

const char kMarkupDefaultFace[] = "宋体";

namespace {

// Leading decimal digits of `text` from `at`; saturates at INT_MAX, 0 without digits.
int LeadingNumber(const std::string& text, size_t at, size_t end = std::string::npos) {
  long long value = 0;
  // Clamps `end`, so the default npos and a z item near the tag's end both stop at the string's
  // length.
  end = end < text.size() ? end : text.size();
  for (size_t i = at; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

// Position just behind the first "key=" of the tag, or npos.
size_t ValueAt(const std::string& tag, const char* key) {
  const size_t at = tag.find(key);
  // Only the first occurrence of the key in the tag counts.
  return at == std::string::npos ? at : at + std::strlen(key);
}

}  // namespace

std::vector<std::string> SplitMarkupPieces(const std::string& line) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    // After the first piece, the search starts one past the current "<", so each piece keeps its
    // own bracket: "ab<c>d<e>" gives "ab", "<c>d" and "<e>".
    const size_t next = line.find('<', start + (pieces.empty() ? 0 : 1));
    if (next == std::string::npos) {
      pieces.push_back(line.substr(start));
      return pieces;
    }
    pieces.push_back(line.substr(start, next - start));
    start = next;
  }
}

MarkupFormat ParseMarkupTag(const std::string& tag, int sizeCap, bool linksEnabled) {
  MarkupFormat format;
  size_t at = ValueAt(tag, "s=");
  if (at != std::string::npos) {
    format.height = LeadingNumber(tag, at);
    // For example, "<s=500>" with a cap of 300 gives a height of 300.
    if (format.height > sizeCap) format.height = sizeCap;
  }
  at = ValueAt(tag, "c=");
  // Only the color bytes count: a high byte would make a palette-relative color.
  if (at != std::string::npos) format.color = static_cast<ColorRef>(LeadingNumber(tag, at)) & 0xFFFFFF;
  at = ValueAt(tag, "f=");
  if (at != std::string::npos) {
    const size_t comma = tag.find(',', at);
    // A face name with no comma behind it, as in "<f=Arial>", gives an empty name, not the
    // default.
    format.face = comma == std::string::npos ? std::string() : tag.substr(at, comma - at);
    CutGbkText(format.face, kMarkupFaceNameMax);
  }
  at = ValueAt(tag, "e=");
  if (at != std::string::npos) {
    // Effects scan everything from "e=" to the end of the tag, letters of later items included.
    const std::string effects = tag.substr(at);
    format.underline = effects.find('u') != std::string::npos;
    format.bold = effects.find('b') != std::string::npos;
    format.italic = effects.find('i') != std::string::npos;
    format.link = linksEnabled && effects.find('l') != std::string::npos;
  }
  at = ValueAt(tag, "z=");
  // At most three digits are read, so "z=1234" gives 123.
  if (at != std::string::npos) format.faceNumber = LeadingNumber(tag, at, at + 3);
  return format;
}

MarkupPiece ParseMarkupPiece(const std::string& piece, int sizeCap, bool linksEnabled) {
  MarkupPiece out;
  const size_t close = piece.find('>');
  // A piece that does not start with "<" or has no ">" is all text and keeps the default format.
  if (piece.empty() || piece[0] != '<' || close == std::string::npos) {
    out.text = piece;
    return out;
  }
  out.hasTag = true;
  out.format = ParseMarkupTag(piece.substr(0, close + 1), sizeCap, linksEnabled);
  out.text = piece.substr(close + 1);
  return out;
}

std::string NeutraliseMarkupText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // A double-byte character goes through whole; a lead byte before a byte that cannot
    // end one (an angle bracket among them) stands alone.
    if (c >= 0x81 && c <= 0xFE && next >= 0x40 && next <= 0xFE && next != 0x7F) {
      out.append(text, i, 2);
      ++i;
    } else if (c == '<') {
      out += "＜";
    } else if (c == '>') {
      out += "＞";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
