/*
 * Base64 encoding and decoding. Both encoders build one unbroken string with EncodeOneLine, and
 * the text encoder then splits it into 72-character lines. Decoding reads four significant
 * characters per group through a 256-entry table. The table maps alphabet characters to their
 * 6-bit values, marks blanks as skipped and marks everything else invalid; it is built on the
 * first decode.
 */
#include "net/base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 72;

std::string EncodeOneLine(const uint8_t* p, size_t n) {
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  for (size_t i = 0; i < n; i += 3) {
    // Three bytes form a 24-bit value that is cut into four 6-bit indexes, and missing bytes give
    // "=". For example, "Ma" is 0x4D6100, with indexes 19, 22 and 4 plus fill, so it encodes as
    // "TWE=".
    uint32_t v = uint32_t(p[i]) << 16;
    if (i + 1 < n) v |= uint32_t(p[i + 1]) << 8;
    if (i + 2 < n) v |= p[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < n ? kAlphabet[v & 63] : '=';
  }
  return out;
}
}  // namespace

void CBase64Codec::BuildDecodeTable() {
  for (int i = 0; i < 256; ++i) m_table[i] = kInvalid;
  for (int i = 0; i < 64; ++i) m_table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  for (char c : {'\t', '\n', '\r', ' '}) m_table[static_cast<uint8_t>(c)] = kSkip;
}

int CBase64Codec::Decode(const uint8_t* pText, size_t nLength, std::vector<uint8_t>& out) {
  // A built table holds kInvalid at index 0, because the zero byte is not in the alphabet, so a
  // zero there means the table is not built yet.
  if (m_table[0] == 0) BuildDecodeTable();
  out.clear();
  out.reserve(1 + nLength * 3 / 4);
  size_t nAt = 0;
  // Next significant character: its code, or -1 at the end of the input.
  auto next = [&]() -> int {
    while (nAt < nLength && m_table[pText[nAt]] == kSkip) ++nAt;
    return nAt < nLength ? pText[nAt++] : -1;
  };
  // "=" passes this test although its table entry is kInvalid, and every step checks it
  // separately. The end of input counts as invalid, so a group cut short empties the output.
  auto invalid = [&](int c) { return c < 0 || (c != '=' && m_table[c] == kInvalid); };
  auto fail = [&]() {
    out.clear();
    return 0;
  };
  // A group may begin only where a previous one ended exactly: blanks or line breaks
  // after the last group leave an unfinished one.
  while (nAt < nLength) {
    int c1 = next();
    if (c1 == '=') return 1;
    if (invalid(c1)) return fail();
    int c2 = next();
    if (invalid(c2)) return fail();
    if (c2 == '=') return 1;
    int c3 = next();
    if (invalid(c3)) return fail();
    uint8_t v1 = m_table[c1], v2 = m_table[c2];
    out.push_back(static_cast<uint8_t>((v1 << 2) | (v2 >> 4)));
    if (c3 == '=') return 1;
    int c4 = next();
    if (invalid(c4)) return fail();
    uint8_t v3 = m_table[c3];
    // For "TWE=", the values 19, 22 and 4 give 77 ("M"), then (22 << 4) | (4 >> 2) = 97 ("a") once
    // truncated to a byte, and the fill stops decoding there.
    out.push_back(static_cast<uint8_t>((v2 << 4) | (v3 >> 2)));
    if (c4 == '=') return 1;
    out.push_back(static_cast<uint8_t>((v3 << 6) | m_table[c4]));
  }
  return 0;  // used up at the end of a group without a fill character
}

int CBase64Codec::DecodeString(const std::string& text, std::vector<uint8_t>& out) {
  return Decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
}

int CBase64Codec::DecodeBytes(const std::vector<uint8_t>& text, std::vector<uint8_t>& out) {
  return Decode(text.data(), text.size(), out);
}

int CBase64Codec::EncodeToString(const std::vector<uint8_t>& in, std::string& out) {
  std::string line = EncodeOneLine(in.data(), in.size());
  out.clear();
  for (size_t i = 0; i < line.size(); i += kLineLength) {
    out.append(line, i, kLineLength);
    // A break follows every full 72-character line, including the last one when the length is an
    // exact multiple: 144 characters end in CR LF, while 100 end without one.
    if (i + kLineLength <= line.size()) out += "\r\n";
  }
  return 1;
}

int CBase64Codec::EncodeToBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  std::string line = EncodeOneLine(in.data(), in.size());
  out.assign(line.begin(), line.end());
  return 1;
}

std::string Base64OneLine(const std::string& bytes) {
  return EncodeOneLine(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
