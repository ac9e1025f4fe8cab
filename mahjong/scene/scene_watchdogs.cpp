// The draw and discard watchdogs (timers 10 and 11 on the table view): while the clock
// points at the player before the own seat, the own client moves that player on once his
// time plus a margin has run out without his draw or discard. Both table views use them.
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_base.h"

namespace {

constexpr int kWatchdogSeconds = 2;    // on top of the table's extra seconds
constexpr int kPreviousSeatClock = 0;  // the hand points at view 0

}  // namespace

bool CMJSceneBase::IsPreviousSeatStalled(bool holdsDrawnTile) {
  return host_.IsGameInProgress() && !host_.IsLookOn() && RW_GetPointTo() == kPreviousSeatClock &&
         (HasDrawnTile(0) != 0) == holdsDrawnTile && m_turn.m_nCountdown == 0;
}

void CMJSceneBase::OnWatchdogTimer(uint32_t id) {
  int32_t& running = id == kTurnTimer ? m_nTurnTimer : m_nClaimTimer;
  if (!running) return;
  host_.KillViewTimer(static_cast<uint32_t>(running));
  running = 0;
  if (!IsPreviousSeatStalled(id == kClaimTimer)) return;
  if (id == kTurnTimer)
    SendDrawForNext();
  else
    SendDiscardForNext();
}

void CMJSceneBase::StartWatchdogs() {
  if (RW_GetPointTo() != kPreviousSeatClock) return;
  CMJGameOptions* options = host_.GetOptions();
  const int extra = options ? options->GetExtraSeconds() : 0;
  const int claim = options ? options->GetClaimSeconds() : 0;
  if (!HasDrawnTile(0)) {
    const int seconds = extra + kWatchdogSeconds + (m_turn.m_bClaimWindow ? 0 : claim);
    m_nTurnTimer = static_cast<int32_t>(host_.SetViewTimer(kTurnTimer, static_cast<uint32_t>(seconds) * 1000));
  } else {
    m_nClaimTimer =
        static_cast<int32_t>(host_.SetViewTimer(kClaimTimer, static_cast<uint32_t>(extra + kWatchdogSeconds) * 1000));
  }
}
