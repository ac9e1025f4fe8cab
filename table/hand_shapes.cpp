// Seven pairs, thirteen unrelated, seven honours, all honours and two-five-eight.
#include "table/hand_shapes.h"

#include <cstring>

#include "table/hand_melds.h"
#include "table/tiles.h"

namespace {

using ShapeTest = int (*)(const int*, int, int, int, int, int, int, int, WinResult*);

// Tiles plus the jokers in both pools, widened to 64 bits before the sum is compared with hand
// sizes such as 12 and 14.
int64_t TilesAndPools(const int* table, int pool1, int pool2) { return SumCounts(table) + pool1 + pool2; }

// The is-honour hook, asked with the joker cards made back from the joker faces.
struct HonourTest {
  // The isHonour hook takes joker cards, not faces, so the faces passed in are turned back into
  // cards once here and reused for every index tested.
  int joker1, joker2, rule;
  HonourTest(int face1, int face2, int r) : joker1(IndexToCard(face1, r)), joker2(IndexToCard(face2, r)), rule(r) {}
  bool operator()(int index) const { return CurrentHandHooks().isHonour(index, joker1, joker2, rule) != 0; }
};

// Runs the test on the table as given. Only when that fails, the rule enables substitution and
// exactly one tile sits at joker 1's face, that tile is moved on a copy to the face the
// jokerSubstitute hook names, and the test runs once more. The caller's table is never changed. A
// substitute outside the table, or equal to face1, ends the retry with 0.
int RetryWithSubstitute(ShapeTest test, const int* table, int pool1, int pool2, int face1, int face2, int tileIndex,
                        int rule, int handTypes, WinResult* result) {
  if (test(table, pool1, pool2, face1, face2, tileIndex, rule, handTypes, result)) return WIN_FOUND;
  if (!(rule & RULE_JOKER_SUBSTITUTE) || CountAt(table, face1) != 1) return 0;
  const int substitute = CurrentHandHooks().jokerSubstitute(face1, face2, rule);
  if (!InCountTable(face1) || !InCountTable(substitute) || substitute == face1) return 0;
  int copy[kCountTableSize];
  std::memcpy(copy, table, sizeof copy);
  copy[face1] = 0;
  AddOneAt(copy, substitute);
  return test(copy, pool1, pool2, face1, face2, tileIndex, rule, handTypes, result) ? WIN_FOUND : 0;
}

}  // namespace

int IsSevenPairsShape(const int* table, int pool1, int pool2, int face1, int face2, int, int, int handTypes,
                      WinResult* result) {
  if (!(handTypes & HT_SEVEN_PAIRS)) return 0;
  const int64_t total = TilesAndPools(table, pool1, pool2);
  // The total includes pool jokers, so for example counts 2,2,2,2,1,1 with two jokers make 14.
  if (total != 12 && total != 14) return 0;
  int odd = 0;
  for (int i = 0; i < kCountTableSize; ++i)
    if (table[i] == 1 || table[i] == 3) ++odd;
  // Each face held once or three times needs one joker to become a pair or a quad, so the pools
  // must cover the number of such faces. In the example above, odd is 2 and two jokers suffice.
  if (SumPools(pool1, pool2) < odd) return 0;
  // Melds are recorded from index 1 because index 0 names no face.
  for (int i = 1; i < kCountTableSize; ++i) {
    int saved1 = 0, saved2 = 0;
    switch (table[i]) {
      case 1:
        // pool1 and pool2 are this function's copies, so drawing here leaves the caller's pools
        // alone. Saved minus what remains is passed as the per-pool joker count.
        TakeJokers(&saved1, &saved2, &pool1, &pool2, 1);
        AppendMeld(result, MELD_PAIR, i, saved1 - pool1, saved2 - pool2, face1, face2, 0, 0);
        break;
      case 2:
        AppendMeld(result, MELD_PAIR, i, 0, 0, face1, face2, 0, 0);
        break;
      case 3:
        TakeJokers(&saved1, &saved2, &pool1, &pool2, 1);
        AppendMeld(result, MELD_QUAD, i, saved1 - pool1, saved2 - pool2, face1, face2, 0, 0);
        break;
      case 4:
        AppendMeld(result, MELD_QUAD, i, 0, 0, face1, face2, 0, 0);
        break;
      default:
        break;
    }
  }
  return WIN_FOUND;
}

int IsThirteenUnrelatedShape(const int* table, int pool1, int pool2, int face1, int face2, int, int rule, int handTypes,
                             WinResult* result) {
  if (!(handTypes & HT_THIRTEEN_UNRELATED)) return 0;
  if (TilesAndPools(table, pool1, pool2) != 14) return 0;
  const HonourTest isHonour(face1, face2, rule);
  for (int i = 0; i < kCountTableSize; ++i) {
    if (table[i] > 1) return 0;
    // No face may be held twice. Each held suited tile below rank 9 needs its next two faces
    // empty, so ranks 1, 4 and 7 of one suit pass, while 1 and 3 fail at i + 2. Honours skip the
    // gap test. Jokers count toward the 14 but are not placed.
    if (table[i] != 1 || isHonour(i) || i % 10 == 9) continue;
    if (CountAt(table, i + 1) != 0 || CountAt(table, i + 2) != 0) return 0;
  }
  AppendMeldSlots(result, MELD_THIRTEEN_UNRELATED, 0, 0, 0, 0);
  return WIN_FOUND;
}

int IsSevenHonoursShape(const int* table, int pool1, int pool2, int, int, int, int rule, int handTypes,
                        WinResult* result) {
  if (!(handTypes & HT_SEVEN_HONOURS)) return 0;
  // Each of faces 31 to 37 that is missing takes one joker from the local pools, unless
  // RULE_NO_JOKER_HONOUR forbids it. For example, 31 to 36 held with one joker passes, but a
  // second gap with the pools empty returns 0.
  for (int i = 31; i <= 37; ++i) {
    if (table[i] > 0) continue;
    if ((rule & RULE_NO_JOKER_HONOUR) || SumPools(pool1, pool2) == 0) return 0;
    int saved1 = 0, saved2 = 0;
    TakeJokers(&saved1, &saved2, &pool1, &pool2, 1);
  }
  AppendMeldSlots(result, MELD_SEVEN_HONOURS, 0, 0, 0, 0);
  return WIN_FOUND;
}

int IsAllHonoursShape(const int* table, int pool1, int pool2, int face1, int face2, int, int rule, int handTypes,
                      WinResult* result) {
  if (!(handTypes & HT_ALL_HONOURS)) return 0;
  // A hand of jokers alone passes: the total is above zero and the loop meets no held face.
  if (TilesAndPools(table, pool1, pool2) == 0) return 0;
  const HonourTest isHonour(face1, face2, rule);
  for (int i = 0; i < kCountTableSize; ++i)
    if (table[i] != 0 && !isHonour(i)) return 0;
  AppendMeldSlots(result, MELD_ALL_HONOURS, 0, 0, 0, 0);
  return WIN_FOUND;
}

int IsTwoFiveEightShape(const int* table, int pool1, int pool2, int face1, int face2, int, int rule, int handTypes,
                        WinResult* result) {
  if (!(handTypes & HT_TWO_FIVE_EIGHT)) return 0;
  if (TilesAndPools(table, pool1, pool2) == 0) return 0;
  const HonourTest isHonour(face1, face2, rule);
  for (int i = 0; i < kCountTableSize; ++i)
    if (table[i] != 0 && (isHonour(i) || !IsTwoFiveEight(i))) return 0;
  AppendMeldSlots(result, MELD_TWO_FIVE_EIGHT, 0, 0, 0, 0);
  return WIN_FOUND;
}

int IsThirteenUnrelatedWithSubstitute(const int* table, int pool1, int pool2, int face1, int face2, int tileIndex,
                                      int rule, int handTypes, WinResult* result) {
  return RetryWithSubstitute(IsThirteenUnrelatedShape, table, pool1, pool2, face1, face2, tileIndex, rule, handTypes,
                             result);
}

int IsSevenHonoursWithSubstitute(const int* table, int pool1, int pool2, int face1, int face2, int tileIndex, int rule,
                                 int handTypes, WinResult* result) {
  return RetryWithSubstitute(IsSevenHonoursShape, table, pool1, pool2, face1, face2, tileIndex, rule, handTypes,
                             result);
}

int IsAllHonoursWithSubstitute(const int* table, int pool1, int pool2, int face1, int face2, int tileIndex, int rule,
                               int handTypes, WinResult* result) {
  return RetryWithSubstitute(IsAllHonoursShape, table, pool1, pool2, face1, face2, tileIndex, rule, handTypes, result);
}
