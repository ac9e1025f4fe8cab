// Stand-ins for the turn clock, the claim buttons' handlers and look, and the voices.
#include "engine/entity.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_take_steps.h"

void CMJGameScene::RW_MoveClockHand(int from, int to) {
  m_turn.nPointTo = to;
  if (from == kClockAtOwnSeat || to == kClockAtOwnSeat) RewireTileControls();
}

void CMJGameScene::SetClaimButtonLook(engine::ControlRecord* control, int enabled) {
  if (engine::Entity* e = control ? control->BoundEntity() : nullptr) {
    e->SetAlpha(enabled ? 0.8 : 0.3);
    e->Commit();
  }
}

int CMJGameScene::OnKongButton() {
  if (m_turn.m_bClaimPending && m_turn.m_nSubState == 2) return 0;
  ClearTileMarks(OwnRow(), OwnShape());
  BuildHandEntities(kOwnView);
  SetSubState(0);
  return 1;
}

int CMJGameScene::OnPassButton() {
  HideActionButtons(0);
  return SendPass();
}

void CMJGameScene::PlayVoice(int view, const char* stem) { (void)view, (void)stem; }
