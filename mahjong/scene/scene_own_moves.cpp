// The engine scene's own draw, flower and added kong, and its drawing hooks and rules for the
// moves both tables share (scene_table_moves.cpp): each move sends its request, waits for the
// result on the main thread and, when the server accepts, brings the records, the entities,
// the clock and the claim buttons up to date at once. A claim the server holds
// (RC_CLAIM_PENDING) keeps its sub-state for the clock expiry; any other answer leaves the
// records and the claim state as they were.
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

CMJSceneGeometry CMJGameScene::TableGeometry() { return Geometry(); }

void CMJGameScene::DrawNewOwnTile(int tile) {
  BuildHandEntities(kOwnView);
  // After the rebuild, so that the drawn place has its entity to show the joker on.
  if (IsJoker(tile)) MarkDrawnJoker();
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

void CMJGameScene::ShowOwnDiscard(int index, int tile) {
  if (engine::Entity* e = SlotEntity(OwnRow()[index].nObject)) ShowEntity(e, 0);
  if (engine::Entity* moving = FindEntity(m_nMovingTile)) {
    ShowEntity(moving, 0);
    moving->Commit();
  }
  PlaySoundRes(kDiscardSound, kDiscardSoundFlags);
  int x, y;
  if (OwnPlaceCentre(index, &x, &y)) ShowMovingTile(tile, x, y, kMovingTileDepth);
}

void CMJGameScene::ShowOwnDiscardLaid() { SendEngineMessage(CMD_DISCARD_DONE, nullptr, 0, 1); }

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
  TakeNewOwnTile(reply);
  return 1;
}

void CMJGameScene::HoldClaimByServer(int subState) {
  m_turn.m_bClaimPending = 1;
  m_turn.m_nSubState = subState;
}

void CMJGameScene::PauseBeforeReplacement(SceneMeld kind) {
  // A kong on a discard takes its replacement at once.
  if (kind != SceneMeld::kExposedKong) host_.SleepMs(kReplacementWaitMs);
}

int CMJGameScene::DoExposedKong() {
  WaitCursor wait(host_);
  return CMJSceneBase::DoExposedKong();
}

int CMJGameScene::DoConcealedKong(int tile) {
  WaitCursor wait(host_);
  return CMJSceneBase::DoConcealedKong(tile);
}

int CMJGameScene::DoAddedKong(int tile) {
  WaitCursor wait(host_);
  int copies[3];
  const ClaimOption before = BeginAddedKong(tile, copies);
  uint8_t claimReply[kClaimKongReplySize] = {};
  // A held kong sent again at the clock expiry was claimed already.
  const bool claimed = m_turn.m_bClaimPending || SendClaimAddedKong(copies, claimReply);
  ActionBody body{};
  TileReply reply{};
  const int code = claimed ? SendAddedKong(copies, &body, &reply) : 0;
  if (code == RC_CLAIM_PENDING) {  // another player may rob the kong
    m_turn.m_nCountdown = ClaimSeconds();
    HoldClaimByServer(2);
    BuildHandEntities(kOwnView);
    return 0;
  }
  if (code != RC_OK) {
    m_aClaim[kButtonKong] = before;
    return 0;
  }
  ExpectOwnEcho(GM_ADDED_KONG_DONE);
  CompleteClaim();
  return LayOwnKong(SceneMeld::kAddedKong, body, reply);
}
