// Minimal stand-ins for operations of the claim flow, the score panel, the clock, voices
// and dice that the command path calls; their real versions replace these.
#include "mahjong/scene/scene_game.h"

void CMJGameScene::DoDiscard(int place) { (void)place; }
void CMJGameScene::DoFlower(int place) { (void)place; }
void CMJGameScene::DoChow() {}
void CMJGameScene::DoPung() {}
void CMJGameScene::DoExposedKong() {}
void CMJGameScene::DoConcealedKong(int code) { (void)code; }
void CMJGameScene::DoAddedKong(int code) { (void)code; }
void CMJGameScene::ShowActionButton(int button, int on) {
  static const int kEntries[6] = {0, kUiPungButton, kUiKongButton, kUiChowButton, kUiWinButton, kUiPassButton};
  if (button < 1 || button > 5) return;
  SetClaimButtonLook(UiControl(kEntries[button]), on);
  if (button == 2) SetClaimFace(kUiKongButton, kFaceKong);
  if (button == 3) SetClaimFace(kUiChowButton, kFaceChow);
}
void CMJGameScene::HideActionButtons(int on) {
  for (int button = 1; button <= 5; ++button) ShowActionButton(button, on);
}
void CMJGameScene::SetSubState(int value) { m_turn.m_nSubState = value; }
void CMJGameScene::MarkDrawnJoker() {}
void CMJGameScene::ShowToolbars(int on) { (void)on; }
int CMJGameScene::SendClaimPung() { return 1; }
int CMJGameScene::SendClaimChow() { return 1; }
int CMJGameScene::SendClaimExposedKong(uint8_t* reply48) { return (void)reply48, 0; }
int CMJGameScene::SendSelfDrawnWin() { return 0; }
int CMJGameScene::SendDiscardWin() { return 0; }
int CMJGameScene::SendPass() { return 1; }
void CMJGameScene::HideScorePanel() {}
void CMJGameScene::HideClockDial() {}
const char* CMJGameScene::GetActionVoice(int number) { return (void)number, ""; }
void CMJGameScene::PlayVoice(int view, const char* stem) { (void)view, (void)stem; }
void CMJGameScene::PlayTileVoice(int view, int face) { (void)view, (void)face; }
void CMJGameScene::RW_Moveing(void* list) { (void)list; }
void CMJGameScene::ThrowDice() {}
