// The dice throw that opens a hand: each die the deal used plays the track of its value,
// the dice sound plays as the first of each pair settles, and the deal starts when the last
// die is hidden.
#include "table/random.h"
#include "engine/entity.h"
#include "engine/kinds/keyframe_track.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_steps.h"
#include "velka/velka_scene.h"

namespace {

constexpr int kDiceSound = 29101;
constexpr int kSoundNoStop = 16;

}  // namespace

int OnDiceSoundStep(engine::Entity* entity, engine::ApplyParams* params, engine::GameKernel*, std::uint32_t) {
  if (params->interval < 100) {
    if (auto* host = static_cast<MJSceneHost*>(params->data)) host->PlaySoundRes(kDiceSound, kSoundNoStop);
    params->interval = 1000;  // the die keeps its last frame for a second
    return 0;
  }
  if (entity) {
    entity->Hide();
    entity->Commit();
  }
  return 1;
}

void CVelkaScene::ThrowDice() {
  int dice[4] = {};
  if (CMJGameOptions* options = host_.GetOptions()) options->GetDiceValues(dice);
  const SceneRect r = GetDiceRect();
  for (int i = 0; i < 4; ++i)
    if (engine::Entity* die = DiceEntity(i)) {
      die->MoveTo(r.left + (i % 2 ? 159 : 53), r.top + 49);
      die->Commit();
    }
  if (host_.IsNoServerMode() == 1) {
    host_.AppendChat(FormatText("%d,%d,%d,%d\r\n", dice[0], dice[1], dice[2], dice[3]));
    for (int& d : dice) d = RandomBetween(1, 6);
  }
  for (int i = 0; i < 4; ++i) {
    // Dice the deal did not use are 0; values past 6 have no track either.
    if (dice[i] < 1 || dice[i] > 6) continue;
    engine::KeyframeTrack* track = DiceEntity(i) ? engine::KeyframeTrack::Of(DiceEntity(i)) : nullptr;
    if (track) track->Restart(DiceTrack((i % 2 ? 6 : 0) + dice[i] - 1), 1.0, 4);
  }
  struct Step {
    int die;
    uint32_t interval;
    engine::StepFn step;
  };
  const Step pair[4] = {
      {0, 60, StepPlayTrack}, {1, 60, StepPlayTrack}, {0, 30, OnDiceSoundStep}, {1, 30, StepShowThenHide}};
  const bool four = dice[2] > 0 && dice[3] > 0;
  for (int round = 0; round < (four ? 2 : 1); ++round)
    for (int k = 0; k < 4; ++k) {
      const int die = pair[k].die + 2 * round;
      const bool last = k == 3 && round == (four ? 1 : 0);
      engine::Entity* entity = DiceEntity(die);
      ApplyRequest request;
      request.entityId = entity ? entity->GetId() : 0;
      request.params = engine::InitApplyParams(GetKernel().Clock(), pair[k].interval,
                                               last ? uint32_t{CMD_DEAL_START} : 0u, nullptr, 0);
      request.params.data = &host_;  // the sound step plays through the application
      request.step = pair[k].step;
      request.awaited = DiceEvent(die % 2);
      request.priority = 2;
      SubmitApply(request);
    }
}
