/*
 * Builds the mahjong chat pane's markup lines for a player starting and for a watch-permission
 * answer, reading user ids as words straight from the message bodies.
 */
#include "base/wire_words.h"
#include "mahjong/protocol/mj_chat_lines.h"

#include <cstring>

#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_messages.h"

namespace {

constexpr int kStartedColor = 8421504;  // grey
constexpr int kPermissionColor = 2906200;

}  // namespace

std::string PlayerStartedLine(const LobbyData& lobby, const uint8_t* identity) {
  // The user id is the word at offset 0; the display name is neutralised so that markup characters
  // in it cannot change the line's colour tags.
  const std::string name = NeutraliseMarkupText(lobby.GetUserDisplayName(WordAt(identity, 0)));
  return FormatText("<c=%d> %s 已经开始\r\n", kStartedColor, name.c_str());
}

std::string WatchPermissionLine(const LobbyData& lobby, const uint8_t* answer) {
  const std::string player = NeutraliseMarkupText(lobby.GetUserName(WordAt(answer, 0)));
  // The answering player's id sits at offset 0, and the asker's id and the allow flag sit at their
  // WatchAnswerBody offsets.
  const std::string asker = NeutraliseMarkupText(lobby.GetUserName(WordAt(answer, offsetof(WatchAnswerBody, nAsker))));
  // Any nonzero allow word reads as permission.
  const bool allowed = WordAt(answer, offsetof(WatchAnswerBody, nAllow)) != 0;
  return FormatText(" <c=%d>%s%s%s看牌 \r\n", kPermissionColor, player.c_str(), allowed ? "允许" : "禁止",
                    asker.c_str());
}
