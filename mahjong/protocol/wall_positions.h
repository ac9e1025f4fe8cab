// Which wall positions a running hand has used up, read from the table state's wall words:
// the head (word 128), the joker indicator's position (132), the replacement counter (148)
// and the next draw position (152); the hand counts tell an untouched wall from one drawn
// round to the head, whose words are alike. Shared by the scene's wall restore and the table
// summary, so that both agree on what is left of the wall.
#pragma once
#include <cstdint>
#include <vector>

#include "mahjong/protocol/table_state.h"

struct WallUse {
  std::vector<uint8_t> used;  // one flag per wall position, 1 = taken
  int nRemaining = 0;         // positions not taken
  // Faults of the words; each leaves the part of the wall it anchors untouched.
  bool bHeadOutside = false;       // word 128 outside the wall: nothing is taken
  bool bNextOutside = false;       // word 152 outside the wall: no tile taken from the head
  bool bCounterUnreached = false;  // the counter stepped past word 148 or ran a whole wall
  int nReplacementSteps = 0;
};

// wallSize at least 1. Replacement positions outside the wall are skipped.
WallUse FindUsedWallPositions(const TableState& state, int wallSize);
