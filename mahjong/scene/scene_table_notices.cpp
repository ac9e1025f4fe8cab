// The server's notifications of a hand as both tables take them (a seat's discard, draw,
// flower, melds and kong claims, the own hand's tiles, the result): the records changed step
// by step, the table's drawing hooks called where a row, the clock or the claim buttons show
// the change. An own move the scene made itself comes back as the same notification and is
// skipped.
#include <algorithm>
#include <cstddef>

#include "base/wire_words.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

// Sound resource ids and their flags, passed to PlaySoundRes as they stand.
constexpr int kDiscardSound = 29103, kTakeDiscardSound = 29104, kTakeDiscardFlags = 17;
constexpr int kHandSound = 29102, kWatchRefusedFlags = 5;
constexpr int kConcealedKongSeconds = 3, kAddedKongSeconds = 3;
constexpr int32_t kFlagWin = 0x8;  // a chair's claim flag: it may win (here: rob the kong)

}  // namespace

int CMJSceneBase::TurnMovesTo(int view) {
  // The clock position is twice the view: view 1 gives position 2.
  RW_MoveClockHand(RW_GetPointTo(), 2 * view);
  CloseClaimButtons();
  RepaintTable();
  return 1;
}

void CMJSceneBase::CloseClaimButtons() {
  // A watching scene has no buttons to close. In sub-state 0 only the buttons hide; otherwise the
  // tile marks clear as well and the own row is redrawn.
  if (host_.IsLookOn()) return;
  HideActionButtons(0);
  if (m_turn.m_nSubState == 0) return;
  SetSubState(0);
  ClearTileMarks(OwnRow(), OwnShape());
  DrawHandRow(kOwnView);
}

void CMJSceneBase::TakeUnclaimedDiscard(int view) {
  TileRecord& last = m_t.m_aLastDiscard[view];
  if (!last.bPresent) return;
  // Nobody claimed it: it joins its player's discards.
  ClearLastDiscard(view);
  PlaySoundRes(kTakeDiscardSound, kTakeDiscardFlags);
  AddDiscard(&m_t, view, last.nFace);
  DrawDiscardRow(view);
}

int CMJSceneBase::OnTileDiscarded(const uint8_t* payload) {
  // Timers stop before the notice is read, even if it then proves unreadable.
  KillTurnTimers();
  SceneNotice n;
  if (!ReadDiscardNotice(payload, &n)) return 0;
  const int c = n.chair, t = n.tile, v = n.view;
  const bool playing = !host_.IsLookOn();
  TileRecord* row = m_t.m_aHand[v];
  // The own discard is on the table already.
  if (playing && v == kOwnView && !row[0].bPresent) return 1;
  PlaySoundRes(kDiscardSound, 0);
  PlayTileVoice(v, t);
  const HandRowShape shape = OwnShape();
  // Only a visible hand knows which face to remove. A hidden hand just loses its drawn place
  // below.
  if (IsHandVisible(row)) {
    RemoveHandTile(row, shape, t);
    InsertDrawnTile(row, shape, TileRules());
  }
  row[0].bPresent = 0;
  DrawHandRow(v);
  TileRecord& last = m_t.m_aLastDiscard[v];
  last.nFace = t;
  DrawTileFace(last);
  last.bPresent = 1;
  DrawLastDiscard(v);
  SetSubState(0);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = ClaimSeconds();
  m_turn.m_bClaimWindow = 1;
  // Example: a discard by view 1 moves the hand from 2 to twice the next view, starting the claim
  // window.
  RW_MoveClockHand(2 * v, 2 * SeatMap().GetNextView(v));
  // Claims are offered only to a playing seat, and never for its own discard.
  if (playing && v != kOwnView) OfferDiscardClaims(payload, c, t, v);
  RepaintTable();
  return 1;
}

int CMJSceneBase::OnTileDrawn(const uint8_t* payload) {
  KillTurnTimers();
  SceneNotice n;
  if (!ReadDrawNotice(payload, &n)) return 0;
  const int t = n.tile, w = n.wall, v = n.view;
  TileRecord* row = m_t.m_aHand[v];
  // The own draw is in the hand already.
  if (!host_.IsLookOn() && v == kOwnView && row[0].bPresent) return 1;
  // A draw by view v means the previous view's discard went unclaimed. It moves into that player's
  // discard row before the draw shows.
  TakeUnclaimedDiscard(SeatMap().GetPreviousView(v));
  row[0].bPresent = 1;
  row[0].bStanding = 1;
  if (IsHandVisible(row)) {
    DrawTileFace(row[0]);
    row[0].nFace = t;
  }
  DrawHandRow(v);
  m_turn.m_bDrawPhase = 1;
  m_turn.m_nCountdown = TurnSeconds();
  m_t.m_aWall[w].bPresent = 0;
  DrawWall();
  return TurnMovesTo(v);
}

int CMJSceneBase::OnFlowerDone(const uint8_t* payload) {
  SceneNotice n;
  if (!ReadFlowerNotice(payload, &n)) return 0;
  const int f = n.tile, r = n.replacement, w = n.wall, v = n.view;
  const bool replaced = r != kNoTile;
  // The own flower was laid by the own move.
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(GM_FLOWER_DONE)) return 1;
  KillTurnTimers();
  PlayVoice(v, GetActionVoice(kVoiceFlower));
  TileRecord* row = m_t.m_aHand[v];
  if (IsHandVisible(row)) {
    RemoveHandTile(row, OwnShape(), f);
    InsertDrawnTile(row, OwnShape(), TileRules());
    // The replacement stands in the drawn place only when the wall gave one.
    if (replaced) {
      row[0].nFace = r;
      row[0].bStanding = 1;
      row[0].bPresent = 1;
    }
    DrawHandRow(v);
  }
  AddFlower(&m_t, v, f, GetFlowerSlots());
  DrawFlowerRow(v);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = TurnSeconds();
  RW_MoveClockHand(RW_GetPointTo(), 2 * v);
  if (!replaced) {
    // The wall is empty: the next player's turn to claim.
    m_turn.m_nCountdown = ClaimSeconds();
    RW_MoveClockHand(2 * v, 2 * SeatMap().GetNextView(v));
    return 1;
  }
  m_t.m_aWall[w].bPresent = 0;
  DrawWall();
  CloseClaimButtons();
  RepaintTable();
  return 1;
}

int CMJSceneBase::OnPungDone(const uint8_t* payload) { return OnClaimedMeldDone(GM_PUNG_DONE, payload); }

int CMJSceneBase::OnChowDone(const uint8_t* payload) { return OnClaimedMeldDone(GM_CHOW_DONE, payload); }

// Serves both pung and chow; the code picks the meld kind, and an own move's echo is consumed
// here.
int CMJSceneBase::OnClaimedMeldDone(int code, const uint8_t* payload) {
  ActionBody body;
  SceneNotice n;
  if (!ReadClaimedMeldNotice(code, payload, &body, &n)) return 0;
  const int v = n.view, source = n.source;
  // The own pung or chow was laid by the own move.
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(code)) return 1;
  KillTurnTimers();
  LayMeldOn(TableGeometry(), code == GM_PUNG_DONE ? SceneMeld::kPung : SceneMeld::kChow, body);
  DrawHandRow(v);
  // The claimed discard leaves the centre spot of the source the notice names.
  ClearLastDiscard(source);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = TurnSeconds();
  return TurnMovesTo(v);
}

int CMJSceneBase::OnKongDone(int code, const uint8_t* payload) {
  ActionBody body;
  SceneNotice n;
  if (!ReadKongNotice(code, payload, &body, &n)) return 0;
  const int v = n.view, source = n.source, w = n.wall;
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(code)) return 1;
  // An exposed kong also takes the discard off its source's spot and ends the draw phase. The
  // added and concealed kinds touch no discard, and only the concealed one plays a voice.
  if (code == GM_EXPOSED_KONG_DONE) {
    LayMeldOn(TableGeometry(), SceneMeld::kExposedKong, body);
    DrawHandRow(v);
    ClearLastDiscard(source);
    m_turn.m_bDrawPhase = 0;
  } else if (code == GM_ADDED_KONG_DONE) {
    LayMeldOn(TableGeometry(), SceneMeld::kAddedKong, body);
    DrawHandRow(v);
  } else {
    PlayVoice(v, GetActionVoice(kVoiceConcealedKong));
    LayMeldOn(TableGeometry(), SceneMeld::kConcealedKong, body);
    DrawHandRow(v);
  }
  SetKongClock(code);
  m_t.m_aWall[w].bPresent = 0;
  DrawWall();
  return TurnMovesTo(v);
}

// An exposed kong restarts the turn countdown; an added or concealed one adds 3 seconds to what
// remains.
void CMJSceneBase::SetKongClock(int code) {
  KillTurnTimers();
  if (code == GM_EXPOSED_KONG_DONE)
    m_turn.m_nCountdown = TurnSeconds();
  else
    m_turn.m_nCountdown += code == GM_ADDED_KONG_DONE ? kAddedKongSeconds : kConcealedKongSeconds;
}

int CMJSceneBase::OnKongClaimed(const uint8_t* payload) {
  // Fields are read as words at their offsets in the notice.
  const int chair = WordAt(payload, offsetof(KongClaimedNotice, nChair));
  const int source = WordAt(payload, offsetof(KongClaimedNotice, nSource));
  const int kind = WordAt(payload, offsetof(KongClaimedNotice, nKind));
  const int v = PayloadView(chair, "kong claim");
  // Both the claiming chair and the source must map to a view, or the notice fails.
  if (v < 0 || PayloadView(source, "kong claim source") < 0) return 0;
  PlayVoice(v, GetActionVoice(kind == KONG_ON_DISCARD ? kVoiceKong : kVoiceAddedKong));
  SetKongClaimClock(kind);
  const int own = host_.GetChair();
  // The voice and clock apply to every seat. The rob offer goes only to a playing own chair below
  // both the player count and the view count.
  if (host_.IsLookOn() || own < 0 || own >= std::min(m_nPlayers, kSceneViews)) return 1;
  // Claim flags are one 4-byte word per chair: chair 2 reads at anClaimFlags + 8.
  if (!(WordAt(payload, offsetof(KongClaimedNotice, anClaimFlags) + 4 * own) & kFlagWin)) return 1;
  // The own seat may rob the kong.
  ClaimOption& win = m_aClaim[kButtonWin];
  // SendDiscardWin later turns this nonzero kind into WIN_ROBBING_KONG.
  win.nRobKind = kind;
  win.nTile = WordAt(payload, offsetof(KongClaimedNotice, nTile));
  win.nChair = source;
  win.bEnabled = 1;
  ShowRobOffer();
  return 1;
}

int CMJSceneBase::OnHandTiles(const uint8_t* payload) {
  int list[kCodeListSize];
  const int read = ReadOwnHandTiles(payload, list);
  // A negative read fails (0); zero tiles counts as handled (1) with nothing loaded.
  if (read <= 0) return read == 0;
  LoadHandRow(OwnRow(), OwnShape(), list);
  SortNewHand();
  DrawHandRow(kOwnView);
  RepaintTable();
  PlaySoundRes(kHandSound, 0);
  return 1;
}

void CMJSceneBase::ShowWatchRefused() {
  DrawHandRow(kOwnView);
  RepaintTable();
  PlaySoundRes(kHandSound, kWatchRefusedFlags);
}

const HandResultCommon* CMJSceneBase::StoredHandResult() {
  CMJGameOptions* options = host_.GetOptions();
  // A missing options object and a missing stored result both log and give null.
  const HandResultCommon* result = options ? options->GetHandResult() : nullptr;
  if (!result) host_.Log("game result: no result stored");
  return result;
}

int CMJSceneBase::OnGameResult(const uint8_t*) {
  const HandResultCommon* result = StoredHandResult();
  if (!result) return 0;
  ShowResultStart(*result);
  HideActionButtons(0);
  ClearTileMarks(OwnRow(), OwnShape());
  const CMJSceneGeometry g = TableGeometry();
  // Iterates over chairs; LayResultHand maps each chair to the view it laid.
  for (int i = 0; i < std::min(m_nPlayers, kSceneViews); ++i) {
    const int v = LayResultHand(i, *result, g);
    if (v < 0) continue;  // a chair without a seat
    if (result->table.anWinner[i]) ShowWinner(v);
    DrawHandRow(v);
  }
  ShowResultEnd();
  return 1;
}
