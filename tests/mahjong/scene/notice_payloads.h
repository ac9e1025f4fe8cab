// The table scene's notifications as the server sends them: a discard with the chairs'
// claim flags, a draw, a meld and a flower, each at its size with its words placed.
#pragma once
#include <map>

#include "mahjong/protocol/mj_messages.h"
#include "tests/mahjong/mj_notice_fixtures.h"

namespace scene_test {

inline mj_notice_test::Bytes Discarded(int chair, int tile, std::map<int, int32_t> flagsByChair = {}) {
  std::map<size_t, int32_t> words = {{4, chair}, {84, tile}};
  for (auto [c, f] : flagsByChair) words[24 + 4 * static_cast<size_t>(c)] = f;
  return mj_notice_test::Payload(sizeof(TileDiscardedNotice), words);
}
inline mj_notice_test::Bytes Drawn(int chair, int tile, int wall) {
  return mj_notice_test::Payload(12, {{0, chair}, {4, tile}, {8, wall}});
}
inline mj_notice_test::Bytes Meld(int chair, int source, int tile, int a, int b, int c = -1, int wall = 0,
                                  int replacement = 0) {
  return mj_notice_test::Payload(
      64, {{12, chair}, {16, source}, {20, tile}, {24, a}, {28, b}, {32, c}, {40, replacement}, {44, wall}});
}
inline mj_notice_test::Bytes Flower(int chair, int flower, int replacement, int wall) {
  return mj_notice_test::Payload(28, {{12, chair}, {16, flower}, {20, replacement}, {24, wall}});
}

}  // namespace scene_test
