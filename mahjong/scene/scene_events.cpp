// The server's notifications at the table: each one changes the tile records, rebuilds the
// rows it touched, plays its voice and sound, moves the turn clock and offers the claims.
// The dispatcher checked every payload's size and ranges; the chairs and wall positions are
// checked again here against this table, and a notification that does not fit it is logged
// and changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/wire_words.h"
#include "framework/chat/chat_markup.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_restore.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr int kDiscardSound = 29103, kTakeDiscardSound = 29104, kHandSound = 29102, kDrawnGameSound = 29106;
// Claim flag bits of a chair for a discard.
constexpr int32_t kFlagWin = 0x8;
// Claim options and their buttons.
constexpr int kOptionPung = 1, kOptionKong = 2, kOptionChow = 3, kOptionWin = 4, kOptionPass = 5;
constexpr int kPresenceColour = 255, kPresenceNameColour = 0x4B967D;
}  // namespace

void CMJGameScene::HideLastDiscard(int view) {
  if (!IsSceneView(view)) return;
  m_t.m_aLastDiscard[view].bPresent = 0;
  ReleaseStaleBindings();
}

bool CMJGameScene::LayMeld(SceneMeld kind, const ActionBody& body) {
  const CMJSceneGeometry g = Geometry();  // the layout keeps a reference
  return LayMeldOn(g, kind, body);
}

int CMJGameScene::OnTileDiscarded(const uint8_t* payload) {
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
  const SceneRowSettings rows = RowSettings();
  if (IsHandVisible(row)) {
    RemoveHandTile(row, rows.shape, t);
    InsertDrawnTile(row, rows.shape, rows.rules);
  }
  row[0].bPresent = 0;
  BuildHandEntities(v);
  TileRecord& last = m_t.m_aLastDiscard[v];
  last.nFace = t;
  last.nFaceMode = 1;
  last.bPresent = 1;
  ShowLastDiscard(v);

  SetSubState(0);
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = options ? options->GetClaimSeconds() : 0;
  m_turn.m_bClaimWindow = 1;
  const int next = SeatMap().GetNextView(v);
  RW_MoveClockHand(2 * v, 2 * next);
  if (!playing || v == kOwnView) return 1;

  OfferDiscardClaims(payload, c, t, v);
  return 1;
}

int CMJGameScene::OnTileDrawn(const uint8_t* payload) {
  KillTurnTimers();
  SceneNotice n;
  if (!ReadDrawNotice(payload, &n)) return 0;
  const int t = n.tile, w = n.wall, v = n.view;
  TileRecord* row = m_t.m_aHand[v];
  // The own draw is in the hand already.
  if (!host_.IsLookOn() && v == kOwnView && row[0].bPresent) return 1;
  const int p = SeatMap().GetPreviousView(v);
  TileRecord& last = m_t.m_aLastDiscard[p];
  if (last.bPresent) {
    // Nobody claimed it: it joins its player's discards.
    HideLastDiscard(p);
    PlaySoundRes(kTakeDiscardSound, 17);
    AddDiscard(&m_t, p, last.nFace);
    ShowDiscards(p);
  }
  row[0].bPresent = 1;
  row[0].bStanding = 1;
  if (IsHandVisible(row)) {
    row[0].nFaceMode = 1;
    row[0].nFace = t;
  }
  BuildHandEntities(v);
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 1;
  m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
  MoveClockTo(v);
  m_t.m_aWall[w].bPresent = 0;
  BuildWallEntities();
  CloseClaimButtons();
  return 1;
}

int CMJGameScene::OnFlowerDone(const uint8_t* payload) {
  SceneNotice n;
  if (!ReadFlowerNotice(payload, &n)) return 0;
  const int f = n.tile, r = n.replacement, w = n.wall, v = n.view;
  const bool replaced = r != kNoTile;
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(GM_FLOWER_DONE)) return 1;
  KillTurnTimers();
  PlayVoice(v, GetActionVoice(kVoiceFlower));
  TileRecord* row = m_t.m_aHand[v];
  if (IsHandVisible(row)) {
    const SceneRowSettings rows = RowSettings();
    RemoveHandTile(row, rows.shape, f);
    InsertDrawnTile(row, rows.shape, rows.rules);
    if (replaced) {
      row[0].nFace = r;
      row[0].bStanding = 1;
      row[0].bPresent = 1;
    }
    BuildHandEntities(v);
  }
  AddFlower(&m_t, v, f, GetFlowerSlots());
  BuildFlowerEntities(v);
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
  MoveClockTo(v);
  if (!replaced) {
    // The wall is empty: the next player's turn to claim.
    m_turn.m_nCountdown = options ? options->GetClaimSeconds() : 0;
    RW_MoveClockHand(2 * v, 2 * SeatMap().GetNextView(v));
    return 1;
  }
  m_t.m_aWall[w].bPresent = 0;
  BuildWallEntities();
  CloseClaimButtons();
  return 1;
}

int CMJGameScene::OnPungDone(const uint8_t* payload) { return OnClaimedMeldDone(GM_PUNG_DONE, payload); }

int CMJGameScene::OnChowDone(const uint8_t* payload) { return OnClaimedMeldDone(GM_CHOW_DONE, payload); }

int CMJGameScene::OnClaimedMeldDone(int code, const uint8_t* payload) {
  ActionBody body;
  SceneNotice n;
  if (!ReadClaimedMeldNotice(code, payload, &body, &n)) return 0;
  const int v = n.view, source = n.source;
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(code)) return 1;
  KillTurnTimers();
  LayMeld(code == GM_PUNG_DONE ? SceneMeld::kPung : SceneMeld::kChow, body);
  BuildHandEntities(v);
  HideLastDiscard(source);
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
  MoveClockTo(v);
  CloseClaimButtons();
  return 1;
}

int CMJGameScene::OnKongDone(int code, const uint8_t* payload) {
  ActionBody body;
  SceneNotice n;
  if (!ReadKongNotice(code, payload, &body, &n)) return 0;
  const int v = n.view, source = n.source, w = n.wall;
  if (!host_.IsLookOn() && v == kOwnView && ConsumeOwnEcho(code)) return 1;
  CMJGameOptions* options = host_.GetOptions();
  const int turn = options ? options->GetTurnSeconds() : 0;
  if (code == GM_EXPOSED_KONG_DONE) {
    LayMeld(SceneMeld::kExposedKong, body);
    BuildHandEntities(v);
    HideLastDiscard(source);
    m_turn.m_bDrawPhase = 0;
    m_turn.m_nCountdown = turn;
  } else if (code == GM_ADDED_KONG_DONE) {
    LayMeld(SceneMeld::kAddedKong, body);
    BuildHandEntities(v);
    m_turn.m_nCountdown = turn;
  } else {
    PlayVoice(v, GetActionVoice(kVoiceConcealedKong));
    LayMeld(SceneMeld::kConcealedKong, body);
    BuildHandEntities(v);
    m_turn.m_nCountdown += 3;
  }
  MoveClockTo(v);
  m_t.m_aWall[w].bPresent = 0;
  BuildWallEntities();
  CloseClaimButtons();
  return 1;
}

int CMJGameScene::OnKongClaimed(const uint8_t* payload) {
  const int chair = WordAt(payload, offsetof(KongClaimedNotice, nChair));
  const int source = WordAt(payload, offsetof(KongClaimedNotice, nSource));
  const int tile = WordAt(payload, offsetof(KongClaimedNotice, nTile));
  const int kind = WordAt(payload, offsetof(KongClaimedNotice, nKind));
  const int v = PayloadView(chair, "kong claim");
  if (v < 0 || PayloadView(source, "kong claim source") < 0) return 0;
  PlayVoice(v, GetActionVoice(kind == KONG_ON_DISCARD ? kVoiceKong : kVoiceAddedKong));
  CMJGameOptions* options = host_.GetOptions();
  if (kind == KONG_OF_OWN_TILES) SetCountdown(options ? options->GetClaimSeconds() : 0);
  const int own = host_.GetChair();
  if (host_.IsLookOn() || own < 0 || own >= std::min(m_nPlayers, kSceneViews)) return 1;
  if (!(WordAt(payload, offsetof(KongClaimedNotice, anClaimFlags) + 4 * own) & kFlagWin)) return 1;
  // The own seat may rob the kong.
  ClaimOption& win = m_aClaim[kOptionWin];
  win.nRobKind = kind;
  win.nTile = tile;
  win.nChair = source;
  win.bEnabled = 1;
  ShowActionButton(kOptionWin, 1);
  ShowActionButton(kOptionPass, 1);
  return 1;
}

int CMJGameScene::OnClaimsCleared(const uint8_t*) {
  SetCountdown(0);
  SetTurnTimers();
  return 1;
}

int CMJGameScene::OnHandTiles(const uint8_t* payload) {
  int list[kCodeListSize];
  const int read = ReadOwnHandTiles(payload, list);
  if (read <= 0) return read == 0;
  LoadHandRow(m_t.m_aHand[kOwnView], RowSettings().shape, list);
  SortHand();
  BuildHandEntities(kOwnView);
  PlaySoundRes(kHandSound, 0);
  return 1;
}

void CMJGameScene::ShowWatchRefused() {
  BuildHandEntities(kOwnView);
  PlaySoundRes(kHandSound, 5);
}

int CMJGameScene::OnPlayerPresence(const uint8_t* payload) {
  const int chair = WordAt(payload, 12);
  const int kind = WordAt(payload, offsetof(IdentityRequestBody, nKind));
  if (PayloadView(chair, "presence") < 0) return 0;
  const char* format = kind == PRESENCE_BACK   ? "<c=%d>[系统]<c=%d>%s重新回到了游戏!\r\n"
                       : kind == PRESENCE_LEFT ? "<c=%d>[系统]<c=%d>%s离开了游戏!\r\n"
                                               : nullptr;
  if (!format) return 1;
  // The name comes from outside: it must not restyle the line.
  const std::string name = NeutraliseMarkupText(host_.GetSeatUserName(chair));
  host_.AppendChat(FormatText(format, kPresenceColour, kPresenceNameColour, name.c_str()));
  return 1;
}

int CMJGameScene::OnGameStartNotify(const uint8_t*) {
  ShowStartButton(0);
  m_journal.Reset();
  ResetTable();
  LoadDealtRows();
  LayDealtRecords();
  dealtRecordsLaid_ = true;
  clockMoved_ = false;
  if (engine::Entity* plane = FindEntity(m_nScorePlane)) ShowEntity(plane, 0);
  DrawClock();  // the reset stopped the clock: the dial hides
  RefreshScene(1);
  SetInGame();
  ThrowDice();
  return 1;
}

int CMJGameScene::OnGameResult(const uint8_t*) {
  CMJGameOptions* options = host_.GetOptions();
  const HandResultCommon* result = options ? options->GetHandResult() : nullptr;
  if (!result) {
    host_.Log("game result: no result stored");
    return 0;
  }
  if (result->table.nWinners == 0) PlaySoundRes(kDrawnGameSound, 0);
  HideActionButtons(0);
  ClearTileMarks(m_t.m_aHand[kOwnView], RowSettings().shape);
  const CMJSceneGeometry g = Geometry();
  for (int i = 0; i < std::min(m_nPlayers, kSceneViews); ++i) {
    const int v = LayResultHand(i, *result, g);
    if (v < 0) continue;
    if (result->table.anWinner[i]) ShowWinEffect(v);
    BuildHandEntities(v);
  }
  ClearInGame();
  return 1;
}

void CMJGameScene::CloseClaimButtons() {
  if (host_.IsLookOn()) return;
  for (int button : {kOptionPung, kOptionKong, kOptionChow, kOptionPass, kOptionWin}) ShowActionButton(button, 0);
  if (m_turn.m_nSubState == 0) return;
  SetSubState(0);
  ClearTileMarks(m_t.m_aHand[kOwnView], RowSettings().shape);
  BuildHandEntities(kOwnView);
}

void CMJGameScene::OnDealDone() {
  SortHand();
  RefreshTurn();
  // Seats that moved while the deal was shown moved the hidden clock on: it starts there,
  // not at the banker the start named.
  if (clockMoved_) {
    RunClock();
    // A claim window or turn that ended while the deal was shown found no clock to act by
    // (the own draw after the window): it acts now instead of waiting for the server.
    if (m_turn.m_nCountdown == 0) SetTurnTimers();
  } else {
    StartClock();
  }
  clockMoved_ = false;
  DrawScorePanel();
  if (host_.IsNoServerMode()) {
    // A demonstration table: ten random discards at every seat.
    for (int v = 0; v < kSceneViews; ++v)
      for (int i = 0; i < 10; ++i) AddDiscard(&m_t, v, std::rand() % 136);
  }
  RefreshScene(100);
}
