// The own player's moves: each sends its request, waits for the result on the main thread
// and, when the server accepts, brings the records, the entities, the clock and the claim
// buttons up to date at once. A claim the server holds (RC_CLAIM_PENDING) keeps its
// sub-state for the clock expiry; any other answer leaves the records and the claim state
// as they were.
#include "engine/entity.h"
#include "engine/kinds/frame_animation.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_faces.h"
#include "mahjong/scene/scene_game.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"
#include "mahjong/scene/scene_wall.h"

namespace {

constexpr int kDrawSound = 29104, kDrawSoundFlags = 17;
constexpr int kDiscardSound = 29103, kDiscardSoundFlags = 1;
constexpr int kClockNextSeat = 4;  // the clock at view position 2, the player after the own seat
constexpr int kMovingTileDepth = 1800;
constexpr int kReplacementWaitMs = 200;
constexpr int kDrawSpeed = 4, kDrawStepMs = 10;
constexpr int kImageJoker = 42;

bool IsTileCode(int code) { return code >= 0 && code <= kLastTileCode; }

// The wait cursor for the rest of a move.
class WaitCursor {
 public:
  explicit WaitCursor(MJSceneHost& host) : host_(host) { host_.SetWaitCursor(1); }
  ~WaitCursor() { host_.SetWaitCursor(0); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  MJSceneHost& host_;
};

}  // namespace

int CMJGameScene::ClaimSeconds() {
  CMJGameOptions* options = host_.GetOptions();
  return options ? options->GetClaimSeconds() : 0;
}

bool CMJGameScene::LayOwnMeld(SceneMeld kind, const ActionBody& body) {
  const CMJSceneGeometry g = Geometry();
  const CMJMeldLayout melds(g, OwnShape().slots, &host_);
  return LayMeldBody(&m_t, SeatMap(), melds, kind, body, RowSettings(),
                     [this](const std::string& line) { host_.Log(line); });
}

bool CMJGameScene::TakeWallTile(int position) {
  if (position < 0 || position >= WallSize(Geometry())) {
    host_.Log("wall position " + std::to_string(position) + " is outside the wall");
    return false;
  }
  m_t.m_aWall[position].bPresent = 0;
  BuildWallEntities();
  return true;
}

void CMJGameScene::ClearLastDiscard(int view) {
  if (view < 0 || view >= kSceneViews) return;
  m_t.m_aLastDiscard[view].bPresent = 0;
  ShowLastDiscard(view);
}

void CMJGameScene::OfferAfterNewTile(int claimFlags) {
  if (RestrictToFlowers(OwnRow(), OwnShape(), TileRules())) {
    HideActionButtons(0);  // the flowers are laid out first
    return;
  }
  UpdateKongOption();
  SetWinOption(claimFlags);
}

void CMJGameScene::TakeReplacement(const TileReply& reply) {
  if (!IsTileCode(reply.nTile)) {
    host_.Log("replacement tile " + std::to_string(reply.nTile) + " is no tile: nothing placed");
    BuildHandEntities(kOwnView);
    return;
  }
  TileRecord& drawn = OwnRow()[0];
  drawn.nFace = reply.nTile;
  drawn.nFaceMode = 1;
  drawn.bStanding = 1;
  drawn.bPresent = 1;
  TakeWallTile(reply.nWallPos);
  OfferAfterNewTile(reply.nClaimFlags);
  BuildHandEntities(kOwnView);
  // After the rebuild, so that the drawn place has its entity to show the joker on.
  if (IsJoker(reply.nTile)) MarkDrawnJoker();
}

engine::Entity* CMJGameScene::ShowMovingTile(int tile, int x, int y, int depth) {
  engine::Entity* e = FindEntity(m_nMovingTile);
  if (!e) return nullptr;
  const int w = m_metrics.m_nHandTileW, h = m_metrics.m_nHandTileH;
  if (engine::FrameAnimation* picture = engine::FrameAnimation::Of(e)) {
    if (IsJoker(tile))
      picture->SetImage(m_aImage[kImageJoker], 0, 0, w, h, engine::kNoColor);
    else
      picture->SetImage(m_aImage[kImageLarge], w * GetFaceIndex(tile), 0, w, h, engine::kNoColor);
  }
  e->SetSize(w, h);
  e->SetZ(depth);
  MoveEntityTo(e, x, y);
  ShowEntity(e, 1);
  e->Commit();
  return e;
}

bool CMJGameScene::OwnPlaceCentre(int index, int* x, int* y) {
  SceneRect panel;
  if (!Geometry().GetSeatPanelRect(kOwnView, &panel)) return false;
  const TileRecord& r = OwnRow()[index];
  *x = panel.left + r.nX + m_metrics.m_nHandTileW / 2;
  *y = panel.top + r.nY + m_metrics.m_nHandTileH / 2;
  return true;
}

int CMJGameScene::DoDraw() {
  TileReply reply{};
  if (!SendDraw(&reply) || reply.nTile == kNoTile) return 0;
  if (!IsTileCode(reply.nTile)) {
    host_.Log("drawn tile " + std::to_string(reply.nTile) + " is no tile: nothing placed");
    return 0;
  }
  m_turn.m_bClaimPending = 0;
  TileRecord& marker = m_t.m_aLastDiscard[0];
  const bool unclaimed = marker.bPresent != 0;
  ClearLastDiscard(0);
  PlaySoundRes(kDrawSound, kDrawSoundFlags);
  // Nobody claimed the previous player's discard: it joins his discard row.
  if (unclaimed && AddDiscard(&m_t, 0, marker.nFace)) ShowDiscards(0);
  TakeWallTile(reply.nWallPos);
  TileRecord& drawn = OwnRow()[0];
  int x, y;
  if (OwnPlaceCentre(0, &x, &y))
    if (engine::Entity* e = ShowMovingTile(reply.nTile, x - 10, y - 10, drawn.nZ))
      MoveEntityAtSpeed(e, 0, x, y, kDrawSpeed, kDrawStepMs, CMD_DRAW_DONE, nullptr, 0);
  drawn.nFace = reply.nTile;
  drawn.nFaceMode = 1;
  drawn.bPresent = 1;
  drawn.bStanding = 1;
  OfferAfterNewTile(reply.nClaimFlags);
  return 1;
}

int CMJGameScene::DoDiscard(int index) {
  const HandRowShape shape = OwnShape();
  if (index < 0 || index >= shape.slots || !OwnRow()[index].bPresent || !OwnRow()[index].bStanding) return 0;
  TileRecord& record = OwnRow()[index];
  const int tile = record.nFace;
  // Only an accepted discard is laid: the server's discard notice brings any other.
  if (SendDiscard(tile) != RC_OK) return 0;
  TileRecord& marker = m_t.m_aLastDiscard[kOwnView];
  marker.nFace = tile;
  marker.bPresent = 1;
  marker.nFaceMode = 1;
  if (engine::Entity* e = SlotEntity(record.nObject)) ShowEntity(e, 0);
  if (engine::Entity* moving = FindEntity(m_nMovingTile)) {
    ShowEntity(moving, 0);
    moving->Commit();
  }
  HideActionButtons(0);
  PlaySoundRes(kDiscardSound, kDiscardSoundFlags);
  int x, y;
  if (OwnPlaceCentre(index, &x, &y)) ShowMovingTile(tile, x, y, kMovingTileDepth);
  SetSubState(0);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = ClaimSeconds();
  RW_MoveClockHand(kClockAtOwnSeat, kClockNextSeat);
  RemoveHandTile(OwnRow(), shape, tile);
  InsertDrawnTile(OwnRow(), shape, TileRules());
  SendEngineMessage(CMD_DISCARD_DONE, nullptr, 0, 1);
  return 1;
}

int CMJGameScene::DoFlower(int index) {
  const HandRowShape shape = OwnShape();
  if (index < 0 || index >= shape.slots || !OwnRow()[index].bPresent) return 0;
  const int tile = OwnRow()[index].nFace;
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnFlower));
  TileReply reply{};
  // RC_NO_TILE (tile -1): the flower is laid without a replacement.
  if (!SendFlower(tile, &reply) && reply.nTile != kNoTile) return 0;
  ExpectOwnEcho(GM_FLOWER_DONE);
  HideActionButtons(0);
  SetSubState(0);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = TurnSeconds();
  RW_MoveClockHand(m_turn.nPointTo, kClockAtOwnSeat);
  PlaySoundRes(kDrawSound, kDrawSoundFlags);
  AddFlower(&m_t, kOwnView, tile, GetFlowerSlots());
  BuildFlowerEntities(kOwnView);
  ClearTileMarks(OwnRow(), shape);
  RemoveHandTile(OwnRow(), shape, tile);
  InsertDrawnTile(OwnRow(), shape, TileRules());
  BuildHandEntities(kOwnView);
  if (reply.nTile == kNoTile) {
    m_turn.m_nCountdown = ClaimSeconds();
    RW_MoveClockHand(kClockAtOwnSeat, kClockNextSeat);
    return 0;
  }
  host_.SleepMs(kReplacementWaitMs);
  TakeReplacement(reply);
  return 1;
}

void CMJGameScene::HoldClaim(int subState) {
  m_turn.m_bClaimPending = 1;
  m_turn.m_nSubState = subState;
}

void CMJGameScene::CompleteClaim() {
  m_turn.m_bClaimPending = 0;
  BeginTurnAfterClaim();
}

int CMJGameScene::DoPung() {
  ActionBody body{};
  const int code = SendPung(&body);
  if (code == RC_CLAIM_PENDING) HoldClaim(1);
  if (code != RC_OK) return 0;
  ExpectOwnEcho(GM_PUNG_DONE);
  CompleteClaim();
  RW_MoveClockHand(m_turn.nPointTo, kClockAtOwnSeat);
  LayOwnMeld(SceneMeld::kPung, body);
  BuildHandEntities(kOwnView);
  ClearLastDiscard(ChairToView(m_aClaim[kButtonPung].nChair));
  UpdateKongOption();
  return 1;
}

int CMJGameScene::DoChow() {
  int pair[kCodeListSize];
  if (!ChosenChowPair(pair)) return 0;
  ActionBody body{};
  const int code = SendChow(pair, &body);
  if (code == RC_CLAIM_PENDING) HoldClaim(3);
  if (code != RC_OK) return 0;
  ExpectOwnEcho(GM_CHOW_DONE);
  HideActionButtons(0);
  CompleteClaim();  // the clock points at the own seat already: the chow is on the previous discard
  ClearLastDiscard(0);
  ClearTileMarks(OwnRow(), OwnShape());  // before the meld, which may lock all but flowers
  LayOwnMeld(SceneMeld::kChow, body);
  BuildHandEntities(kOwnView);
  UpdateKongOption();
  return 1;
}

int CMJGameScene::DoExposedKong() {
  if (host_.IsLookOn()) return 0;
  WaitCursor wait(host_);
  ActionBody body{};
  TileReply reply{};
  const int code = SendExposedKong(&body, &reply);
  if (code == RC_CLAIM_PENDING) {
    HoldClaim(2);
    BuildHandEntities(kOwnView);
  }
  if (code != RC_OK) return 0;
  ExpectOwnEcho(GM_EXPOSED_KONG_DONE);
  CompleteClaim();
  RewireTileControls();
  RW_MoveClockHand(m_turn.nPointTo, kClockAtOwnSeat);
  LayOwnMeld(SceneMeld::kExposedKong, body);
  OwnRow()[0].bPresent = 0;
  BuildHandEntities(kOwnView);
  ClearLastDiscard(ChairToView(m_aClaim[kButtonKong].nChair));
  TakeReplacement(reply);
  return 1;
}

int CMJGameScene::DoConcealedKong(int tile) {
  WaitCursor wait(host_);
  ActionBody body{};
  TileReply reply{};
  if (!SendConcealedKong(tile, &body, &reply)) {
    OnKongButton();  // cancels the kong choice
    return 0;
  }
  ExpectOwnEcho(GM_CONCEALED_KONG_DONE);
  SetSubState(0);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown += 3;
  return LayOwnKong(SceneMeld::kConcealedKong, body, reply);
}

int CMJGameScene::DoAddedKong(int tile) {
  WaitCursor wait(host_);
  ClaimOption& kong = m_aClaim[kButtonKong];
  const ClaimOption before = kong;
  kong.nTile = tile;
  kong.nChair = host_.GetChair();
  int copies[3];
  GetOtherCopies(tile, copies);
  uint8_t claimReply[kClaimKongReplySize] = {};
  // A held kong sent again at the clock expiry was claimed already.
  const bool claimed = m_turn.m_bClaimPending || SendClaimAddedKong(copies, claimReply);
  ActionBody body{};
  TileReply reply{};
  const int code = claimed ? SendAddedKong(copies, &body, &reply) : 0;
  if (code == RC_CLAIM_PENDING) {  // another player may rob the kong
    m_turn.m_nCountdown = ClaimSeconds();
    HoldClaim(2);
    BuildHandEntities(kOwnView);
    return 0;
  }
  if (code != RC_OK) {
    kong = before;
    return 0;
  }
  ExpectOwnEcho(GM_ADDED_KONG_DONE);
  CompleteClaim();
  return LayOwnKong(SceneMeld::kAddedKong, body, reply);
}

int CMJGameScene::LayOwnKong(SceneMeld kind, const ActionBody& body, const TileReply& reply) {
  LayOwnMeld(kind, body);
  ClearTileMarks(OwnRow(), OwnShape());
  OwnRow()[0].bPresent = 0;  // the replacement's place
  BuildHandEntities(kOwnView);
  ShowActionButton(kButtonKong, 0);
  host_.SleepMs(kReplacementWaitMs);
  TakeReplacement(reply);
  return 1;
}
