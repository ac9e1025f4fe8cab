// The special winning shapes that the hand-type word enables. Each takes the count table
// (winning tile added, jokers taken out into the two pools), the joker faces and the
// WinResult, and answers 8 when its shape fits.
#pragma once

#include "table/hand_types.h"

int IsSevenPairsShape(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex, int rule,
                      int handTypes, WinResult* result);
int IsThirteenUnrelatedShape(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex,
                             int rule, int handTypes, WinResult* result);
int IsSevenHonoursShape(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex, int rule,
                        int handTypes, WinResult* result);
int IsAllHonoursShape(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex, int rule,
                      int handTypes, WinResult* result);
int IsTwoFiveEightShape(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex, int rule,
                        int handTypes, WinResult* result);

// The shape test, retried once with a lone tile at joker 1's face moved back to the
// substitute face.
int IsThirteenUnrelatedWithSubstitute(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2,
                                      int tileIndex, int rule, int handTypes, WinResult* result);
int IsSevenHonoursWithSubstitute(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex,
                                 int rule, int handTypes, WinResult* result);
int IsAllHonoursWithSubstitute(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex,
                               int rule, int handTypes, WinResult* result);
