// The turn clock in the centre of the table: a dial whose hand points at the seat whose move
// is awaited (position 2 x view, odd positions between two seats) and two digits with the
// seconds left. A hand move is a list of positions the engine steps through, 100 ms apart.
#include <algorithm>
#include <cstdlib>

#include "engine/apply_steps.h"
#include "engine/kinds/frame_animation.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_game.h"

using engine::Entity;

namespace {

// Follows the dial's rotation, visibility, alpha, commit, depth and moves.
constexpr uint32_t kClockLink = engine::LINK_ROTATE | engine::LINK_SHOW | engine::LINK_ALPHA | engine::LINK_COMMIT |
                                engine::LINK_Z | engine::LINK_MOVE;
constexpr uint32_t kHandStepMs = 100;
constexpr int32_t kHandPriority = 2;
constexpr int kCancelKeepData = 2;  // cancel mode: no completion, the data not freed

void ShowFrame(Entity* e, uint32_t image, int sourceX, int width, int height) {
  if (engine::FrameAnimation* picture = e ? engine::FrameAnimation::Of(e) : nullptr)
    picture->SetImage(image, sourceX, 0, width, height, engine::kNoColor);
}

}  // namespace

void CMJGameScene::CreateClockEntities() {
  if (FindEntity(m_aClockEntity[kClockDial])) return;
  struct Part {
    int image, width, height, x, z;
  };
  const Part parts[kClockParts] = {{kImageClock, kClockSize, kClockSize, -500, 5000},
                                   {kImageClockHand, kClockHandSize, kClockHandSize, -500, 5001},
                                   {kImageClockDigits, kDigitWidth, kDigitHeight, -504, 5002},
                                   {kImageClockDigits, kDigitWidth, kDigitHeight, -496, 5002}};
  for (int i = 0; i < kClockParts; ++i) {
    const Part& p = parts[i];
    Entity* e = CreateImageEntity(2, p.x, -500, m_aImage[p.image], 0, 0, p.width, p.height, nullptr, engine::kNoColor);
    m_aClockEntity[i] = e ? e->GetId() : 0;
    if (!e) continue;
    e->SetZ(p.z);
    if (i != kClockDial) AttachChildById(m_aClockEntity[kClockDial], e->GetId(), kClockLink);
  }
  ShowEntity(FindEntity(m_aClockEntity[kClockDial]), 0);
  m_nClockEvent = NewEventId();
}

SceneRect CMJGameScene::GetClockRect() { return Geometry().GetClockRect(); }

void CMJGameScene::StartClock() {
  if (SetClockAtChairToAct()) RunClock();
}

void CMJGameScene::RunClock() {
  m_turn.m_bClockShown = m_turn.m_bClockStarted = 1;
  m_turn.m_nPointFrom = m_turn.nPointTo;
  if (RW_GetPointTo() == kClockAtOwnSeat) RewireTileControls();
  host_.StartClockTimer();
}

CMJGameScene::ClockHandSteps* CMJGameScene::NewHandSteps() {
  for (ClockHandSteps& s : m_aHandSteps) s.live = 0;
  ClockHandSteps* steps = &m_aHandSteps[m_nNextHandSteps];
  m_nNextHandSteps = (m_nNextHandSteps + 1) % kHandStepLists;
  std::fill(std::begin(steps->positions), std::end(steps->positions), -1);
  steps->live = 1;
  return steps;
}

CMJGameScene::ClockHandSteps* CMJGameScene::LiveHandSteps(void* data) {
  for (ClockHandSteps& s : m_aHandSteps)
    if (&s == data) return s.live ? &s : nullptr;
  return nullptr;
}

void CMJGameScene::RW_MoveClockHand(int from, int to) {
  m_turn.nPointTo = to;
  if (!m_turn.m_bClockStarted) clockMoved_ = true;
  if (from == kClockAtOwnSeat || to == kClockAtOwnSeat) RewireTileControls();
  // The caller set the new turn's time: it shows now, not at the next tick or step (a turn
  // passed to the seat the hand points at already has no step at all).
  DrawClock();
  if (from == to) return;
  if (to % 2) Trace("RW_MoveClockHand()ERROR,nEnd%2==1");
  // The running move stops where it is drawn (its completion dropped: the list is the
  // scene's); steps already queued find their list dead.
  if (m_nClockEvent) GetKernel().CancelEventApplies(m_nClockEvent, kHandPriority, kCancelKeepData);
  ClockHandSteps* steps = NewHandSteps();
  int32_t* list = steps->positions;
  int count = 0;
  switch (std::abs(to - from)) {
    case 4:
      for (int k = 1; k <= 4; ++k) list[count++] = (from - k + 8) % 8;
      break;
    case 6:
      list[count++] = 7;
      list[count++] = to;
      break;
    case 2:
      list[count++] = to > from ? from + 1 : from - 1;
      list[count++] = to;
      break;
    default:
      break;
  }
  if (!count) {
    steps->live = 0;
    return;
  }
  ApplyRequest r;
  r.entityId = m_aClockEntity[kClockHand];
  r.params = engine::InitApplyParams(GetKernel().Clock(), kHandStepMs, CMD_CLOCK_HAND_DONE, steps, 0);
  r.params.value = count;
  r.step = engine::RepeatMessageStep;
  r.awaited = m_nClockEvent;
  r.priority = kHandPriority;
  if (!SubmitApply(r)) steps->live = 0;
}

void CMJGameScene::RW_Moveing(void* data) {
  if (!data) {
    Trace("一个错误的数据RW_Moveing");
    return;
  }
  ClockHandSteps* steps = LiveHandSteps(data);
  if (!steps) return;  // a step of a move that a newer one replaced
  int32_t* list = steps->positions;
  int32_t* next = std::find_if(list, list + kHandStepSlots, [](int32_t p) { return p >= 0 && p <= 8; });
  if (next == list + kHandStepSlots) return;
  m_turn.m_nPointFrom = *next % 8;
  *next = -1;
  if (std::none_of(list, list + kHandStepSlots, [](int32_t p) { return p >= 0 && p <= 8; })) steps->live = 0;
  DrawClock();
}

int CMJGameScene::OnClockCommand(uint32_t code, void* data) {
  if (code != CMD_CLOCK_HAND_DONE) return 0;
  RW_Moveing(data);
  return 1;
}

void CMJGameScene::DrawClock() {
  Entity* dial = FindEntity(m_aClockEntity[kClockDial]);
  if (!dial) return;
  if (!m_turn.m_bClockShown) {
    ShowEntity(dial, 0);
    return;
  }
  const SceneRect r = GetClockRect();
  // Two digits: a countdown outside 0-99 shows its nearest end.
  const int seconds = std::clamp(static_cast<int>(m_turn.m_nCountdown), 0, 99);
  const int hand = ((m_turn.m_nPointFrom % 8) + 8) % 8;
  ShowFrame(FindEntity(m_aClockEntity[kClockHand]), m_aImage[kImageClockHand], hand * kClockHandSize, kClockHandSize,
            kClockHandSize);
  ShowFrame(FindEntity(m_aClockEntity[kClockTens]), m_aImage[kImageClockDigits], seconds / 10 * kDigitWidth,
            kDigitWidth, kDigitHeight);
  ShowFrame(FindEntity(m_aClockEntity[kClockUnits]), m_aImage[kImageClockDigits], seconds % 10 * kDigitWidth,
            kDigitWidth, kDigitHeight);
  MoveEntityTo(dial, r.left + kClockSize / 2 + 1, r.top + kClockSize / 2 + 1);
  ShowEntity(dial, 1);
}

void CMJGameScene::HideClockDial() { ShowEntity(FindEntity(m_aClockEntity[kClockDial]), 0); }
