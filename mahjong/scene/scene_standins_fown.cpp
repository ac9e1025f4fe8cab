// Stand-ins for the claim buttons' handlers and look.
#include "engine/entity.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_take_steps.h"

void CMJGameScene::SetClaimButtonLook(engine::ControlRecord* control, int enabled) {
  if (engine::Entity* e = control ? control->BoundEntity() : nullptr) {
    // A null control or one with no bound entity changes nothing.
    e->SetAlpha(enabled ? 0.8 : 0.3);
    e->Commit();
  }
}

int CMJGameScene::OnKongButton() {
  // Refused (0) while a claim is pending in sub-state 2; otherwise the marks go and the sub-state
  // returns to 0.
  if (m_turn.m_bClaimPending && m_turn.m_nSubState == 2) return 0;
  ClearTileMarks(OwnRow(), OwnShape());
  BuildHandEntities(kOwnView);
  SetSubState(0);
  return 1;
}

int CMJGameScene::OnPassButton() {
  HideActionButtons(0);
  // The buttons hide before the pass is sent; the result is SendPass's, which is 1 even without a
  // connection.
  return SendPass();
}
