// The GDI table's timers: the end of the large joker indicator (3) and of the drawn joker
// marks (4), the watchdogs (10, 11) and the clock's one-second tick with its expiry. The
// view repaints the table after each. There is no auto-play here: at the expiry a held pung
// or kong is asked again and a chow being chosen is made, an expired own turn lays out a
// drawn flower or discards the drawn tile, an expired claim window on the previous player's
// discard draws, and time-outs are not counted.
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/gdi/gdi_clock.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_take_steps.h"

void CMJSceneBase::ClearJokerMarks() {
  TileRecord* own = m_t.m_aHand[kOwnView];
  for (int i = 0; i < std::min(GetHandSize(), kHandRecords); ++i) own[i].bJoker = 0;
  m_drag.m_bDragJoker = 0;
}

void CMJSceneBase::OnTimer(uint32_t id) {
  if (id == kIndicatorTimer) {
    host_.KillViewTimer(id);
    CMJGameOptions* options = host_.GetOptions();
    const int at = options ? options->GetJokerIndicatorPos() : -1;
    if (at >= 0 && at < kWallRecords) m_t.m_aWall[at].bIndicatorLarge = 0;
    RepaintGdi();
  } else if (id == kJokerMarkTimer) {
    host_.KillViewTimer(id);
    ClearJokerMarks();
    RepaintGdi();
  } else if (id == kTurnTimer || id == kClaimTimer) {
    OnWatchdogTimer(id);
  } else if (id >= 10000 && id == host_.GetClockTimer()) {
    GdiClockTick();
  }
}

void CMJSceneBase::GdiClockTick() {
  if (host_.IsNoServerMode() || m_turn.m_nCountdown <= 0) return;
  --m_turn.m_nCountdown;
  RepaintGdi();
  if (m_turn.m_bDrawPhase && m_turn.m_nCountdown < kCountdownSeconds)
    host_.PlaySoundRes(kCountdownSound + m_turn.m_nCountdown, kCountdownFlags);
  if (m_turn.m_nCountdown == 0) SetTurnTimersGdi();
}

void CMJSceneBase::HideActionButtonsGdi(int on) {
  for (int button = kButtonPung; button <= kButtonPass; ++button) ShowActionButton(button, on);
  for (int k = 0; k < kPanelControls; ++k)
    if (HasPanelControl(k)) ShowActionButton(kFirstPanelButton + k, on);
}

void CMJSceneBase::MoveClockHandGdi(int from, int to) {
  int steps[kGdiClockMaxSteps];
  const int n = GdiClockHandSteps(from, to, steps);
  for (int i = 0; i < n; ++i) {
    m_turn.nPointTo = steps[i];
    RepaintGdi();
    host_.SleepMs(kGdiClockStepMs);  // blocking on purpose: no notification may run between steps
  }
  m_turn.nPointTo = to;
}

void CMJSceneBase::SetTurnTimersGdi() {
  if (host_.IsLookOn()) return;
  HideActionButtonsGdi(0);
  if (!host_.GetClockTimer()) return;
  StartWatchdogs();
  TileRecord* own = OwnRow();
  const HandRowShape shape = OwnShape();
  if (RetryHeldClaimGdi()) return;
  if (RW_GetPointTo() != kClockAtOwnSeat) return;
  CMJGameOptions* options = host_.GetOptions();
  if (m_turn.m_nSubState == 2) {
    // The own kong was not chosen in time: the choice closes and the turn runs out.
    m_turn.m_nSubState = 0;
    ClearTileMarks(own, shape);
    RepaintGdi();
  }
  if (m_turn.m_nSubState == 3) {
    // The chow's tiles: those raised, or the only choice; else the own draw.
    if (DoChowGdi()) return;
    ClearTileMarks(own, shape);
    m_turn.m_nSubState = 0;
    m_turn.m_bDrawPhase = 1;
    m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
    DoDrawGdi();
    return;
  }
  if (!HasDrawnTile(kOwnView)) {
    // The claim window on the previous player's discard ran out: the own draw.
    if (!m_t.m_aLastDiscard[0].bPresent) return;
    m_turn.m_nSubState = 0;
    m_turn.m_bDrawPhase = 1;
    m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
    DoDrawGdi();
    return;
  }
  // The own turn ran out with a drawn tile: a drag is dropped and the drawn tile (or, with
  // no replacement after a kong, the tile beside it) played.
  if (m_drag.m_bDragging) {
    int x = 0, y = 0;
    if (host_.GetCursorInView(&x, &y)) DropDraggedTileGdi(x, y);
  }
  ClearTileMarks(own, shape);
  m_turn.m_nSubState = 0;
  const int place = TimedOutPlace();
  if (place >= 0 && IsFlower(own[place].nFace))
    DoFlowerGdi(place);
  else if (place >= 0)
    DoDiscardGdi(place);
  RepaintGdi();
}
