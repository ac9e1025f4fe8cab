// Win analysis: does a hand of concealed tiles plus one tile win, and with which melds.
// Every call works on copies of its inputs; the WinResult receives the melds, the last
// one found first.
#pragma once

#include <cstdint>

#include "table/hand_types.h"

// Larger hands (tiles and jokers) are refused: the largest hand of the game is 18 tiles
// (four quads and a pair), and the search time grows quickly with the hand's size.
constexpr int kMaxAnalysedTiles = 20;

// table: the concealed tiles without the tile; tile: -1 for none. 8 when the hand wins.
int CanWinHand(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
               int request);
int WinWithJokersAsThemselves(const int* table, int tile, int joker1, int joker2, int rule, int handTypes,
                              WinResult* result, int request, int* outPool1, int* outPool2);
int WinWithWildJokers(const int* table, int tile, int joker1, int joker2, int rule, int handTypes, WinResult* result,
                      int request, int* outPool1, int* outPool2);
// table: the tile already added and the jokers already taken into the pools.
int CheckHandShape(const int* table, int pool1, int pool2, int joker1, int joker2, int tileIndex, int rule,
                   int handTypes, WinResult* result, int request);
int DecomposeStandard(const int* table, int pool1, int pool2, int jokerFace1, int jokerFace2, int tileIndex, int rule,
                      int handTypes, WinResult* result, int pairTaken);

// Recursion steps of DecomposeStandard run on this thread so far (for measurements).
uint64_t DecomposeNodeCount();
