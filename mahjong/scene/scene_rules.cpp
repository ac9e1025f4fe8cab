// The scene's questions to the hand library: whether a hand can pung, chow or kong a tile
// and what a tile is, under the table's jokers and the variant's rule word; and the win
// offer after the own player gets a tile.
#include <algorithm>

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_base.h"
#include "table/hand_claims.h"
#include "table/tiles.h"

SceneTileRules CMJSceneBase::TileRules() {
  SceneTileRules rules;
  rules.rule = GetRuleFlags();
  CMJGameOptions* options = host_.GetOptions();
  if (options && options->GetTableState()) {
    if (options->HasJokerIndicator()) {
      rules.joker1 = options->GetJokerId();
      rules.joker2 = options->GetJokerId2();
    }
    rules.keepJokersInRow = options->IsRuleBit30() != 0;
    rules.substituteOwnKey = options->IsRuleBit31() != 0;
  }
  return rules;
}

HandRowShape CMJSceneBase::OwnShape() {
  return HandRowShape{std::min(GetHandSlotCount(), kHandRecords), GetHandSize()};
}

int CMJSceneBase::FindExposedKong(const int* hand32, int tile, int* out32) {
  const SceneTileRules r = TileRules();
  return (FindExposedKongCards(hand32, kCodeListSize, tile, r.joker1, r.joker2, r.rule, out32) & CLAIM_KONG) != 0;
}

int CMJSceneBase::FindChow(const int* hand32, int tile, int* out32) {
  const SceneTileRules r = TileRules();
  return (FindChowPairs(hand32, kCodeListSize, tile, r.joker1, r.joker2, r.rule, out32) & CLAIM_CHOW) != 0;
}

int CMJSceneBase::FindPung(const int* hand32, int tile, int* out32) {
  const SceneTileRules r = TileRules();
  return (FindPungCards(hand32, kCodeListSize, tile, r.joker1, r.joker2, r.rule, out32) & CLAIM_PUNG) != 0;
}

int CMJSceneBase::IsFlower(int tile) {
  const SceneTileRules r = TileRules();
  return IsFlowerCard(tile, r.joker1, r.joker2, r.rule);
}

int CMJSceneBase::IsJoker(int tile) {
  const SceneTileRules r = TileRules();
  return IsJokerCard(tile, r.joker1, r.joker2, r.rule);
}

int CMJSceneBase::IsJokerSubstitute(int tile) {
  const SceneTileRules r = TileRules();
  return IsJokerSubstituteCard(tile, r.joker1, r.joker2, r.rule);
}

void CMJSceneBase::SetWinOption(int claimFlags) {
  ClaimOption& win = m_aClaim[kButtonWin];
  win.nTile = OwnRow()[0].nFace;
  win.bEnabled = (claimFlags & CLAIM_WIN) != 0;
  ShowActionButton(kButtonWin, win.bEnabled);
}
