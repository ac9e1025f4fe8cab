// The GDI table's own handlers of the server's notifications during a hand (the discard,
// draw, flower and melds follow the outline both tables share, scene_table_notices.cpp): the
// claims, the hand tiles and the result. They differ from the engine scene's where this
// table has no engine objects: the win badge drawn in the winner's last-discard spot, a claim
// reset only in the own claim window.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/wire_words.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr int kResultSound = 29106;

}  // namespace

int CMJSceneBase::OnPungClaimed(const uint8_t* payload) {
  const int v = PayloadView(WordAt(payload, 12), "pung claim");
  if (v < 0) return 0;
  KillTurnTimers();
  PlayVoice(v, GetActionVoice(kVoicePung));
  return 1;
}

int CMJSceneBase::OnChowClaimed(const uint8_t* payload) {
  const int v = PayloadView(WordAt(payload, 12), "chow claim");
  if (v < 0) return 0;
  KillTurnTimers();
  PlayVoice(v, GetActionVoice(kVoiceChow));
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_nCountdown = options ? options->GetClaimSeconds() : 0;
  return 1;
}

int CMJSceneBase::OnClaimsCleared(const uint8_t*) {
  // Only the own claim window on the previous player's discard closes early.
  if (host_.IsLookOn() || !m_t.m_aLastDiscard[0].bPresent || RW_GetPointTo() != kClockAtOwnSeat ||
      m_turn.m_nCountdown <= 0)
    return 1;
  m_turn.m_nSubState = 0;
  m_turn.m_nCountdown = 0;
  SetTurnTimersGdi();
  return 1;
}

void CMJSceneBase::SortNewHand() {
  const int last = FindLastStandingTile(OwnRow(), OwnShape());
  if (last > 1) SortHandRow(OwnRow(), 1, last, TileRules());
}

void CMJSceneBase::SetKongClaimClock(int) { KillTurnTimers(); }

void CMJSceneBase::ShowResultStart(const HandResultCommon&) {
  KillTurnTimers();
  host_.PlaySoundRes(kResultSound, 0);
}

void CMJSceneBase::ShowWinner(int view) {
  // The win badge shows in the winner's last-discard spot.
  m_t.m_aLastDiscard[view].bPresent = 1;
  m_t.m_aLastDiscard[view].bWinMark = 1;
}

void CMJSceneBase::ShowResultEnd() {
  m_turn.m_nCountdown = 0;  // the hand is over: no expiry plays for the player any more
  RepaintGdi();
}
