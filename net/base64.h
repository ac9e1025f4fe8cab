// Base64 with the RFC 4648 alphabet and "=" fill. The text encoder breaks lines with
// CR LF after every 72 characters; the byte encoder does not break lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CBase64Codec {
 public:
  CBase64Codec() = default;
  virtual ~CBase64Codec() = default;

  // 1, or 0 when a character outside the alphabet empties the output or the text ends
  // without a fill character (the bytes decoded so far are kept then).
  virtual int DecodeString(const std::string& text, std::vector<uint8_t>& out);
  virtual int DecodeBytes(const std::vector<uint8_t>& text, std::vector<uint8_t>& out);
  virtual int EncodeToString(const std::vector<uint8_t>& in, std::string& out);
  virtual int EncodeToBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);

 private:
  int Decode(const uint8_t* pText, size_t nLength, std::vector<uint8_t>& out);
  void BuildDecodeTable();

  static constexpr uint8_t kSkip = 254;
  static constexpr uint8_t kInvalid = 255;
  uint8_t m_table[256] = {};  // m_table[0] is 0 until the table is built
};

// One-line Base64 text (no line breaks), as the proxy's Basic authorisation needs.
std::string Base64OneLine(const std::string& bytes);
