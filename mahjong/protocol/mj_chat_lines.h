// The chat pane's lines of the mahjong table that name players: a player is ready, and a
// watch request answered. Names are made safe for markup before they go in.
#pragma once
#include <cstdint>
#include <string>

#include "framework/lobby_data.h"

// "<c=%d> %s 已经开始\r\n" for the block's user id (a GM_START payload).
std::string PlayerStartedLine(const LobbyData& lobby, const uint8_t* identity);
// " <c=%d>%s%s%s看牌 \r\n": the answering player, "允许" or "禁止", the asker (a WatchAnswerBody).
std::string WatchPermissionLine(const LobbyData& lobby, const uint8_t* answer);
