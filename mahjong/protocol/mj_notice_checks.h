// The one check of every notification the mahjong layer handles: its minimum size and the
// ranges of the chairs, tiles, wall positions and counts its handlers index with. Past this
// check the handlers trust the payload.
#pragma once
#include <cstddef>
#include <cstdint>

struct NoticeLimits {
  int chairs = 4;          // chairs at the table: a chair must be below this (and 0-3)
  size_t resultBytes = 0;  // what the game result must hold (CMJGameOptions::HandResultBytes)
};

// Whether the code is one that the mahjong dispatcher routes itself.
bool IsMahjongNotice(int code);
// Why the payload of a mahjong notice cannot be handled, or null when it can.
const char* MahjongNoticeFault(int code, const uint8_t* payload, size_t length, const NoticeLimits& limits);
