// Zeroing and copying of small fixed tables in blocks of 64 bytes. Compilers turn one call
// over a few hundred bytes into a string instruction that is slow to start; the claim
// checks, the win search and the auto-play score clear and copy such tables on every call.
#pragma once

#include <cstddef>
#include <cstring>

constexpr size_t kFillBlock = 64;

// Four blocks a round: the loop's own steps cost as much as a block's stores otherwise.
inline void ZeroBytes(void* target, size_t n) {
  auto* bytes = static_cast<unsigned char*>(target);
  size_t at = 0;
  for (; at + 4 * kFillBlock <= n; at += 4 * kFillBlock) {
    std::memset(bytes + at, 0, kFillBlock);
    std::memset(bytes + at + kFillBlock, 0, kFillBlock);
    std::memset(bytes + at + 2 * kFillBlock, 0, kFillBlock);
    std::memset(bytes + at + 3 * kFillBlock, 0, kFillBlock);
  }
  for (; at + kFillBlock <= n; at += kFillBlock) std::memset(bytes + at, 0, kFillBlock);
  std::memset(bytes + at, 0, n - at);
}

inline void CopyBytes(void* target, const void* source, size_t n) {
  auto* to = static_cast<unsigned char*>(target);
  const auto* from = static_cast<const unsigned char*>(source);
  size_t at = 0;
  for (; at + 4 * kFillBlock <= n; at += 4 * kFillBlock) {
    std::memcpy(to + at, from + at, kFillBlock);
    std::memcpy(to + at + kFillBlock, from + at + kFillBlock, kFillBlock);
    std::memcpy(to + at + 2 * kFillBlock, from + at + 2 * kFillBlock, kFillBlock);
    std::memcpy(to + at + 3 * kFillBlock, from + at + 3 * kFillBlock, kFillBlock);
  }
  for (; at + kFillBlock <= n; at += kFillBlock) std::memcpy(to + at, from + at, kFillBlock);
  std::memcpy(to + at, from + at, n - at);
}
