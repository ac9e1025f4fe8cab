// Helpers for the hand library tests: hands written as "123m 456p 789s 11z" (m characters,
// s bamboo, p dots, z honours 1-7 = east, south, west, north, red, green, white).
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "table/hand_types.h"
#include "table/tiles.h"

namespace handtest {

using Counts = std::array<int, kCountTableSize>;

inline int SuitLetter(char c) {
  switch (c) {
    case 'm':
      return 0;
    case 's':
      return 1;
    case 'p':
      return 2;
    case 'z':
      return 3;
    default:
      throw std::invalid_argument("bad suit letter");
  }
}

// Face indices in the order written.
inline std::vector<int> Faces(const std::string& text) {
  std::vector<int> faces, digits;
  for (char c : text) {
    if (c == ' ') continue;
    if (c >= '1' && c <= '9') {
      digits.push_back(c - '0');
      continue;
    }
    for (int d : digits) faces.push_back(SuitLetter(c) * 10 + d);
    digits.clear();
  }
  return faces;
}

inline int Face(const std::string& text) { return Faces(text).at(0); }

inline Counts Table(const std::string& text) {
  Counts counts{};
  for (int f : Faces(text)) ++counts[f];
  return counts;
}

// The copy-0 card of a face (with the default hooks).
inline int Card(const std::string& text) { return IndexToCard(Face(text), 0); }

// Distinct card ids for the tiles of a hand, copies numbered in order.
inline std::vector<int> Cards(const std::string& text) {
  std::vector<int> cards;
  int used[kCountTableSize] = {};
  for (int f : Faces(text)) {
    const int copy = used[f]++;
    const int suit = f / 10, rank = f % 10;
    cards.push_back(suit < 3 ? suit * 36 + copy * 9 + rank - 1 : 108 + copy * 7 + rank - 1);
  }
  return cards;
}

// Puts the default rule hooks back when a test ends.
class HooksGuard {
 public:
  HooksGuard() = default;
  ~HooksGuard() { SetHandHooks(DefaultHandHooks()); }
  HooksGuard(const HooksGuard&) = delete;
  HooksGuard& operator=(const HooksGuard&) = delete;
};

inline std::vector<int> MeldSlots(const WinMeld& meld) {
  return {meld.nKind, meld.anSlot[0], meld.anSlot[1], meld.anSlot[2], meld.anSlot[3]};
}

}  // namespace handtest
