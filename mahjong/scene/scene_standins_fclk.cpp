// Stand-ins for the own actions, request senders and toolbar actions the clock's expiry
// calls; the real ones replace them.
#include "mahjong/scene/scene_game.h"

void CMJGameScene::HideActionButtons(int on) { (void)on; }
void CMJGameScene::SetSubState(int state) {
  if (state == m_turn.m_nSubState) return;
  m_turn.m_nSubState = state;
  RewireTileControls();
}
int CMJGameScene::DoDraw() { return 0; }
int CMJGameScene::DoDiscard(int index) { return (void)index, 0; }
int CMJGameScene::DoFlower(int index) { return (void)index, 0; }
int CMJGameScene::DoPung() { return 0; }
int CMJGameScene::DoChow() { return 0; }
int CMJGameScene::DoExposedKong() { return 0; }
int CMJGameScene::DoAddedKong(int code) { return (void)code, 0; }
void CMJGameScene::ToggleAutoPlay() { m_nTimeouts = m_nTimeouts > 3 ? 0 : 3; }
void CMJGameScene::AutoPlayTick() {}
int CMJGameScene::SendDrawForNext() { return 0; }
int CMJGameScene::SendDiscardForNext() { return 0; }
void CMJGameScene::FinishPendingDrag() {}
