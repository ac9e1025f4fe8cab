/*
 * Routes each mahjong notification, after one payload check, to a handler that updates the
 * options, seat plates, panes or table view and passes the payload on to the scene. Every other
 * code goes to CNotifyDispatcher. Dispatch fills the NoticeLimits from the options: the chair
 * count and, for the game result, the expected byte count. A payload that fails the check is
 * logged and answered with 0. The scene's return becomes the dispatch result, with 0 while there
 * is no scene, and the framework's player-quit handling is extended with a quit announcement.
 */
#include "base/wire_words.h"
#include "mahjong/protocol/mj_notify_dispatcher.h"

#include <cstring>

#include "framework/game_protocol.h"
#include "framework/panes/seat_layout.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/protocol/mj_notice_checks.h"

namespace {

// The amount taken, shown as a positive number; INT32_MIN has no int32 negation.
long long Taken(int32_t amount) { return -static_cast<long long>(amount); }

}  // namespace

std::string PlayerQuitText(const std::string& name, int forced, int32_t silver, int32_t score) {
  // Any nonzero forced value takes the second text.
  if (!forced) return FormatText("%s 已经离开，游戏结束。", name.c_str());
  // The amounts arrive as signed changes and are negated for display, so a silver of -300 prints
  // as 300; %lld matches Taken's long long.
  return FormatText("%s 已经强行退出，游戏结束。(扣除%lld两,%lld分)", name.c_str(), Taken(silver), Taken(score));
}

template <class Call>
int CMJNotifyDispatcher::ToScene(Call call) {
  IMJSceneEvents* scene = mj_->Scene();
  // Without a scene the call is skipped and 0 is returned.
  return scene ? call(*scene) : 0;
}

int CMJNotifyDispatcher::Dispatch(int code, const uint8_t* payload, size_t length) {
  if (!IsMahjongNotice(code)) return CNotifyDispatcher::Dispatch(code, payload, length);
  CMJGameOptions* options = mj_->Options();
  NoticeLimits limits;
  // Without options the NoticeLimits default of 4 chairs stands.
  if (options) limits.chairs = options->GetChairCount();
  if (code == GM_GAME_RESULT)
    limits.resultBytes =
        options ? options->HandResultBytes(payload, length) : CMJGameOptions().HandResultBytes(payload, length);
  if (const char* fault = MahjongNoticeFault(code, payload, length, limits)) {
    // A dropped notice gets 0 and reaches no handler.
    Host().Log(FormatText("notification %d dropped: %zu bytes, %s", code, length, fault));
    return 0;
  }
  switch (code) {
    case GM_START:
      return OnPlayerStarted(payload);
    case GM_GAME_START:
      return OnGameStartNotify(payload, length);
    case GM_GAME_RESULT:
      return OnGameResult(payload, length);
    case GM_ASK_WATCH_CARDS:
      return OnAskWatchCards(payload);
    case GM_WATCH_PERMISSION:
      return OnWatchPermission(payload);
    case GM_TILE_DISCARDED:
      return OnTileDiscarded(payload);
    case GM_HAND_TILES:
      return OnHandTiles(payload);
    case GM_TILE_DRAWN:
      return OnTileDrawn(payload);
    case GM_CLAIMS_CLEARED:
      return OnClaimsCleared(payload);
    case GM_PUNG_CLAIMED:
      return OnPungClaimed(payload);
    case GM_CHOW_CLAIMED:
      return OnChowClaimed(payload);
    case GM_KONG_CLAIMED:
      return OnKongClaimed(payload);
    case GM_PUNG_DONE:
      return OnPungDone(payload);
    case GM_CHOW_DONE:
      return OnChowDone(payload);
    case GM_EXPOSED_KONG_DONE:
    case GM_CONCEALED_KONG_DONE:
    case GM_ADDED_KONG_DONE:
      return OnKongDone(code, payload);
    case GM_FLOWER_DONE:
      return OnFlowerDone(payload);
    case GM_IDLE_DROP:
      return OnIdleDrop(payload);
    case GM_PLAYER_PRESENCE:
      return OnPlayerPresence(payload);
  }
  return 1;
}

int CMJNotifyDispatcher::OnPlayerStarted(const uint8_t* payload) {
  Mahjong().ChatPlayerStarted(payload);
  CSeatPlates* plates = Mahjong().SeatPlates();
  // The chair at offset 12 was range-checked by the dispatcher; the answer is 0 without seat
  // plates.
  return plates ? plates->HighlightChair(WordAt(payload, 12)) : 0;
}

int CMJNotifyDispatcher::OnGameStartNotify(const uint8_t* payload, size_t length) {
  // The record is stored first, so the chat line, the plate reset and the scene's handler below
  // all run after the options hold the new start record.
  if (CMJGameOptions* options = Mahjong().Options()) options->StoreStartRecord(payload, length);
  Mahjong().ChatGameSettings();
  if (CSeatPlates* plates = Mahjong().SeatPlates()) plates->ResetPlates();
  return ToScene([&](IMJSceneEvents& s) { return s.OnGameStartNotify(payload); });
}

int CMJNotifyDispatcher::OnGameResult(const uint8_t* payload, size_t length) {
  // The options store the result before any pane or the scene reads it; the table view's
  // reset comes last because it may clear the scene.
  if (CMJGameOptions* options = Mahjong().Options()) options->StoreHandResult(payload, length);
  Mahjong().ApplyHandResult(payload, length);
  Mahjong().ChatRoundSummary(payload);
  Mahjong().TableViewGameStopped();
  const int result = ToScene([&](IMJSceneEvents& s) { return s.OnGameResult(payload); });
  Mahjong().TableViewResetForNextHand();
  return result;
}

int CMJNotifyDispatcher::OnAskWatchCards(const uint8_t* payload) {
  // The lobby's watcher list may lag behind the server's: a request is never held against it.
  const int asker = WordAt(payload, 0);
  // A refused ask shows nothing and returns 0. It is refused when the player has asks turned off
  // or the lobby marks the asker unwelcome.
  if (Mahjong().IsRejectKanPaiAsk() || Host().Lobby().IsUnwelcome(asker)) return 0;
  Mahjong().ShowCardViewRequest(asker);
  return 1;
}

int CMJNotifyDispatcher::OnWatchPermission(const uint8_t* payload) {
  // The scene's result is what is returned, though the chat line is written after it.
  const int result = ToScene([&](IMJSceneEvents& s) { return s.OnWatchPermission(payload); });
  Mahjong().ChatWatchPermission(payload);
  return result;
}

int CMJNotifyDispatcher::OnTileDiscarded(const uint8_t* payload) {
  // The clock restarts even while there is no scene.
  Mahjong().TableViewRestartClock();
  return ToScene([&](IMJSceneEvents& s) { return s.OnTileDiscarded(payload); });
}

int CMJNotifyDispatcher::OnHandTiles(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnHandTiles(payload); });
}

int CMJNotifyDispatcher::OnTileDrawn(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnTileDrawn(payload); });
}

int CMJNotifyDispatcher::OnClaimsCleared(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnClaimsCleared(payload); });
}

int CMJNotifyDispatcher::OnPungClaimed(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnPungClaimed(payload); });
}

int CMJNotifyDispatcher::OnPungDone(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnPungDone(payload); });
}

int CMJNotifyDispatcher::OnChowClaimed(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnChowClaimed(payload); });
}

int CMJNotifyDispatcher::OnChowDone(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnChowDone(payload); });
}

int CMJNotifyDispatcher::OnKongClaimed(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnKongClaimed(payload); });
}

int CMJNotifyDispatcher::OnKongDone(int code, const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnKongDone(code, payload); });
}

int CMJNotifyDispatcher::OnFlowerDone(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnFlowerDone(payload); });
}

int CMJNotifyDispatcher::OnIdleDrop(const uint8_t*) {
  // Answers 1 whatever the host does.
  Mahjong().DroppedForIdling();
  return 1;
}

int CMJNotifyDispatcher::OnPlayerPresence(const uint8_t* payload) {
  return ToScene([&](IMJSceneEvents& s) { return s.OnPlayerPresence(payload); });
}

size_t CMJNotifyDispatcher::MinimumPayload(int code, const uint8_t* payload, size_t length) const {
  constexpr size_t kPlayerQuitRead = 28;
  // Only GM_PLAYER_QUIT gets 28 bytes, because OnPlayerQuit reads the words at 4, 8, 20 and 24,
  // and the last of them ends at byte 28.
  return code == GM_PLAYER_QUIT ? kPlayerQuitRead : CNotifyDispatcher::MinimumPayload(code, payload, length);
}

void CMJNotifyDispatcher::OnPlayerQuit(const uint8_t* payload) {
  // The framework's own quit handling runs before the announcement.
  CNotifyDispatcher::OnPlayerQuit(payload);
  const std::string name = Host().Lobby().GetSeatDisplayName(WordAt(payload, 4));  // a plain box, no markup
  // The word at 8 is the forced flag, 24 the silver and 20 the score; the silver is passed first
  // although it lies after the score.
  Mahjong().AnnounceQuit(PlayerQuitText(name, WordAt(payload, 8), WordAt(payload, 24), WordAt(payload, 20)));
}
