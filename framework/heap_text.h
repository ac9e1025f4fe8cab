// Texts that cross threads or windows as heap copies: the final receiver frees them, and the
// sender frees them when the post fails.
#pragma once
#include <cstddef>
#include <cstring>

// A zero-filled copy of at least `minSize` bytes (and at least the text and two zero bytes).
inline char* NewHeapText(const char* text, size_t minSize = 0) {
  size_t length = text ? std::strlen(text) : 0;
  size_t size = length + 2 > minSize ? length + 2 : minSize;
  char* copy = new char[size]();
  if (length) std::memcpy(copy, text, length < size ? length : size - 1);
  return copy;
}

inline void FreeHeapText(char* text) { delete[] text; }
