// The claim buttons' offers for the own turn: which of the five buttons are offered, the
// kong offer from the own hand, the drawn joker's mark, the toolbars, the turn after a
// restore, and the base scene's auto-play step.
#include "engine/entity.h"
#include "engine/engine_message.h"
#include "engine/kinds/frame_animation.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_take_steps.h"
#include "table/hand_claims.h"

namespace {

// UI objects of the claim buttons by button number 1-5, and of the two toolbar strips.
constexpr int kClaimButtonUi[6] = {0, 36, 38, 40, 37, 39};
constexpr int kToolbarUi[2] = {53, 54};
// The face frames of the kong and chow buttons in their normal state.
constexpr int kKongFaceX = 40, kChowFaceX = 80;
constexpr int kImageJoker = 42;
constexpr int kJokerMarkMs = 1000;
constexpr int kAutoPlayPeriod = 2;

}  // namespace

engine::ControlRecord* CMJGameScene::ClaimButton(int button) {
  if (button < kButtonPung || button > kButtonPass) return nullptr;
  const uint32_t id = UiObject(kClaimButtonUi[button]);
  return id ? GetKernel().FindControl(id) : nullptr;
}

int CMJGameScene::IsActionClickable(int button) {
  const engine::ControlRecord* control = ClaimButton(button);
  return control && control->IsClickable() ? 1 : 0;
}

void CMJGameScene::SetSubState(int value) {
  if (m_turn.m_nSubState == value) return;
  m_turn.m_nSubState = value;
  RewireTileControls();
}

void CMJGameScene::ShowActionButton(int button, int on) {
  if (button < kButtonPung || button > kButtonPass) return;
  engine::ControlRecord* control = ClaimButton(button);
  if (!control) return;
  SetClaimButtonLook(control, on);
  if (button != kButtonKong && button != kButtonChow) return;
  if (engine::FrameAnimation* face = engine::FrameAnimation::Of(control->BoundEntity())) {
    const engine::FrameAnimationState& s = face->State();
    face->SetImage(s.imageId, button == kButtonKong ? kKongFaceX : kChowFaceX, s.sourceY, s.sourceWidth, s.sourceHeight,
                   s.backColor);
  }
}

void CMJGameScene::HideActionButtons(int on) {
  for (int button = kButtonPung; button <= kButtonPass; ++button) ShowActionButton(button, on);
}

void CMJSceneBase::UpdateKongOption() {
  const HandRowShape shape = OwnShape();
  const TileRecord* own = OwnRow();
  int list[kCodeListSize];
  ClearCodeList(list);
  // The standing tiles and the exposed pungs, each at its own place.
  for (int i = 0; i < shape.slots; ++i)
    if (own[i].bPresent && own[i].nMeld != kMeldKong && own[i].nMeld != kMeldChow) list[i] = own[i].nFace;
  ClaimOption& kong = m_aClaim[kButtonKong];
  const SceneTileRules rules = TileRules();
  int offered = 0;
  kong.nFound = 0;
  if (FindConcealedKongCards(list, kCodeListSize, rules.joker1, rules.joker2, rules.rule, kong.aFound) & CLAIM_KONG) {
    kong.nFound = CountCodes(kong.aFound);
    for (int k = 0; k < kong.nFound && k < kCodeListSize; ++k) {
      const int place = FindHandTile(own, shape, kong.aFound[k]);
      if (place < 0 || own[place].bStanding) ++offered;
    }
  }
  kong.bEnabled = offered > 0;
  ShowActionButton(kButtonKong, kong.bEnabled);
}

bool CMJSceneBase::ChosenChowPair(int* pair32) {
  const ClaimOption& chow = m_aClaim[kButtonChow];
  int raised[kCodeListSize];
  ClearCodeList(raised);
  CollectRaisedCodes(OwnRow(), OwnShape(), raised);
  ClearCodeList(pair32);
  const int count = CountCodes(raised);
  if (count == 2) {
    pair32[0] = raised[0], pair32[1] = raised[1];
  } else if (count == 1 && chow.nFound == 2) {
    pair32[0] = chow.aFound[0], pair32[1] = chow.aFound[1];
  } else {
    return false;
  }
  int found[kCodeListSize];
  return FindChow(pair32, chow.nTile, found) != 0;
}

void CMJGameScene::MarkDrawnJoker() {
  if (!host_.HasTableWindow()) return;
  TileRecord& drawn = OwnRow()[0];
  drawn.bJoker = 1;
  engine::Entity* e = SlotEntity(drawn.nObject);
  if (!e) return;
  if (engine::FrameAnimation* picture = engine::FrameAnimation::Of(e)) {
    const engine::FrameAnimationState& s = picture->State();
    picture->SetImage(m_aImage[kImageJoker], 0, 0, s.sourceWidth, s.sourceHeight, engine::kNoColor);
  }
  e->Commit();
  // The handler releases the drawn place's binding: the tile shows its face with the tint.
  int* slot = static_cast<int*>(engine::NewMessageData(sizeof(int)));
  if (slot) *slot = drawn.nObject;
  PostDelayed(kJokerMarkMs, CMD_RELEASE_DRAWN, slot, 0, 0);
}

void CMJGameScene::ShowToolbars(int on) {
  if (host_.IsLookOn()) on = 0;
  // The strips' entries name controls: an entity of the same number is another object.
  for (int entry : kToolbarUi)
    if (engine::Entity* e = UiEntity(entry)) ShowEntity(e, on);
}

void CMJGameScene::RefreshTurn() {
  LayoutScene();
  HideActionButtons(0);
  ShowToolbars(1);
  OfferOwnFirstTurn();
}

void CMJGameScene::AutoPlayTick() {
  if (host_.IsLookOn()) return;
  const bool passClickable = IsActionClickable(kButtonPass);
  if (m_turn.nPointTo != kClockAtOwnSeat && !passClickable) return;
  if (++m_nAutoPlayTicks < kAutoPlayPeriod) return;
  m_nAutoPlayTicks = 0;
  if (passClickable) {
    OnPassButton();
    return;
  }
  const TileRecord* own = OwnRow();
  if (!own[0].bPresent) return;
  const int last = FindLastStandingTile(own, OwnShape());
  for (int i = 0; i <= last; ++i) {
    if (!own[i].bPresent || IsJoker(own[i].nFace)) continue;
    if (IsFlower(own[i].nFace))
      DoFlower(i);
    else
      DoDiscard(i);
    return;
  }
}
