// The GDI table's dice: each frame of a roll drawn over the table's centre, the first pair
// rolled and, in a hand that throws two pairs, the second pair after it. The dealt hands
// follow once the dice lie still; they stay shown until the deal is complete.
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/gdi/gdi_painter.h"
#include "mahjong/scene/scene_base.h"

namespace {

constexpr int kDiceSound = 29101, kDiceSoundFlags = 1;
constexpr int kFrameMs = 60, kStillMs = 600, kBetweenPairsMs = 400;

}  // namespace

void CMJSceneBase::DrawDice(int first, int second, int frame) {
  m_dice = GdiDiceFrame{first, second, frame};
  RepaintGdi();
}

void CMJSceneBase::HideDiceGdi() { m_dice = GdiDiceFrame{}; }

void CMJSceneBase::RollDice(int first, int second) {
  host_.PlaySoundRes(kDiceSound, kDiceSoundFlags);
  for (int frame = 0; frame < kGdiDiceFrames; ++frame) {
    DrawDice(first, second, frame);
    host_.SleepMs(kFrameMs);
  }
}

void CMJSceneBase::ThrowDiceGdi() {
  int dice[4] = {};
  if (CMJGameOptions* options = host_.GetOptions()) options->GetDiceValues(dice);
  RollDice(dice[0], dice[1]);
  host_.SleepMs(kStillMs);
  if (dice[2] <= 0 || dice[3] <= 0) return;
  host_.SleepMs(kBetweenPairsMs);
  RollDice(dice[2], dice[3]);
  host_.SleepMs(kStillMs);
}
