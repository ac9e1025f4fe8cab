// Recording melds in a WinResult and reading them back.
#pragma once

#include "table/block_fill.h"
#include "table/hand_types.h"

// Appends one meld at the current count. jokers1/jokers2: jokers taken from pool 1 and
// pool 2 for it; a joker slot holds minus the face of the pool it came from. For chows,
// jokerPos and variant place the joker and the gap. Returns the new meld count; a full
// WinResult takes no further meld.
int AppendMeld(WinResult* result, int kind, int first, int jokers1, int jokers2, int jokerFace1, int jokerFace2,
               int jokerPos, int variant);
// Appends a pair or pung made of jokers only.
int AppendJokerMeld(WinResult* result, int kind, int jokers1, int jokers2, int jokerFace1, int jokerFace2);
int AppendMeldSlots(WinResult* result, int kind, int slot1, int slot2, int slot3, int slot4);

void MergeWinResult(WinResult* target, const WinResult* source);
int CountQuadMelds(const WinResult* result);
int CountJokerSlots(const WinResult* result);
int CountJokerMeldsAsThemselves(const WinResult* result, int joker1, int joker2, int rule);
int IsMeldValidAsThemselves(const WinMeld* meld, int joker1, int joker2, int rule);
// Clears all 129 words. Inline, in blocks: scratch results are cleared on every claim check.
inline void ClearWinResult(WinResult* result) { ZeroBytes(result, sizeof *result); }
