// Shared between the wait recognisers and their joker searches (not a public header).
#pragma once

#include "table/hand_types.h"

enum class WaitKind { kPair, kPung, kClosed, kEdge, kTwoSided };

struct WaitArgs {
  const int* table;
  int tile, joker1, joker2, rule, handTypes;
  WinResult* result;
  int request;
};

int WaitBitOf(WaitKind kind);
// The winning tile is a joker taken as wild on a self-drawn request: finds what it stands
// for. 8 with the meld and the wait bit recorded, else 0.
int SearchJokerWait(WaitKind kind, const WaitArgs& args);
