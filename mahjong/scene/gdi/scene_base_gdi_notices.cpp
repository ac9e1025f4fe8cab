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
#include "mahjong/mj_game_options.h"
#include "mahjong/mj_messages.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr int kHandSound = 29102, kResultSound = 29106;
constexpr int32_t kFlagWin = 0x8;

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

int CMJSceneBase::OnKongClaimed(const uint8_t* payload) {
  const int chair = WordAt(payload, offsetof(KongClaimedNotice, nChair));
  const int source = WordAt(payload, offsetof(KongClaimedNotice, nSource));
  const int kind = WordAt(payload, offsetof(KongClaimedNotice, nKind));
  const int v = PayloadView(chair, "kong claim");
  if (v < 0 || PayloadView(source, "kong claim source") < 0) return 0;
  KillTurnTimers();
  PlayVoice(v, GetActionVoice(kind == KONG_ON_DISCARD ? kVoiceKong : kVoiceAddedKong));
  const int own = host_.GetChair();
  if (host_.IsLookOn() || own < 0 || own >= std::min(m_nPlayers, kSceneViews)) return 1;
  if (!(WordAt(payload, offsetof(KongClaimedNotice, anClaimFlags) + 4 * own) & kFlagWin)) return 1;
  // The own seat may rob the kong: only the win button opens.
  ClaimOption& win = m_aClaim[kButtonWin];
  win.nRobKind = kind;
  win.nTile = WordAt(payload, offsetof(KongClaimedNotice, nTile));
  win.nChair = source;
  win.bEnabled = 1;
  ShowActionButton(kButtonWin, 1);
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

int CMJSceneBase::OnHandTiles(const uint8_t* payload) {
  int list[kCodeListSize];
  const int read = ReadOwnHandTiles(payload, list);
  if (read <= 0) return read == 0;
  const HandRowShape shape = OwnShape();
  LoadHandRow(OwnRow(), shape, list);
  const int last = FindLastStandingTile(OwnRow(), shape);
  if (last > 1) SortHandRow(OwnRow(), 1, last, TileRules());
  RepaintGdi();
  host_.PlaySoundRes(kHandSound, 0);
  return 1;
}

int CMJSceneBase::OnGameResult(const uint8_t*) {
  CMJGameOptions* options = host_.GetOptions();
  const HandResultCommon* result = options ? options->GetHandResult() : nullptr;
  if (!result) {
    host_.Log("game result: no result stored");
    return 0;
  }
  KillTurnTimers();
  host_.PlaySoundRes(kResultSound, 0);
  HideActionButtonsGdi(0);
  ClearTileMarks(OwnRow(), OwnShape());
  const CMJSceneGeometry g = GdiGeometry();
  for (int i = 0; i < std::min(m_nPlayers, kSceneViews); ++i) {
    const int v = LayResultHand(i, *result, g);
    if (v < 0 || !result->table.anWinner[i]) continue;  // a chair without a seat shows no badge
    // The win badge shows in the winner's last-discard spot.
    m_t.m_aLastDiscard[v].bPresent = 1;
    m_t.m_aLastDiscard[v].bWinMark = 1;
  }
  m_turn.m_nCountdown = 0;  // the hand is over: no expiry plays for the player any more
  RepaintGdi();
  return 1;
}

void CMJSceneBase::ShowWatchRefused() {
  RepaintGdi();
  host_.PlaySoundRes(kHandSound, 5);
}
