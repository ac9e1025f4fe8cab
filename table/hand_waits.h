// Wait types (how the winning tile completes the hand) and the shape-restricted win tests.
// Every recogniser takes the arguments of CanWinHand, answers 8 with the WinResult filled
// (the completed meld last, its wait bit in word 1) or 0.
#pragma once

#include "table/hand_types.h"

int CanWinJokerPairWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                        int request);
int CanWinPairWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                   int request);
int CanWinPungWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                   int request);
int CanWinClosedWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                     int request);
int CanWinEdgeWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                   int request);
int CanWinTwoSidedWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                       int request);

// Shape-restricted tests: word 0 receives the shape bit on success. shapeMask: a nonzero
// per-chair mask without bit 1 (all honours) or bit 2 (two-five-eight) refuses at once.
int CanWinSevenPairs(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                     int request);
int CanWinThirteenUnrelated(const int* table, int tile, int joker1, int joker2, int rule, int handTypes,
                            WinResult* result, int request);
int CanWinSevenHonours(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                       int request);
int CanWinAllHonours(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                     int request, int shapeMask);
int CanWinTwoFiveEight(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                       int request, int shapeMask);
int CanWinHandAnyWait(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                      int request, int shapeMask);

int IsLowEdgeByJoker(int tile, int joker1, int joker2, int rule);
int IsHighEdgeByJoker(int tile, int joker1, int joker2, int rule);
// marks: 64 entries; the held faces of the index's group other than the index get 1.
int HonourGroupOthers(const int* table, int index, int extra, int rule, int* marks, int* outFirst, int* outLast);
