// The table's reset, the restore of a running hand from the table state, and the deal:
// hands shown seat by seat from the banker's, then the seats' flowers, then the deal's end.
#include <algorithm>

#include "engine/engine_message.h"

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"
#include "mahjong/scene/scene_wall.h"

namespace {

// Played at flags 1 as each dealt hand appears, and at flags 5 when a seat's flowers appear.
constexpr int kDealSound = 29103;
constexpr int kHandDelay = 500, kFlowerDelay = 300;
// A view position as a command's data; the engine frees it after delivery.
void* ViewData(int view) {
  // If the allocation fails the command is still posted, with null data, and OnDealCommand then
  // skips it.
  int* data = static_cast<int*>(engine::NewMessageData(sizeof(int)));
  if (data) *data = view;
  return data;
}

}  // namespace

void CMJGameScene::ReleaseAllEntitySlots() {
  for (int i = 1; i < kEntitySlots; ++i) ReleaseBinding(nullptr, i);
}

void CMJGameScene::ResetTable() {
  FlushPendingEntities();
  ReleaseAllEntitySlots();
  ResetSceneRows(Geometry(), SeatMap(), RowSettings(), &m_t);
  ResetClock();
  ClearOwnEchoes();
  ClearSeatMarks();
}

void CMJGameScene::RestoreTable() {
  if (!host_.IsLookOn()) host_.SendPlayerPresence(1);
  const TableState* state = ResetAndRestoreRows(Geometry());
  // With no table state the method stops here, so no turn, score panel, clock or own hand is set
  // up.
  if (!state) return;
  RestoreLastDiscard(state->head.nCurrentChair, (state->head.nStatus & TABLE_STATUS_MUST_DISCARD) != 0);
  RefreshTurn();
  DrawScorePanel();
  SetInGame();
  StartClock();
  BuildHandEntities(kOwnView);
}

void CMJGameScene::StartDealAnimation() {
  CMJGameOptions* options = host_.GetOptions();
  if (const TableState* state = options ? options->GetTableState() : nullptr)
    RestoreWall(&m_t, *state, WallSize(Geometry()), [this](const std::string& line) { host_.Log(line); });
  BuildWallEntities();
  // The flag is cleared after the check, so the next deal lays its records again unless it is set
  // once more.
  if (!dealtRecordsLaid_) LayDealtRecords();
  dealtRecordsLaid_ = false;
  // Seats are visited from the banker's view through GetPreviousView, one hand every 500 ms: with
  // four players the hands come at 0, 500, 1000 and 1500 ms, and the flowers start at 2000 ms.
  int v = BankerView(), delay = 0;
  for (int seat = 0; seat < std::min(m_nPlayers, kSceneViews); ++seat) {
    PostDelayed(delay, CMD_DEAL_HAND, ViewData(v), 0, 0);
    v = SeatMap().GetPreviousView(v);
    delay += kHandDelay;
  }
  PostDelayed(kHandDelay * std::min(m_nPlayers, kSceneViews), CMD_FLOWERS_START, nullptr, 0, 0);
}

void CMJGameScene::LayDealtRecords() {
  const int banker = BankerView();
  int v = banker;
  // Only the banker's view passes true to DealSeatRecords.
  for (int seat = 0; seat < std::min(m_nPlayers, kSceneViews); ++seat, v = SeatMap().GetPreviousView(v))
    DealSeatRecords(v, v == banker);
}

void CMJGameScene::ShowDealtHand(int view) {
  if (!IsSceneView(view)) return;
  PlaySoundRes(kDealSound, 1);
  BuildHandEntities(view);
}

void CMJGameScene::StartFlowerReveal() {
  int v = BankerView(), delay = 0, seats = 0;
  for (int seat = 0; seat < std::min(m_nPlayers, kSceneViews); ++seat) {
    if (CountFlowers(m_t, v, GetFlowerSlots()) > 0) {
      PostDelayed(delay, CMD_FLOWERS_SEAT, ViewData(v), 0, 0);
      ++seats;
      delay += kFlowerDelay;
    }
    v = SeatMap().GetPreviousView(v);
  }
  // The deal's end waits (3 * seats + 3) * 100 ms and counts only seats with flowers: with two
  // such seats, posted at 0 and 300 ms, it comes at 900 ms.
  PostDelayed((3 * seats + 3) * 100, CMD_DEAL_DONE, nullptr, 0, 0);
}

void CMJGameScene::ShowSeatFlowers(int view) {
  if (!IsSceneView(view)) return;
  BuildFlowerEntities(view);
  if (CountFlowers(m_t, view, GetFlowerSlots()) > 0) PlaySoundRes(kDealSound, 5);
}

int CMJGameScene::OnDealCommand(uint32_t code, const void* data) {
  // The data is the view posted by ViewData, or null for commands without one; a null view is
  // skipped, but the command still counts as handled.
  const int* view = static_cast<const int*>(data);
  switch (code) {
    case CMD_DEAL_START:
      OnDealStart();
      return 1;
    case CMD_DEAL_HAND:
      if (view) ShowDealtHand(*view);
      return 1;
    case CMD_FLOWERS_START:
      StartFlowerReveal();
      return 1;
    case CMD_FLOWERS_SEAT:
      if (view) ShowSeatFlowers(*view);
      return 1;
    case CMD_DEAL_DONE:
      OnDealDone();
      // The hooks in dealShown_ run after OnDealDone, in their stored order.
      for (const auto& hook : dealShown_) hook();
      return 1;
    default:
      return 0;
  }
}

// A scene without dice deals as soon as the seats are known.
void CMJGameScene::ThrowDice() { StartDealAnimation(); }
