// Least forms of operations that the turn clock, the claim flow, the commands and the
// scene set-up provide; each is replaced by the real one.
#include "engine/kinds/plane.h"
#include "mahjong/scene/scene_game.h"
#include "table/hand_claims.h"

void CMJGameScene::SetSubState(int value) { m_turn.m_nSubState = value; }
void CMJGameScene::SetCountdown(int seconds) { m_turn.m_nCountdown = seconds; }
void CMJGameScene::SetTurnTimers() {}
void CMJGameScene::RW_MoveClockHand(int, int to) { m_turn.nPointTo = to; }
void CMJGameScene::PlayVoice(int, const char*) {}
void CMJGameScene::PlayTileVoice(int, int) {}
const char* CMJGameScene::GetActionVoice(int) { return ""; }

void CMJGameScene::ShowActionButton(int, int) {}
// Passes the same flag to buttons 1 through 5. Here ShowActionButton does nothing.
void CMJGameScene::HideActionButtons(int on) {
  for (int i = 1; i <= 5; ++i) ShowActionButton(i, on);
}
int CMJGameScene::FindPung(const int* hand32, int tile, int* out32) {
  const SceneTileRules r = RowSettings().rules;
  // True only when bit 1 of the finder's result is set. The exposed kong tests bit 2 and the chow
  // bit 4, each with the row settings' jokers and rule.
  return (FindPungCards(hand32, kCodeListSize, tile, r.joker1, r.joker2, r.rule, out32) & 1) != 0;
}
int CMJGameScene::FindExposedKong(const int* hand32, int tile, int* out32) {
  const SceneTileRules r = RowSettings().rules;
  return (FindExposedKongCards(hand32, kCodeListSize, tile, r.joker1, r.joker2, r.rule, out32) & 2) != 0;
}
int CMJGameScene::FindChow(const int* hand32, int tile, int* out32) {
  const SceneTileRules r = RowSettings().rules;
  return (FindChowPairs(hand32, kCodeListSize, tile, r.joker1, r.joker2, r.rule, out32) & 4) != 0;
}

void CMJGameScene::SortHand() {
  TileRecord* row = m_t.m_aHand[kOwnView];
  const SceneRowSettings in = RowSettings();
  // Sorting starts at place 0 when the drawn place holds a tile, otherwise at 1, and ends at the
  // last standing tile. The hand's entities are rebuilt afterwards.
  SortHandRow(row, row[0].bPresent ? 0 : 1, FindLastStandingTile(row, in.shape), in.rules);
  BuildHandEntities(kOwnView);
}
void CMJGameScene::ShowStartButton(int) {}

void CMJGameScene::ThrowDice() { StartDealAnimation(); }
void CMJGameScene::CreateScorePlane() {
  const SceneRect r = GetScorePanelRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Positioned by its centre plus one. Example: left 100, right 300 gives w 200 and x 201. If no
  // plane is made, m_nScorePlane keeps its old value.
  engine::Entity* plane = CreatePlane(2, r.left + w / 2 + 1, r.top + h / 2 + 1, w, h, engine::kNoColor, nullptr);
  if (!plane) return;
  plane->SetZ(100);
  m_nScorePlane = plane->GetId();
}
