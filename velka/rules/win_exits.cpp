// The win tests' first exits.
#include "velka/rules/win_exits.h"

#include <cstring>

#include "table/card_table.h"

// Counts for faces 0 to 39 are copied so the added face can be counted without touching the
// caller's table; `at` outside 1 to 39 adds nothing. A suited face is stranded when its count is
// one and both neighbours are zero. For example, counts[5] = 1 with counts[4] = counts[6] = 0
// gives true. Honours 31 to 37 are checked only when no suited lone tile was found and honour
// chows are off.
bool HasStrandedTile(const int* counts, int at, bool honourChows) {
  int c[40];
  std::memcpy(c, counts, sizeof c);
  if (at > 0 && at < 40) ++c[at];
  // Without an early exit, so that the faces are compared side by side.
  int lone = 0;
  for (int i = 1; i < 30; ++i) lone |= (c[i] == 1) & (c[i - 1] == 0) & (c[i + 1] == 0);
  if (lone || honourChows) return lone != 0;
  for (int i = 31; i <= 37; ++i) lone |= c[i] == 1;
  return lone != 0;
}

// The face at `at` counts one more only when `at` is positive. For example, an added face held
// once becomes two and passes, while an added face not held becomes one and returns true at once.
bool HasOddCount(const int* counts, int at) {
  for (int i = 0; i < kCountSlots; ++i) {
    const int c = counts[i] + (i == at && at > 0 ? 1 : 0);
    if (c == 1 || c == 3) return true;
  }
  return false;
}

// Slot 0 is skipped. Any nonzero count, with `at` added, on a face whose bit is clear in
// kTerminalHonourFaces returns true.
bool HasFaceOutsideOrphans(const int* counts, int at) {
  for (int i = 1; i < kCountSlots; ++i) {
    if (counts[i] + (i == at ? 1 : 0) != 0 && !((kTerminalHonourFaces >> i) & 1)) return true;
  }
  return false;
}

// The face picks its suit's block of ten counts (face 23 gives counts 20 to 29), and rank 0 is
// refused. A match needs ranks 1 and 9 at three and ranks 2 to 8 at one each, with the face itself
// not added.
bool IsNineGatesShape(const int* counts, int face) {
  const int suit = face / 10;
  if (suit < 0 || suit >= 3 || face % 10 == 0) return false;
  const int* c = counts + suit * 10;
  bool match = c[1] == 3 && c[9] == 3;
  for (int rank = 2; rank <= 8 && match; ++rank) match = c[rank] == 1;
  return match;
}
