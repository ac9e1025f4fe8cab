// Auto-play: the weights of the "AI" settings, one move per qualifying tick through the
// same handlers a click reaches, and the weighted choice of a discard from the scene's rows.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "mahjong/scene/scene_take_steps.h"
#include "table/tiles.h"
#include "velka/velka_scene.h"

namespace {

constexpr int kWeightLimit = 1000000;

}  // namespace

// Each key's fallback is the default weight as decimal text, so a missing key yields the default.
// For example, "abc" reads as 0 and "5000000" is held at 1000000.
void CVelkaScene::LoadAiWeights() {
  struct Key {
    const char* name;
    int AiWeights::*field;
  };
  static const Key kKeys[] = {
      {"weight_shape", &AiWeights::nShape}, {"weight_Shun", &AiWeights::nShun},
      {"weight_Jiang", &AiWeights::nJiang}, {"weight_PnPn", &AiWeights::nPnPn},
      {"weight_Gang", &AiWeights::nGang},   {"weight_258Jiang", &AiWeights::n258Jiang},
      {"weight_258", &AiWeights::n258},     {"weight_Feng", &AiWeights::nFeng},
      {"weight_7dui", &AiWeights::n7Dui},   {"weight_use", &AiWeights::nUse},
  };
  const AiWeights defaults;
  for (const Key& key : kKeys) {
    const int fallback = defaults.*key.field;
    const std::string text = host_.ReadIniString("AI", key.name, std::to_string(fallback).c_str());
    // As the settings functions read a number: its leading digits, 0 when there are none;
    // bounded so that no sum of weights can overflow.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    m_weights.*key.field = static_cast<int>(std::clamp<long long>(value, -kWeightLimit, kWeightLimit));
  }
}

// Scoring uses the weights loaded from the settings and the current hand size.
int CVelkaScene::ScoreHand(const int* hand, const int* remaining, const int* suitCount, int skip) {
  return ::ScoreHand(hand, remaining, suitCount, skip, m_weights, GetHandSize());
}

// Each standing slot gets a score, and the best one is the slot to discard. Seen tiles are the
// face-up discards of every view, every exposed tile and the own standing tiles. What remains of a
// face is four less its seen count, so a face held twice and discarded once leaves one.
int CVelkaScene::PickAutoDiscard() {
  const int size = std::min(GetHandSize(), kHandRecords);
  const int slots = std::min(GetHandSlotCount(), kHandRecords);
  const SceneRowSettings settings = RowSettings();
  TileRecord* own = m_t.m_aHand[kOwnView];
  int hand[kAutoHandSlots];
  std::fill(hand, hand + kAutoHandSlots, -1);
  for (int i = 0; i < size; ++i)
    if (own[i].bStanding && own[i].bPresent && !settings.rules.IsJoker(own[i].nFace)) hand[i] = own[i].nFace;

  int seen[kAutoIndexCount] = {};
  auto see = [&](int tile) {
    const int k = CardToIndex(tile, 0);
    if (k > 0 && k < kAutoIndexCount) ++seen[k];
  };
  for (int chair = 0; chair < 4; ++chair) {
    const int v = ChairToView(chair);
    if (v < 0 || v >= kSceneViews) continue;
    for (const TileRecord& r : m_t.m_aDiscard[v])
      if (r.bPresent && r.nFaceMode == 1) see(r.nFace);
    for (int i = 0; i < slots; ++i)
      if (m_t.m_aHand[v][i].bPresent && !m_t.m_aHand[v][i].bStanding) see(m_t.m_aHand[v][i].nFace);
  }
  int suitCount[kAutoSuitCount] = {};
  // Own exposed tiles are counted per suit (index / 10) rather than as seen; own standing tiles
  // are counted as seen.
  for (int i = 0; i < slots; ++i) {
    if (!own[i].bPresent) continue;
    if (own[i].bStanding) {
      see(own[i].nFace);
      continue;
    }
    const int k = CardToIndex(own[i].nFace, 0);
    if (k > 0 && k < kAutoIndexCount) ++suitCount[k / 10];
  }
  int remaining[kAutoIndexCount];
  for (int k = 0; k < kAutoIndexCount; ++k) remaining[k] = 4 - seen[k];

  int scores[kAutoHandSlots] = {};
  for (int i = 0; i < kAutoHandSlots; ++i)
    if (hand[i] != -1) scores[i] = ScoreHand(hand, remaining, suitCount, i);
  // Unscored slots keep a score of zero.
  return PickBestScore(scores);
}

// Acts only on the own turn or when a pass is on offer, and only once per autoPlayPeriod ticks.
// Win comes first, then a kong or pung on a discard. A kong on the own draw is tried next; if
// OwnKong fails, the tick ends. Then win is tried again, then pass, and last a discard or flower.
void CVelkaScene::AutoPlayTick() {
  if (host_.IsLookOn()) return;
  if (RW_GetPointTo() != kClockAtOwnSeat && !IsActionClickable(kButtonPass)) return;
  if (++m_nAutoPlayTicks < m_skin.autoPlayPeriod) return;
  m_nAutoPlayTicks = 0;
  if (IsActionClickable(kButtonWin)) {
    OnWinButton();
    return;
  }
  if (IsActionClickable(kButtonKong) && IsActionClickable(kButtonPass)) {
    OnKongButton();
    return;
  }
  if (IsActionClickable(kButtonPung)) {
    OnPungButton();
    return;
  }
  if (IsActionClickable(kButtonKong) && HasDrawnTile(kOwnView)) {
    OnKongButton();  // marks every standing tile that cannot be part of a kong
    if (!OwnKong()) return;
  }
  if (IsActionClickable(kButtonWin)) {
    OnWinButton();
    return;
  }
  if (IsActionClickable(kButtonPass)) {  // a chow on offer is always passed
    OnPassButton();
    return;
  }
  if (!HasDrawnTile(kOwnView)) return;
  const int i = PickAutoDiscard();
  const TileRecord* record = m_t.GetTileRecord(kKindStanding, kOwnView, i);
  if (record && RowSettings().rules.IsFlower(record->nFace))
    DoFlower(i);
  else
    DoDiscard(i);
}

// The kong tile is the last standing, present, unlocked face in the row. Without one the call
// returns true. Its first other copy decides the kong: meld 0 makes a concealed kong and meld 1 an
// added one.
bool CVelkaScene::OwnKong() {
  const TileRecord* own = m_t.m_aHand[kOwnView];
  int tile = -1;
  for (int i = 0; i < std::min(GetHandSize(), kHandRecords); ++i)
    if (own[i].bStanding == 1 && own[i].bPresent == 1 && own[i].bLocked != 1) tile = own[i].nFace;
  if (tile == -1) return true;  // no kong tile: on with the other checks
  int copies[3];
  if (GetOtherCopies(tile, copies) == 0) return false;
  const HandRowShape shape{std::min(GetHandSlotCount(), kHandRecords), GetHandSize()};
  const int at = FindHandTile(own, shape, copies[0]);
  if (at < 0) return false;
  if (own[at].nMeld == 0)
    DoConcealedKong(tile);
  else if (own[at].nMeld == 1)
    DoAddedKong(tile);
  return true;
}
