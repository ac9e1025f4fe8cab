// Whole-row forms of the commonest 32-bit pixel rules, four pixels at a time where the
// processor has SSE2. Each handles a prefix of the row and returns its length; the
// caller finishes the rest pixel by pixel with the same rule, so both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
namespace blit {

// Pixels with alpha, no fade color: w = A, or (A * a8) >> 8 when `partial`.
std::size_t BlendRowAlpha32(std::uint8_t* d, const std::uint8_t* s, std::size_t n, int a8, bool partial);
// Keyed pixels at full opacity: every pixel whose alpha byte is not 0 is copied whole.
std::size_t CopyRowKeyed32(std::uint8_t* d, const std::uint8_t* s, std::size_t n);

}  // namespace blit
}  // namespace engine
