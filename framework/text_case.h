// ASCII case-blind comparisons for addresses, markers, titles and paths (GBK bytes, being
// 0x80 and above, compare as they are).
#pragma once

#include <cstddef>
#include <string>

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// True when `text` begins with `lowerPrefix` (written in lower case) in any case.
inline bool StartsWithNoCase(const std::string& text, const char* lowerPrefix) {
  for (std::size_t i = 0; lowerPrefix[i]; ++i)
    if (i >= text.size() || LowerAscii(text[i]) != lowerPrefix[i]) return false;
  return true;
}

inline bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}
