// The settings of the practice server's mahjong table, from its command line.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct MJTableOptions {
  int variant = 0;       // 0: no table (the session requests alone); 1 velka, 2 dorna
  uint32_t seed = 1;     // the shuffles: same seed, same hands
  std::string deckPath;  // a "test.ini"-style deck file ([Card] Made, Total); empty: shuffled
  int turnSeconds = 20;
  int claimSeconds = 20;
  bool botsFill = true;  // empty chairs are played by the server
  int botDelayMs = 300;  // a bot's pause before each move
  // A stalled player's turn is played for him this long after his own deadline, so that the
  // next player's time-out request comes first.
  int stallGraceMs = 2000;
  int hands = 0;     // hands to play; 0: no limit
  bool echo = true;  // the actor receives his own move's notice too
  // The sender of a start hears it back too (the client shows its own start itself).
  bool echoStart = false;
  // The first turn waits this long after the deal for the clients' dice and deal: the bots'
  // first move and the banker's deadline count from its end. velka under Wine shows its turn
  // clock about 6.7 s after the deal notice on a busy machine (dice 3.5 s, deal 3 s).
  int dealPauseMs = 8000;
  // The base of the silver stake (the table's stake grows with the poorest player's silver,
  // 64 times the base at 10000); 0: points only.
  int silverStake = 1;
};

// The options with a value, each applying it and saying whether it parsed; the usage lines.
std::vector<std::pair<const char*, std::function<bool(const char*)>>> MJTableOptionParsers(MJTableOptions* options);
extern const char kMJTableUsage[];
