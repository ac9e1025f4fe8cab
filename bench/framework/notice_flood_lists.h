// The notices of the flood benchmarks, natively and under Wine: draws and discards of chairs
// 1-3 as a table at link speed sends them, and watchers' chat lines of an ordinary length.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/game_protocol.h"
#include "tests/mahjong/scene/notice_payloads.h"

namespace notice_flood {

inline std::vector<mj_notice_test::Notice> TableNotices() {
  std::vector<mj_notice_test::Notice> table;
  for (int c = 1; c < 4; ++c) {
    table.push_back({GM_TILE_DRAWN, scene_test::Drawn(c, -1, 20 + c)});
    table.push_back({GM_TILE_DISCARDED, scene_test::Discarded(c, 9 * c)});
  }
  return table;
}

inline std::vector<mj_notice_test::Notice> ChatNotices() {
  std::vector<mj_notice_test::Notice> chat;
  for (int i = 0; i < 10; ++i) {
    mj_notice_test::Bytes body(kChatBodySize, 0);
    const int32_t speaker = 1003 + i % 3;
    std::memcpy(body.data(), &speaker, 4);
    const std::string text = "line " + std::to_string(i) + " of the watchers' chat, a sentence of an ordinary length";
    std::memcpy(body.data() + kChatTextAt, text.c_str(), text.size() + 1);
    chat.push_back({GM_CHAT, body});
  }
  return chat;
}

}  // namespace notice_flood
