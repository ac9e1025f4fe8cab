/*
 * Checks each common notification's payload before any handler reads it. Dispatch filters the
 * codes, PayloadFits compares the length with MinimumPayload, and only then does a handler run.
 * The handlers update lobby records or call the host for chat, sound, a lobby notice, stopping the
 * game or a closing announcement. They are virtual, so layers above can replace them.
 */
#include "framework/notify_dispatcher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/game_protocol.h"
#include "net/krn_record.h"

namespace {

// Four bytes of count plus 52 per entry, so a count of 2 needs 108 bytes. A count over (length -
// 4) / 52 gives SIZE_MAX, and dividing keeps count * 52 from overflowing; with fewer than 4 bytes,
// 4 is asked so the payload reads as too short.
size_t UserUpdateSize(const uint8_t* payload, size_t length) {
  if (length < 4) return 4;
  const int32_t count = KrnLoad32(payload);
  if (count < 0 || static_cast<size_t>(count) > (length - 4) / kUserUpdateEntrySize)
    return SIZE_MAX;  // a count the payload cannot hold
  return 4 + static_cast<size_t>(count) * kUserUpdateEntrySize;
}

// A whole body, or a shorter one whose text ends inside it.
size_t ChatSize(const uint8_t* payload, size_t length) {
  // A full body is needed once that much arrived; a shorter one passes only when a zero byte ends
  // its text inside it, otherwise the full size is asked and it is refused.
  if (length >= kChatBodySize) return kChatBodySize;
  if (payload && length > kChatTextAt) {
    const void* end = std::memchr(payload + kChatTextAt, 0, length - kChatTextAt);
    if (end) return static_cast<size_t>(static_cast<const uint8_t*>(end) - payload) + 1;
  }
  return kChatBodySize;
}

// The codes this layer handles; Dispatch returns 1 for any other code without reading it.
bool IsCommonCode(int code) {
  switch (code) {
    case GM_CALL_PLAYER:
    case GM_CHAT:
    case GM_PLAYER_QUIT:
    case GM_WATCHER_LEFT:
    case GM_FORWARD_TO_LOBBY:
    case GM_SILVER_SHORT:
    case GM_SCORE_SHORT:
    case GM_SCORE_OVER_LIMIT:
    case GM_USER_UPDATE:
      return true;
    default:
      return false;
  }
}

}  // namespace

size_t CNotifyDispatcher::MinimumPayload(int code, const uint8_t* payload, size_t length) const {
  switch (code) {
    case GM_CALL_PLAYER:
      return kCallPlayerSize;
    case GM_CHAT:
      return ChatSize(payload, length);
    case GM_WATCHER_LEFT:
    case GM_FORWARD_TO_LOBBY:
    case GM_SILVER_SHORT:
    case GM_SCORE_SHORT:
    case GM_SCORE_OVER_LIMIT:
      // These handlers read only the 32-bit value at the start of the payload.
      return 4;
    case GM_USER_UPDATE:
      return UserUpdateSize(payload, length);
    // A quit reads nothing here, so any payload, even none, passes.
    default:
      return 0;
  }
}

bool CNotifyDispatcher::PayloadFits(int code, const uint8_t* payload, size_t length) {
  const size_t need = MinimumPayload(code, payload, length);
  // A null payload fails any need above zero.
  if (need == 0 || (payload && length >= need)) return true;
  char line[128];
  std::snprintf(line, sizeof line, "notification %d dropped: %zu bytes, %s", code, length,
                need == SIZE_MAX ? "count does not fit" : "too short");
  host_->Log(line);
  return false;
}

int CNotifyDispatcher::Dispatch(int code, const uint8_t* payload, size_t length) {
  if (!IsCommonCode(code)) return 1;  // not ours: ignored
  if (!PayloadFits(code, payload, length)) return 0;
  switch (code) {
    case GM_USER_UPDATE:
      return OnUserUpdate(payload, length);
    case GM_PLAYER_QUIT:
      OnPlayerQuit(payload);
      return 1;
    case GM_CHAT: {
      uint8_t body[kChatBodySize] = {};  // a shorter body reaches the handler zero-filled
      std::memcpy(body, payload, std::min(length, sizeof body));
      body[sizeof body - 1] = 0;  // the text ends inside the body whatever the server sent
      OnChat(body);
      return 1;
    }
    case GM_CALL_PLAYER:
      return OnCallPlayer(payload);
    case GM_FORWARD_TO_LOBBY:
      return OnForwardToLobby(payload);
    case GM_WATCHER_LEFT:
      return OnWatcherLeft(payload);
    case GM_SILVER_SHORT:
      OnSilverShort(payload);
      return 1;
    case GM_SCORE_SHORT:
      OnScoreShort(payload);
      return 1;
    case GM_SCORE_OVER_LIMIT:
      OnScoreOverLimit(payload);
      return 1;
  }
  return 1;
}

int CNotifyDispatcher::OnUserUpdate(const uint8_t* payload, size_t length) {
  // PayloadFits has already checked that the length holds count entries.
  const int32_t count = KrnLoad32(payload);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = payload + 4 + static_cast<size_t>(i) * kUserUpdateEntrySize;
    UserRecord* record = Host().Lobby().FindUserRecord(KrnLoad32(entry + 16));
    // Entries for users missing from the lobby data are skipped; the refresh still gets the whole
    // payload.
    if (!record) continue;
    record->score = KrnLoad32(entry + 24);
    record->silver = KrnLoad32(entry + 28);
    record->enterValue = KrnLoad32(entry + 32);
    std::memcpy(record->level, entry + 36, sizeof record->level);
    // The copied level is cut short to keep its terminator.
    record->level[sizeof record->level - 1] = '\0';
  }
  return Host().RefreshUsers(payload, length);
}

void CNotifyDispatcher::OnPlayerQuit(const uint8_t*) { Host().StopGame(); }

void CNotifyDispatcher::OnChat(const uint8_t* body) { Host().ChatLine(body); }

int CNotifyDispatcher::OnCallPlayer(const uint8_t* payload) {
  Host().PlayerCalled(payload);
  // The call sound plays only when the called id at offset 16 is this player's own.
  if (KrnLoad32(payload + 16) == Host().OwnUserId()) Host().PlaySoundRes(kCallSoundId, 1);
  return 1;
}

int CNotifyDispatcher::OnForwardToLobby(const uint8_t* payload) {
  Host().PostLobbyNotify(KrnLoad32(payload));
  return 1;
}

int CNotifyDispatcher::OnWatcherLeft(const uint8_t* payload) {
  UserRecord* record = Host().Lobby().FindUserRecord(KrnLoad32(payload));
  // An unknown watcher returns 0 and changes nothing.
  if (!record) return 0;
  // The chat line is written before RemoveUser is given the record.
  Host().WatcherLeftChat(*record);
  Host().RemoveUser(record);
  return 1;
}

void CNotifyDispatcher::AnnounceShort(const char* format, const uint8_t* payload) {
  const std::string name = Host().Lobby().GetUserName(KrnLoad32(payload));
  std::string text(format);
  // The name replaces the first %s as plain text, so percent signs in a name are never read as
  // format codes.
  text.replace(text.find("%s"), 2, name);
  Host().AnnounceAndClose(text);
}

void CNotifyDispatcher::OnSilverShort(const uint8_t* payload) {
  AnnounceShort("%s的银子不够了，这一桌游戏结束。", payload);
}

void CNotifyDispatcher::OnScoreShort(const uint8_t* payload) {
  AnnounceShort("%s的积分不够了，这一桌游戏结束。", payload);
}

void CNotifyDispatcher::OnScoreOverLimit(const uint8_t* payload) {
  AnnounceShort("%s的积分超出限制，这一桌游戏结束。", payload);
}
