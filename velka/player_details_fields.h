// The texts of the player-details card, one per field, in the order the dialog fills them.
// Portable.
#pragma once
#include <string>
#include <vector>

#include "framework/lobby_records.h"

struct DetailsField {
  int control;
  std::string text;
};

// Every text field read within its bytes; games (wins + losses + draws) counted in 64 bits.
std::vector<DetailsField> PlayerDetailsFields(const UserRecord& record);
// part ÷ games × 100 as "%.2f%%"; the given text when no game was played.
std::string RateText(long long part, long long games, const char* none);
