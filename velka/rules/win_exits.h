// The win tests' first exits without wild tiles: a count table (with the face at `at`
// added) that one of them rejects cannot take that shape, whatever else the search asks.
#pragma once

#include <cstdint>

// Bit i set for the faces IsTerminalOrHonorIndex accepts: the ones and nines, the honours.
constexpr uint64_t kTerminalHonourFaces =
    (uint64_t{1} << 1) | (uint64_t{1} << 9) | (uint64_t{1} << 11) | (uint64_t{1} << 19) |
    (uint64_t{1} << 21) | (uint64_t{1} << 29) | (((uint64_t{1} << 7) - 1) << 31);

// A lone tile that no meld and no pair can take: one copy of a suited face with neither
// neighbour held, or of an honour where honour chows are not played. No standard reading.
bool HasStrandedTile(const int* counts, int at, bool honourChows);
// A count of one or three somewhere: no seven pairs.
bool HasOddCount(const int* counts, int at);
// A held face that thirteen orphans cannot use.
bool HasFaceOutsideOrphans(const int* counts, int at);
// 1112345678999 of the face's suit, the face not added.
bool IsNineGatesShape(const int* counts, int face);
