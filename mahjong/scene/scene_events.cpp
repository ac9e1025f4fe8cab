// The engine scene's own handlers of the server's notifications at the table (the discard,
// draw, flower and melds follow the outline both tables share, scene_table_notices.cpp):
// each changes the tile records, rebuilds the rows it touched, plays its voice and sound and
// offers the claims. The dispatcher checked every payload's size and ranges; the chairs and
// wall positions are checked again against this table, and a notification that does not fit
// it is logged and changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/wire_words.h"
#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr int kDrawnGameSound = 29106;
constexpr int kConcealedKongSeconds = 3;
constexpr int kPresenceColour = 255, kPresenceNameColour = 0x4B967D;
}  // namespace

void CMJGameScene::SetKongClock(int code) {
  // The engine's clock restarts the turn for a kong that takes a tile from outside the hand.
  if (code == GM_CONCEALED_KONG_DONE)
    m_turn.m_nCountdown += kConcealedKongSeconds;
  else
    m_turn.m_nCountdown = TurnSeconds();
}

void CMJGameScene::SetKongClaimClock(int kind) {
  // A kong of own tiles opens the others' window to rob it.
  if (kind == KONG_OF_OWN_TILES) SetCountdown(ClaimSeconds());
}

void CMJGameScene::ShowRobOffer() {
  ShowActionButton(kButtonWin, 1);
  ShowActionButton(kButtonPass, 1);
}

int CMJGameScene::OnClaimsCleared(const uint8_t*) {
  SetCountdown(0);
  SetTurnTimers();
  return 1;
}

int CMJGameScene::OnPlayerPresence(const uint8_t* payload) {
  const int chair = WordAt(payload, 12);
  const int kind = WordAt(payload, offsetof(IdentityRequestBody, nKind));
  if (PayloadView(chair, "presence") < 0) return 0;
  const char* format = kind == PRESENCE_BACK   ? "<c=%d>[系统]<c=%d>%s重新回到了游戏!\r\n"
                       : kind == PRESENCE_LEFT ? "<c=%d>[系统]<c=%d>%s离开了游戏!\r\n"
                                               : nullptr;
  if (!format) return 1;
  // The name comes from outside: it must not restyle the line.
  const std::string name = NeutraliseMarkupText(host_.GetSeatUserName(chair));
  host_.AppendChat(FormatText(format, kPresenceColour, kPresenceNameColour, name.c_str()));
  return 1;
}

int CMJGameScene::OnGameStartNotify(const uint8_t*) {
  ShowStartButton(0);
  m_journal.Reset();
  ResetTable();
  LoadDealtRows();
  LayDealtRecords();
  dealtRecordsLaid_ = true;
  clockMoved_ = false;
  if (engine::Entity* plane = FindEntity(m_nScorePlane)) ShowEntity(plane, 0);
  DrawClock();  // the reset stopped the clock: the dial hides
  RefreshScene(1);
  SetInGame();
  ThrowDice();
  return 1;
}

void CMJGameScene::ShowResultStart(const HandResultCommon& result) {
  if (result.table.nWinners == 0) PlaySoundRes(kDrawnGameSound, 0);
}

void CMJGameScene::OnDealDone() {
  SortHand();
  RefreshTurn();
  // Seats that moved while the deal was shown moved the hidden clock on: it starts there,
  // not at the banker the start named.
  if (clockMoved_) {
    RunClock();
    // A claim window or turn that ended while the deal was shown found no clock to act by
    // (the own draw after the window): it acts now instead of waiting for the server.
    if (m_turn.m_nCountdown == 0) SetTurnTimers();
  } else {
    StartClock();
  }
  clockMoved_ = false;
  DrawScorePanel();
  if (host_.IsNoServerMode()) {
    // A demonstration table: ten random discards at every seat.
    for (int v = 0; v < kSceneViews; ++v)
      for (int i = 0; i < 10; ++i) AddDiscard(&m_t, v, std::rand() % 136);
  }
  RefreshScene(100);
}
