// Claim options: pung, exposed kong, chow, concealed kong and flower tests on a count
// table, the finders that pick the concrete cards from a hand list (-1 entries ignored),
// and the wall position of a kong's replacement tile.
#pragma once

#include "table/hand_types.h"
#include "table/tiles.h"

// A joker tile that the rule word does not let stand as itself. Inline, as the pung and kong
// tests below: every discard asks them for each chair.
inline int IsJokerRefusedAsItself(int tile, int joker1, int joker2, int rule) {
  return (rule & RULE_JOKERS) && IsJokerCard(tile, joker1, joker2, rule) && !(rule & RULE_JOKER_AS_ITSELF);
}
inline int CanPung(const int* table, int tile, int joker1, int joker2, int rule) {
  if (IsJokerRefusedAsItself(tile, joker1, joker2, rule)) return 0;
  return CountAt(table, CardToIndex(tile, rule)) >= 2 ? CLAIM_PUNG : 0;
}
inline int CanExposedKong(const int* table, int tile, int joker1, int joker2, int rule) {
  if (IsJokerRefusedAsItself(tile, joker1, joker2, rule)) return 0;
  return CountAt(table, CardToIndex(tile, rule)) >= 3 ? CLAIM_KONG : 0;
}
int CanChow(const int* table, int tile, int joker1, int joker2, int rule);
int FindConcealedKong(const int* table, int tile, int joker1, int joker2, int rule, int* outIndex);
int CanFlower(const int* table, int card, int joker1, int joker2, int rule);
int CanChowThrough(const int* table, int index, int joker1, int joker2, int rule);
int IsSuitedChowThrough(const int* table, int index);
int IsHonourChowThrough(const int* table, int index, int joker1, int joker2, int rule);

// The card-list forms: `out` holds as many entries as the list (n) and is first set to -1.
int FindPungCards(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out);
int FindExposedKongCards(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out);
int FindChowPairs(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out);
// FindChowPairs into an output of outSize entries: it stops once no further pair fits, so
// an output of 2 takes the first pair only.
int FindChowPairsUpTo(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out, int outSize);
int PickFirstQuadCards(const int* cards, int n, int tile, int joker1, int joker2, int rule, int* out);
int FindConcealedKongCards(const int* cards, int n, int joker1, int joker2, int rule, int* out);

int NextReplacementPos(int tail, int blocked, int wallSize, int* inOutCounter, int* outSkipped);
