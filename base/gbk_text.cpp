/*
 * Cuts text at a byte limit, treating each byte of 0x81 or above as the lead of a two-byte
 * character.
 */
#include "base/gbk_text.h"

void CutGbkText(std::string& text, std::size_t nMax) {
  std::size_t nLimit = text.size() < nMax ? text.size() : nMax;
  std::size_t i = 0;
  while (i < nLimit) {
    std::size_t nChar = (static_cast<unsigned char>(text[i]) >= 0x81) ? 2 : 1;
    if (i + nChar > nLimit) break;
    i += nChar;
  }
  text.resize(i);
}
