// The scene's timers on the table view: the watch-request pause (7), the draw and discard
// watchdogs (10, 11) by which the own client moves on a stalled player before it, and the
// clock's one-second tick with its countdown sounds, the idle report and auto-play; and the
// clock's expiry.
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr int kWatchButton = 41;
constexpr int kIdleFirstReport = 30, kIdleReportEvery = 10;
constexpr int kAutoPlayTimeouts = 3;  // own time-outs in a row that switch auto-play on

}  // namespace

// The watch timer fires only once because it kills itself before it highlights the watch button.
// The turn and claim timers go to the watchdog handler. A clock id counts only when it is at or
// above the clock base and equal to the host's current clock timer, so an old clock id does
// nothing.
void CMJGameScene::OnTimer(uint32_t id) {
  if (id == kWatchTimer) {
    host_.KillViewTimer(kWatchTimer);
    if (engine::ControlRecord* button = GetKernel().FindControl(m_aUi[kWatchButton])) SetControlHighlight(button, 1);
  } else if (id == kTurnTimer || id == kClaimTimer) {
    OnWatchdogTimer(id);
  } else if (id >= kClockTimerBase && id == host_.GetClockTimer()) {
    ClockTick();
  }
}

void CMJGameScene::ClockTick() {
  if (host_.IsNoServerMode()) return;
  // While a countdown runs, the idle counter restarts at 0. When the countdown reaches 0,
  // SetTurnTimers acts for the player whose time ran out.
  if (m_turn.m_nCountdown > 0) {
    m_nIdleTicks = 0;
    CountDown();
    DrawClock();
    // Countdown sounds play only in the draw phase and only below kCountdownSeconds; the sound id
    // is offset by the seconds left.
    if (m_turn.m_bDrawPhase && m_turn.m_nCountdown < kCountdownSeconds)
      PlaySoundRes(kCountdownSound + m_turn.m_nCountdown, kCountdownFlags);
    if (m_turn.m_nCountdown == 0) SetTurnTimers();
  } else {
    ++m_nIdleTicks;
    CMJGameOptions* options = host_.GetOptions();
    // Idle reports start at tick 30 and repeat every 10 ticks, and each report moves one chair on
    // from the banker. With the banker at chair 2 and 4 players, tick 50 gives (2 + 2) % 4 = 0.
    // Only the client sitting in that chair sends, so each report comes from one client.
    if (options && m_nPlayers > 0 && m_nIdleTicks >= kIdleFirstReport && m_nIdleTicks % kIdleReportEvery == 0) {
      const int reporter =
          (options->GetBankerChair() + (m_nIdleTicks - kIdleFirstReport) / kIdleReportEvery) % m_nPlayers;
      if (reporter == host_.GetChair()) host_.SendIdleDrop();
    }
  }
  // Auto-play runs from the third own time-out in a row; switching auto-play on sets m_nTimeouts
  // to 3 directly.
  if (m_nTimeouts > kAutoPlayTimeouts - 1) AutoPlayTick();
}

// Sub-state 1 retries a pung, 2 a kong and 4 a win. It returns 1 when it acted on the held claim
// and 0 for any other sub-state, so the caller goes on.
int CMJGameScene::RetryHeldClaim() {
  const SceneRowSettings rows = RowSettings();
  TileRecord* own = m_t.m_aHand[kOwnView];
  switch (m_turn.m_nSubState) {
    case 1:
      SetSubState(0);
      DoPung();
      return 1;
    case 2: {
      SetSubState(0);
      if (!HasDrawnTile(kOwnView)) {  // the kong was claimed on a discard
        DoExposedKong();
        m_turn.m_bClaimPending = 0;
        return 1;
      }
      int raised[kCodeListSize];
      ClearCodeList(raised);
      // An added kong is tried only when exactly one tile is raised and the first other copy of
      // its face is in the hand with nMeld 1. In every other case the pending claim is dropped.
      if (CollectRaisedCodes(own, rows.shape, raised) == 1) {
        int copies[3];
        GetOtherCopies(raised[0], copies);
        const int at = FindHandTile(own, rows.shape, copies[0]);
        if (at >= 0 && own[at].nMeld == 1 && DoAddedKong(raised[0])) return 1;
      }
      m_turn.m_bClaimPending = 0;
      return 1;
    }
    case 4:
      SetSubState(0);
      DoWin();
      m_turn.m_bClaimPending = 0;
      return 1;
    default:
      return 0;
  }
}

// Look-on clients never act. The order is: a held claim first, then a pending chow, then the own
// timed-out discard or flower, then a draw.
void CMJGameScene::SetTurnTimers() {
  if (host_.IsLookOn()) return;
  HideActionButtons(0);
  if (!host_.GetClockTimer()) return;
  StartWatchdogs();
  CMJGameOptions* options = host_.GetOptions();
  const int turn = options ? options->GetTurnSeconds() : 0;
  const SceneRowSettings rows = RowSettings();
  TileRecord* own = m_t.m_aHand[kOwnView];
  if (!m_turn.m_bClaimPending && m_turn.m_nSubState == 3) ClearTileMarks(own, rows.shape);
  if (m_turn.m_bClaimPending && RetryHeldClaim()) return;
  const bool ownTurn = RW_GetPointTo() == kClockAtOwnSeat;
  if (ownTurn && m_turn.m_nSubState == 2) {
    SetSubState(0);
    ClearTileMarks(own, rows.shape);
    BuildHandEntities(kOwnView);
  }
  if (m_turn.m_bClaimPending && m_turn.m_nSubState == 3) {
    if (DoChow()) return;
    m_turn.m_bClaimPending = 0;
    ClearTileMarks(own, rows.shape);
    BuildHandEntities(kOwnView);
    m_turn.m_nSubState = 0;
    m_turn.m_bDrawPhase = 1;
    m_turn.m_nCountdown = turn;
    DrawClock();
    DoDraw();
  } else if (ownTurn && HasDrawnTile(kOwnView)) {
    FinishPendingDrag();
    ClearTileMarks(own, rows.shape);
    m_turn.m_bClaimPending = 0;
    const int place = TimedOutPlace();
    // A flower at the timed-out place is laid aside rather than discarded; a negative place moves
    // nothing but still counts as a time-out.
    if (place >= 0 && rows.rules.IsFlower(own[place].nFace))
      DoFlower(place);
    else if (place >= 0)
      DoDiscard(place);
    // The third time-out in a row switches auto-play on.
    if (++m_nTimeouts >= kAutoPlayTimeouts) ToggleAutoPlay();
  } else if (ownTurn && IsLastDiscardPresent(0)) {
    m_turn.m_nSubState = 0;
    m_turn.m_bDrawPhase = 1;
    m_turn.m_nCountdown = turn;
    DrawClock();
    DoDraw();
  }
}
