// Meld records of the win analysis.
#include "table/hand_melds.h"

#include <cstdint>
#include <cstring>

#include "table/hand_claims.h"
#include "table/tiles.h"

namespace {

// The meld slot at the current count, or null when the WinResult is full.
WinMeld* NextMeld(WinResult* result) {
  const int count = result->nMeldCount;
  // A full result and a negative count both yield null. Otherwise the slot is cleared before the
  // count is raised.
  if (count < 0 || count >= kMaxWinMelds) return nullptr;
  WinMeld* meld = &result->melds[count];
  meld->nKind = 0;
  for (int& slot : meld->anSlot) slot = 0;
  result->nMeldCount = count + 1;
  return meld;
}

int MeldCount(const WinResult* result) {
  const int count = result->nMeldCount;
  // The count is clamped to the range 0 to kMaxWinMelds so loops never index past the meld array.
  return count < 0 ? 0 : count > kMaxWinMelds ? kMaxWinMelds : count;
}

// Replays the spending order over the jokers an attempt took: one face per joker slot.
struct JokerReplay {
  int pool1, pool2, face1, face2;
  // Each joker slot stores the negated face that TakeOneJoker returns. The counters below treat
  // any slot below zero as a joker.
  int Next() { return -TakeOneJoker(&pool1, &pool2, face1, face2); }
};

void FillSetSlots(WinMeld* meld, int kind, int d, int jokers, JokerReplay& replay) {
  // A quad takes 4 slots, a pung 3, and every other kind 2.
  const int size = kind == MELD_QUAD ? 4 : kind == MELD_PUNG ? 3 : 2;
  int* slot = meld->anSlot;
  // More than two jokers leave every slot at the 0 that NextMeld wrote.
  if (jokers == 0) {
    for (int i = 0; i < size; ++i) slot[i] = d;
  } else if (jokers == 1) {
    for (int i = 0; i < size - 1; ++i) slot[i] = d;
    slot[size - 1] = replay.Next();
  } else if (jokers == 2) {
    if (kind == MELD_QUAD) {
      slot[0] = slot[1] = slot[2] = d;  // slot 4 stays 0
    } else {
      const int jokerSlots = 2;
      // With two jokers, a pung keeps the face in slot 0 and a pair is all jokers.
      for (int i = 0; i < size - jokerSlots; ++i) slot[i] = d;
      for (int i = size - jokerSlots; i < size; ++i) slot[i] = replay.Next();
    }
  }
}

void FillChowSlots(WinMeld* meld, int d, int jokers, int pos, int variant, JokerReplay& replay) {
  int* slot = meld->anSlot;
  if (jokers == 0) {
    // Variant 0 gives d, d+1, d+2; variant 1 gives d, d+2, d+3; variant 2 gives d, d+1, d+3.
    // Example: d = 13 with variant 1 fills 13, 15, 16.
    const int second = variant == 1 ? d + 2 : d + 1;
    const int third = variant == 0 ? d + 2 : d + 3;
    if (variant < 0 || variant > 2) return;
    slot[0] = d, slot[1] = second, slot[2] = third;
    return;
  }
  // Only a single joker is placed. Two or more leave the slots cleared.
  if (jokers != 1) return;
  if (pos == 2 && variant == 0)
    slot[0] = d, slot[1] = d + 1, slot[2] = replay.Next();
  else if (pos == 2 && variant == 1)
    slot[0] = d, slot[1] = replay.Next(), slot[2] = d + 3;
  else if (pos == 1 && variant == 0)
    slot[0] = d, slot[1] = replay.Next(), slot[2] = d + 2;
  else if (pos == 1 && variant == 2)
    slot[0] = d, slot[1] = replay.Next(), slot[2] = d + 3;
  else if (pos == 0)
    slot[0] = replay.Next(), slot[1] = d, slot[2] = d + 1;
}

}  // namespace

int AppendMeld(WinResult* result, int kind, int first, int jokers1, int jokers2, int jokerFace1, int jokerFace2,
               int jokerPos, int variant) {
  WinMeld* meld = NextMeld(result);
  // When the result is full, the meld count is returned unchanged.
  if (meld == nullptr) return result->nMeldCount;
  meld->nKind = kind;
  JokerReplay replay{jokers1, jokers2, jokerFace1, jokerFace2};
  // The two pool counts are added to get the number of jokers in this meld.
  const int jokers = SumPools(jokers1, jokers2);
  if (kind == MELD_CHOW)
    FillChowSlots(meld, first, jokers, jokerPos, variant, replay);
  else if (kind == MELD_QUAD || kind == MELD_PUNG || kind == MELD_PAIR)
    FillSetSlots(meld, kind, first, jokers, replay);
  return result->nMeldCount;
}

int AppendJokerMeld(WinResult* result, int kind, int jokers1, int jokers2, int jokerFace1, int jokerFace2) {
  WinMeld* meld = NextMeld(result);
  if (meld == nullptr) return result->nMeldCount;
  meld->nKind = kind;
  JokerReplay replay{jokers1, jokers2, jokerFace1, jokerFace2};
  // Kinds other than pair and pung get their kind set and no slots filled.
  const int size = kind == MELD_PAIR ? 2 : kind == MELD_PUNG ? 3 : 0;
  for (int i = 0; i < size; ++i) meld->anSlot[i] = replay.Next();
  return result->nMeldCount;
}

int AppendMeldSlots(WinResult* result, int kind, int slot1, int slot2, int slot3, int slot4) {
  WinMeld* meld = NextMeld(result);
  // 1 is returned whether or not a slot was free.
  if (meld == nullptr) return 1;
  meld->nKind = kind;
  meld->anSlot[0] = slot1, meld->anSlot[1] = slot2, meld->anSlot[2] = slot3;
  meld->anSlot[3] = slot4;
  return 1;
}

void MergeWinResult(WinResult* target, const WinResult* source) {
  // Flags, waits and both words are OR'd together, while the 32 value and count cells are added.
  target->nFlags |= source->nFlags;
  target->nWait |= source->nWait;
  target->anWord[0] |= source->anWord[0];
  target->anWord[1] |= source->anWord[1];
  // Cells add as 32-bit words; a wrap is not undefined behaviour here.
  for (int i = 0; i < 32; ++i) {
    target->anValue[i] =
        static_cast<int32_t>(static_cast<uint32_t>(target->anValue[i]) + static_cast<uint32_t>(source->anValue[i]));
    target->anCount[i] =
        static_cast<int32_t>(static_cast<uint32_t>(target->anCount[i]) + static_cast<uint32_t>(source->anCount[i]));
  }
}

int CountQuadMelds(const WinResult* result) {
  int quads = 0;
  for (int i = 0; i < MeldCount(result); ++i)
    if (result->melds[i].nKind == MELD_QUAD) ++quads;
  return quads;
}

int CountJokerSlots(const WinResult* result) {
  int jokers = 0;
  for (int i = 0; i < MeldCount(result); ++i)
    for (int slot : result->melds[i].anSlot)
      if (slot < 0) ++jokers;
  return jokers;
}

int CountJokerMeldsAsThemselves(const WinResult* result, int joker1, int joker2, int rule) {
  int melds = 0;
  for (int i = 0; i < MeldCount(result); ++i) {
    const WinMeld& meld = result->melds[i];
    bool hasJoker = false;
    for (int slot : meld.anSlot) hasJoker = hasJoker || slot < 0;
    if (!hasJoker) continue;
    // A single invalid joker meld makes the whole answer 0. Example: one valid joker pung and one
    // invalid joker chow give 0, not 1.
    if (!IsMeldValidAsThemselves(&meld, joker1, joker2, rule)) return 0;
    ++melds;
  }
  return melds;
}

int IsMeldValidAsThemselves(const WinMeld* meld, int joker1, int joker2, int rule) {
  int s[4];
  for (int i = 0; i < 4; ++i) {
    const int64_t v = meld->anSlot[i];
    // Joker slots hold negated faces, so the absolute value is read back as the face, clamped at
    // INT32_MAX.
    s[i] = static_cast<int>(v < 0 ? -v > INT32_MAX ? INT32_MAX : -v : v);
  }
  switch (meld->nKind) {
    case MELD_CHOW: {
      int table[kCountTableSize] = {};
      for (int i = 0; i < 3; ++i) AddOneAt(table, s[i]);
      // The three faces are counted into a fresh table, and the chow is tested through the first
      // slot's face.
      return CanChowThrough(table, s[0], joker1, joker2, rule) ? 1 : 0;
    }
    case MELD_PUNG:
      return s[0] == s[1] && s[1] == s[2] ? 1 : 0;
    case MELD_PAIR:
      return s[0] == s[1] ? 1 : 0;
    case MELD_QUAD:
      return s[0] == s[1] && s[1] == s[2] && s[2] == s[3] ? 1 : 0;
    default:
      return 0;
  }
}
