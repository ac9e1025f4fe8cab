/*
 * Builds the generic scene: it clears its state, has the host make four fonts, and frees them
 * through the host on destruction. It also holds the helpers the GDI table and the notification
 * handlers share. RowSettings and LayoutInput collect the counts, host answers and options that
 * the row and layout code take. SetClockAtChairToAct only sets the clock words; StartClock then
 * starts the timer. ResetAndRestoreRows and LoadDealtRows rebuild the tile records from the
 * options' table state, and each logs and stops when that state is absent.
 */
#include "mahjong/scene/scene_base.h"

#include <cstring>
#include <vector>

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_rows.h"

// Example: {5, 1, 7, 2} with threshold 3 leaves kept as {3, 3, 3, 3}; 5 and 7 go to places 0 and
// 1, giving {5, 7, 3, 3} and a result of 2.
int CompactValues(int32_t* values, int count, int threshold) {
  std::vector<int32_t> kept(static_cast<size_t>(count), threshold);
  int front = 0;
  for (int i = 0; i < count; ++i)
    if (values[i] > threshold) kept[front++] = values[i];
  std::memcpy(values, kept.data(), kept.size() * sizeof(int32_t));
  return front;
}

CMJSceneBase::CMJSceneBase(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                           std::unique_ptr<engine::FrameBuffers> buffers, engine::EngineClock& clock,
                           engine::GameLog& log)
    : CZovuVozi(std::move(canvas), std::move(buffers), clock, log), host_(host) {
  ClearSceneState();
  CreateSceneFonts();
}

CMJSceneBase::~CMJSceneBase() {
  // The fonts came from the host, so the host deletes them; each slot is nulled afterwards.
  for (void*& font : m_aFont) {
    if (font) host_.DeleteSceneFont(font);
    font = nullptr;
  }
}

void CMJSceneBase::CreateSceneFonts() {
  // Escapements in tenths of a degree; the 270-degree text keeps its angle when clipped.
  m_aFont[kFontScorePanel] = host_.CreateSceneFont(0, 0);
  m_aFont[kFontUpright] = host_.CreateSceneFont(0, 0);
  m_aFont[kFontDown] = host_.CreateSceneFont(2700, 1);
  m_aFont[kFontUp] = host_.CreateSceneFont(900, 0);
}

void CMJSceneBase::ClearSceneState() {
  m_t.Clear();
  std::memset(&m_drag, 0, sizeof m_drag);
  std::memset(&m_turn, 0, sizeof m_turn);
  std::memset(m_aClaim, 0, sizeof m_aClaim);
}

int CMJSceneBase::RW_GetPointTo() {
  // An odd value is only traced and is still returned unchanged.
  if (m_turn.nPointTo % 2 != 0) Trace("Error:RW_GetPointTo():nPointTo%2==1");
  return m_turn.nPointTo;
}

int CMJSceneBase::HasDrawnTile(int view) {
  // Standing record 0 is the view's drawn place; a missing record counts as no drawn tile.
  const TileRecord* drawn = m_t.GetTileRecord(kKindStanding, view, 0);
  return drawn ? drawn->bPresent : 0;
}

int CMJSceneBase::TimedOutPlace() {
  const TileRecord* own = OwnRow();
  const int last = FindLastStandingTile(own, OwnShape());
  // The scan starts at place 0, the drawn place, so a drawn tile is chosen before any standing
  // tile after it.
  for (int i = 0; i <= last; ++i)
    if (own[i].bPresent && own[i].bStanding && IsTileCode(own[i].nFace)) return i;
  return -1;
}

void CMJSceneBase::SetDiscardsPresent(int present) { ::SetDiscardsPresent(&m_t, present); }

void CMJSceneBase::SetLastDiscardsPresent(int present) { ::SetLastDiscardsPresent(&m_t, present); }

void CMJSceneBase::KillTurnTimers() {
  if (m_nTurnTimer) host_.KillViewTimer(static_cast<uint32_t>(m_nTurnTimer));
  if (m_nClaimTimer) host_.KillViewTimer(static_cast<uint32_t>(m_nClaimTimer));
  // The ids are zeroed, so a second call kills nothing.
  m_nTurnTimer = m_nClaimTimer = 0;
}

SceneRowSettings CMJSceneBase::RowSettings() {
  SceneRowSettings in;
  in.players = m_nPlayers;
  in.lookOn = host_.IsLookOn() != 0;
  in.shape = OwnShape();
  in.flowerSlots = GetFlowerSlots();
  in.rules = TileRules();
  return in;
}

SceneLayoutInput CMJSceneBase::LayoutInput() {
  SceneLayoutInput in;
  in.smallScreen = host_.IsSmallScreen() != 0;
  in.handSize = GetHandSize();
  in.flowerSlots = GetFlowerSlots();
  in.tileCodeCount = GetTileCodeCount();
  in.layoutWord = m_nLayoutWord2;
  in.ownChair = host_.GetChair();
  CMJGameOptions* options = host_.GetOptions();
  // Without options the plate height falls back to 24.
  in.plateHeight = options ? options->GetPlateHeight() : 24;
  return in;
}

bool CMJSceneBase::SetClockAtChairToAct() {
  CMJGameOptions* options = host_.GetOptions();
  // A missing options object gives view -1, so the options are known to exist past the check
  // below.
  const int v = options ? ChairToView(options->GetCurrentChair()) : -1;
  if (v < 0 || v >= kSceneViews) {
    host_.Log("clock not started: no seat to act");
    return false;
  }
  m_turn.m_bClockShown = m_turn.m_bDrawPhase = m_turn.m_bClockStarted = 1;
  // The hand position is twice the view: the own view 3 gives 6, which is kClockAtOwnSeat.
  m_turn.nPointTo = 2 * v;
  m_turn.m_nCountdown = options->IsDiscardPending() ? options->GetTurnSeconds() : options->GetClaimSeconds();
  return true;
}

const TableState* CMJSceneBase::ResetAndRestoreRows(const CMJSceneGeometry& g) {
  // Resetting first clears the rows and the clock words, so the restore below starts from empty
  // records.
  ResetTable();
  KillTurnTimers();
  CMJGameOptions* options = host_.GetOptions();
  const TableState* state = options ? options->GetTableState() : nullptr;
  if (!state) {
    host_.Log("no table state to restore");
    return nullptr;
  }
  const CMJMeldLayout melds(g, OwnShape().slots, &host_);
  RestoreSceneRows(&m_t, SeatMap(), g, melds, *state, RowSettings(),
                   [this](const std::string& line) { host_.Log(line); });
  return state;
}

void CMJSceneBase::ReportOwnStart() {
  // The payload a GM_START notification for the own chair carries.
  uint8_t record[32] = {};
  // The rest of the 32-byte record stays zero; the identity fills it from the front.
  IdentityBlock own{};
  host_.WriteOwnIdentity(&own);
  std::memcpy(record, &own, sizeof own);
  host_.OnPlayerStarted(record, sizeof record);
}

bool CMJSceneBase::LoadDealtRows() {
  CMJGameOptions* options = host_.GetOptions();
  const TableState* state = options ? options->GetTableState() : nullptr;
  if (!state) {
    host_.Log("game start: no table state");
    return false;
  }
  const auto log = [this](const std::string& line) { host_.Log(line); };
  LoadFlowerRows(&m_t, SeatMap(), *state, m_nPlayers, log);
  HandValuesInput hand;
  const int own = host_.GetChair();
  hand.currentView = ChairToView(state->head.nCurrentChair);
  hand.discardPending = options->IsDiscardPending() != 0;
  hand.lookOn = host_.IsLookOn() != 0;
  // A chair outside the state's range gets no own tiles.
  hand.ownCount = own >= 0 && own < kStateChairs ? state->anHandCount[own] : 0;
  hand.ownTiles32 = state->anOwnHand;
  FillHandValues(&m_t, RowSettings().shape, hand);
  return true;
}
