// The win tests' first exits without wild tiles: a count table (with the face at `at`
// added) that one of them rejects cannot take that shape, whatever else the search asks.
// Inline: every discard asks them for each chair.
#pragma once

#include <cstdint>
#include <cstring>

#include "table/card_table.h"

// Bit i set for the faces IsTerminalOrHonorIndex accepts: the ones and nines, the honours.
constexpr uint64_t kTerminalHonourFaces = (uint64_t{1} << 1) | (uint64_t{1} << 9) | (uint64_t{1} << 11) |
                                          (uint64_t{1} << 19) | (uint64_t{1} << 21) | (uint64_t{1} << 29) |
                                          (((uint64_t{1} << 7) - 1) << 31);

// A lone tile that no meld and no pair can take: one copy of a suited face with neither
// neighbour held, or of an honour where honour chows are not played. No standard reading.
// The honours first: seven counts alone, and a lone honour is the likeliest find.
inline bool HasStrandedTile(const int* counts, int at, bool honourChows) {
  if (!honourChows) {
    for (int i = 31; i <= 37; ++i) {
      if (counts[i] + (i == at ? 1 : 0) == 1) return true;
    }
  }
  int c[32];
  std::memcpy(c, counts, sizeof c);
  if (at > 0 && at < 32) ++c[at];
  // Without an early exit, so that the faces are compared side by side.
  int lone = 0;
  for (int i = 1; i < 30; ++i) lone |= (c[i] == 1) & (c[i - 1] == 0) & (c[i + 1] == 0);
  return lone != 0;
}

// A count of one or three somewhere: no seven pairs. The added face first: a drawn tile
// of a new face settles it at once.
inline bool IsOddCount(int c) { return (c | 2) == 3; }
inline bool HasOddCount(const int* counts, int at) {
  const bool added = at > 0 && at < kCountSlots;
  if (added && IsOddCount(counts[at] + 1)) return true;
  for (int i = 0; i < kCountSlots; ++i) {
    if (IsOddCount(counts[i]) && !(added && i == at)) return true;
  }
  return false;
}

// A held face that thirteen orphans cannot use.
// The added face settles most calls alone; past it, an orphan face's count adds nothing.
inline bool HasFaceOutsideOrphans(const int* counts, int at) {
  const bool atOutside = at > 0 && at < kCountSlots && !((kTerminalHonourFaces >> at) & 1);
  if (atOutside && counts[at] != -1) return true;
  for (int i = 1; i < kCountSlots; ++i) {
    if (counts[i] != 0 && i != at && !((kTerminalHonourFaces >> i) & 1)) return true;
  }
  return false;
}

// 1112345678999 of the face's suit, the face not added.
inline bool IsNineGatesShape(const int* counts, int face) {
  const int suit = face / 10;
  if (suit < 0 || suit >= 3 || face % 10 == 0) return false;
  const int* c = counts + suit * 10;
  bool match = c[1] == 3 && c[9] == 3;
  for (int rank = 2; rank <= 8 && match; ++rank) match = c[rank] == 1;
  return match;
}
