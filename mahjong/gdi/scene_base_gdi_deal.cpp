// The GDI table's deal: the wall laid from the table state, then from the banker round the
// table each seat's hand shown with a pause, then each seat's flowers. The pauses block on
// purpose: no notification may run before the dealt table is complete.
#include <algorithm>

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_take_steps.h"
#include "mahjong/scene/scene_wall.h"

namespace {

constexpr int kDealSound = 29102, kFlowerSound = 29103, kPlayToEnd = 0;
constexpr int kSilentHandPauseMs = 500, kFlowerPauseMs = 300;

}  // namespace

void CMJSceneBase::PlayDealAnimationGdi() {
  CMJGameOptions* options = host_.GetOptions();
  const TableState* state = options ? options->GetTableState() : nullptr;
  if (state) RestoreWall(&m_t, *state, WallSize(GdiGeometry()), [this](const std::string& line) { host_.Log(line); });
  RepaintGdi();
  const int banker = BankerView(), seats = std::min(m_nPlayers, kSceneViews);
  int v = banker;
  for (int seat = 0; seat < seats; ++seat, v = SeatMap().GetPreviousView(v)) {
    // Each seat as many tiles as the table state gives its chair.
    const int chair = ViewToChair(v);
    DealSeatRecords(v, v == banker, state && chair >= 0 && chair < kStateChairs ? state->anHandCount[chair] : -1);
    RepaintGdi();
    if (host_.IsSilent())
      host_.SleepMs(kSilentHandPauseMs);
    else
      host_.PlaySoundRes(kDealSound, kPlayToEnd);
  }
  v = banker;
  for (int seat = 0; seat < seats; ++seat, v = SeatMap().GetPreviousView(v)) {
    if (CountFlowers(m_t, v, GetFlowerSlots()) > 0) host_.PlaySoundRes(kFlowerSound, kPlayToEnd);
    host_.SleepMs(kFlowerPauseMs);
  }
}
