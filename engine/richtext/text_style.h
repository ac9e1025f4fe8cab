// The style record that callers of the rich-text renderer keep, copy in and copy out whole.
#pragma once

#include <cstdint>

#include "engine/text_port.h"

namespace engine {

struct TextStyle {
  char face[32] = {};              // GBK face name, NUL-terminated (at most 31 bytes)
  std::uint32_t color = 0;         // Windows color value 0x00BBGGRR
  std::int32_t size = 0;           // em height in pixels, never above 300 once a font is made
  std::int32_t doubleAdvance = 0;  // pen advance of a two-byte character (= size)
  std::int32_t weight = 0;         // 400 normal, 700 bold
  std::int32_t pitch = 0;          // extra pixels before each character but a line's first
  std::int32_t rowspace = 0;       // extra pixels between one line's bottom and the next top
  std::int32_t leftMargin = 0;     // pen x of every line after the first
  std::int32_t rightMargin = 0;    // pixels kept free at the right edge
  std::int32_t wrap = 0;           // 1: a character that does not fit moves to a new line
  std::int32_t underline = 0;
  std::int32_t italic = 0;
};

// Copies a face name into the 32-byte field: at most 31 bytes, never half a GBK character.
void CopyFaceName(char (&field)[32], const char* face);

// The same record as the engine's TextStyleRecord, field for field.
TextStyle ToTextStyle(const TextStyleRecord& record);
TextStyleRecord ToStyleRecord(const TextStyle& style);

}  // namespace engine
