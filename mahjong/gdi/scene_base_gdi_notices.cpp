// The GDI table's handlers of the server's notifications during a hand: each changes the
// tile records and speaks the seat's voice as the engine scene's do, repaints the table and
// moves the GDI clock. They
// differ where this table has no engine objects: no face modes, the win badge drawn in the
// winner's last-discard spot, a claim reset only in the own claim window, and an added kong
// that adds 3 seconds to the clock instead of restarting it.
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

constexpr int kDiscardSound = 29103, kTakeDiscardSound = 29104, kHandSound = 29102, kResultSound = 29106;
constexpr int32_t kFlagWin = 0x8;
constexpr int kAddedKongSeconds = 3;

}  // namespace

void CMJSceneBase::MoveClockToGdi(int view) { MoveClockHandGdi(RW_GetPointTo(), 2 * view); }

int CMJSceneBase::TurnMovesToGdi(int view) {
  RepaintGdi();
  MoveClockToGdi(view);
  CloseClaimButtonsGdi();
  RepaintGdi();
  return 1;
}

void CMJSceneBase::CloseClaimButtonsGdi() {
  if (host_.IsLookOn()) return;
  HideActionButtonsGdi(0);
  if (m_turn.m_nSubState == 0) return;
  m_turn.m_nSubState = 0;
  ClearTileMarks(OwnRow(), OwnShape());
}

int CMJSceneBase::OnTileDiscarded(const uint8_t* payload) {
  KillTurnTimers();
  SceneNotice n;
  if (!ReadDiscardNotice(payload, &n)) return 0;
  const int c = n.chair, t = n.tile, v = n.view;
  const bool playing = !host_.IsLookOn();
  TileRecord* row = m_t.m_aHand[v];
  // The own discard is on the table already.
  if (playing && v == kOwnView && !row[0].bPresent) return 1;
  host_.PlaySoundRes(kDiscardSound, 0);
  PlayTileVoice(v, t);
  const HandRowShape shape = OwnShape();
  if (IsHandVisible(row)) {
    RemoveHandTile(row, shape, t);
    InsertDrawnTile(row, shape, TileRules());
  }
  row[0].bPresent = 0;
  TileRecord& last = m_t.m_aLastDiscard[v];
  last.nFace = t;
  last.bPresent = 1;
  m_turn.m_nSubState = 0;
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = options ? options->GetClaimSeconds() : 0;
  m_turn.m_bClaimWindow = 1;
  RepaintGdi();
  MoveClockHandGdi(2 * v, 2 * SeatMap().GetNextView(v));
  if (playing && v != kOwnView) OfferDiscardClaims(payload, c, t, v);
  RepaintGdi();
  return 1;
}

int CMJSceneBase::OnTileDrawn(const uint8_t* payload) {
  KillTurnTimers();
  SceneNotice n;
  if (!ReadDrawNotice(payload, &n)) return 0;
  const int t = n.tile, w = n.wall, v = n.view;
  TileRecord* row = m_t.m_aHand[v];
  // The own draw is in the hand already.
  if (!host_.IsLookOn() && v == kOwnView && row[0].bPresent) return 1;
  TakeUnclaimedDiscardGdi(SeatMap().GetPreviousView(v));
  row[0].bPresent = 1;
  row[0].bStanding = 1;
  if (IsHandVisible(row)) row[0].nFace = t;
  m_t.m_aWall[w].bPresent = 0;
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 1;
  m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
  return TurnMovesToGdi(v);
}

void CMJSceneBase::TakeUnclaimedDiscardGdi(int view) {
  TileRecord& last = m_t.m_aLastDiscard[view];
  if (!last.bPresent) return;
  // Nobody claimed it: it joins its player's discards.
  last.bPresent = 0;
  host_.PlaySoundRes(kTakeDiscardSound, 17);
  AddDiscard(&m_t, view, last.nFace);
}

int CMJSceneBase::OnFlowerDone(const uint8_t* payload) {
  SceneNotice n;
  if (!ReadFlowerNotice(payload, &n)) return 0;
  const int f = n.tile, r = n.replacement, w = n.wall, v = n.view;
  const bool replaced = r != kNoTile;
  // The own flower was laid by the own move.
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(GM_FLOWER_DONE)) return 1;
  KillTurnTimers();
  PlayVoice(v, GetActionVoice(kVoiceFlower));
  TileRecord* row = m_t.m_aHand[v];
  if (IsHandVisible(row)) {
    RemoveHandTile(row, OwnShape(), f);
    InsertDrawnTile(row, OwnShape(), TileRules());
    if (replaced) {
      row[0].nFace = r;
      row[0].bStanding = 1;
      row[0].bPresent = 1;
    }
  }
  AddFlower(&m_t, v, f, GetFlowerSlots());
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
  if (replaced) m_t.m_aWall[w].bPresent = 0;
  RepaintGdi();
  MoveClockToGdi(v);
  if (!replaced) {
    // The wall is empty: the next player's turn to claim.
    m_turn.m_nCountdown = options ? options->GetClaimSeconds() : 0;
    MoveClockHandGdi(2 * v, 2 * SeatMap().GetNextView(v));
    return 1;
  }
  CloseClaimButtonsGdi();
  RepaintGdi();
  return 1;
}

int CMJSceneBase::OnPungDone(const uint8_t* payload) { return OnClaimedMeldDoneGdi(GM_PUNG_DONE, payload); }

int CMJSceneBase::OnChowDone(const uint8_t* payload) { return OnClaimedMeldDoneGdi(GM_CHOW_DONE, payload); }

int CMJSceneBase::OnClaimedMeldDoneGdi(int code, const uint8_t* payload) {
  ActionBody body;
  SceneNotice n;
  if (!ReadClaimedMeldNotice(code, payload, &body, &n)) return 0;
  const int v = n.view, source = n.source;
  // The own pung or chow was laid by the own move.
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(code)) return 1;
  KillTurnTimers();
  LayMeldOn(GdiGeometry(), code == GM_PUNG_DONE ? SceneMeld::kPung : SceneMeld::kChow, body);
  m_t.m_aLastDiscard[source].bPresent = 0;
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
  return TurnMovesToGdi(v);
}

int CMJSceneBase::OnKongDone(int code, const uint8_t* payload) {
  ActionBody body;
  SceneNotice n;
  if (!ReadKongNotice(code, payload, &body, &n)) return 0;
  const int v = n.view, source = n.source, w = n.wall;
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(code)) return 1;
  KillTurnTimers();
  CMJGameOptions* options = host_.GetOptions();
  const int turn = options ? options->GetTurnSeconds() : 0;
  if (code == GM_EXPOSED_KONG_DONE) {
    LayMeldOn(GdiGeometry(), SceneMeld::kExposedKong, body);
    m_t.m_aLastDiscard[source].bPresent = 0;
    m_turn.m_bDrawPhase = 0;
    m_turn.m_nCountdown = turn;
  } else if (code == GM_ADDED_KONG_DONE) {
    LayMeldOn(GdiGeometry(), SceneMeld::kAddedKong, body);
    m_turn.m_nCountdown += kAddedKongSeconds;
  } else {
    PlayVoice(v, GetActionVoice(kVoiceConcealedKong));
    LayMeldOn(GdiGeometry(), SceneMeld::kConcealedKong, body);
    m_turn.m_nCountdown += kAddedKongSeconds;
  }
  m_t.m_aWall[w].bPresent = 0;
  return TurnMovesToGdi(v);
}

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
