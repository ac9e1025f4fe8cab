// The GDI table's new hand: laid out from the table state, the dice thrown and the hands
// dealt, its clock started at the chair to act.
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_base.h"

namespace {

constexpr uint32_t kIndicatorLargeMs = 2000;

}  // namespace

int CMJSceneBase::OnGameStartNotify(const uint8_t*) {
  KillTurnTimers();
  if (m_pGdiView) m_pGdiView->ShowStartButton(0);
  m_journal.Reset();
  ResetTable();
  const bool dealt = LoadDealtRows();
  LayoutSceneGdi();
  ShowToolbarsGdi(1);
  HideActionButtonsGdi(0);
  if (dealt) {
    ThrowDiceGdi();
    PlayDealAnimationGdi();
    OfferOwnFirstTurn();
    StartClock();
  }
  HideDiceGdi();
  // The revealed tile shows large for two seconds (timer 3 ends it).
  CMJGameOptions* options = host_.GetOptions();
  const int at = options && options->HasJokerIndicator() ? options->GetJokerIndicatorPos() : -1;
  if (at >= 0 && at < kWallRecords) {
    m_t.m_aWall[at].bIndicatorLarge = 1;
    host_.SetViewTimer(kIndicatorTimer, kIndicatorLargeMs);
  }
  RepaintGdi();
  return 1;
}
