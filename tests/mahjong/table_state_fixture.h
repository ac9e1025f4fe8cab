// A table state with nothing on the table: zero words, every card list and the own hand
// -1, no joker indicator. Tests put their tiles in.
#pragma once
#include <cstring>

#include "mahjong/protocol/table_state.h"

inline TableState EmptyTableState() {
  TableState s;
  std::memset(&s, 0, sizeof s);
  std::memset(&s.discards.anCard, 0xFF, sizeof s.discards.anCard);
  std::memset(&s.flowers.anCard, 0xFF, sizeof s.flowers.anCard);
  std::memset(&s.anOwnHand, 0xFF, sizeof s.anOwnHand);
  s.head.nJokerIndicatorPos = -1;
  s.head.nJokerIndicatorCard = -1;
  return s;
}
