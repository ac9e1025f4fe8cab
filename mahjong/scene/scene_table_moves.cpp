// The own player's moves as both tables make them: each sends its request and, when the
// server accepts, changes the records step by step, calling the table's drawing hooks where
// a row, the clock or the claim buttons show the change. A claim the server holds
// (RC_CLAIM_PENDING) is left to the table's clock expiry; any other refusal leaves the
// records and the claim state as they were.
#include <string>

#include "framework/result_codes.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_rows.h"
#include "mahjong/scene/scene_take_steps.h"
#include "mahjong/scene/scene_wall.h"

namespace {

constexpr int kClockNextSeat = 4;  // the clock at view position 2, the player after the own seat
constexpr int kConcealedKongSeconds = 3;

}  // namespace

void CMJSceneBase::CompleteClaim() {
  m_turn.m_bClaimPending = 0;
  BeginTurnAfterClaim();
}

void CMJSceneBase::ClearLastDiscard(int view) {
  if (view < 0 || view >= kSceneViews) return;
  m_t.m_aLastDiscard[view].bPresent = 0;
  DrawLastDiscard(view);
}

bool CMJSceneBase::TakeWallTile(int position) {
  if (position < 0 || position >= WallSize(TableGeometry())) {
    host_.Log("wall position " + std::to_string(position) + " is outside the wall");
    return false;
  }
  m_t.m_aWall[position].bPresent = 0;
  DrawWall();
  return true;
}

void CMJSceneBase::OfferAfterNewTile(int claimFlags) {
  if (RestrictToFlowers(OwnRow(), OwnShape(), TileRules())) {
    HideActionButtons(0);  // the flowers are laid out first
    return;
  }
  UpdateKongOption();
  SetWinOption(claimFlags);
}

bool CMJSceneBase::TakeNewOwnTile(const TileReply& reply) {
  const bool wallOut = reply.nTile == kNoTile;
  if (!wallOut && !IsTileCode(reply.nTile)) {
    host_.Log("new tile " + std::to_string(reply.nTile) + " is no tile: nothing placed");
    DrawHandRow(kOwnView);
    return false;
  }
  // Without a tile the place is filled all the same: the own turn goes on with a discard.
  TileRecord& drawn = OwnRow()[0];
  drawn.nFace = reply.nTile;
  DrawTileFace(drawn);
  drawn.bStanding = 1;
  drawn.bPresent = 1;
  if (!wallOut) TakeWallTile(reply.nWallPos);
  OfferAfterNewTile(reply.nClaimFlags);
  DrawNewOwnTile(reply.nTile);
  return true;
}

int CMJSceneBase::DoDiscard(int index) {
  const HandRowShape shape = OwnShape();
  TileRecord* own = OwnRow();
  if (index < 0 || index >= shape.slots || !own[index].bPresent || !own[index].bStanding) return 0;
  const int tile = own[index].nFace;
  if (!IsTileCode(tile)) {  // a kong's missing replacement
    host_.Log("place " + std::to_string(index) + " holds no tile (" + std::to_string(tile) + "): nothing discarded");
    return 0;
  }
  // Only an accepted discard is laid: the server's discard notice brings any other.
  const int result = SendDiscard(tile);
  if (result != RC_OK) {
    host_.Log("discard of " + std::to_string(tile) + " refused (" + std::to_string(result) + ")");
    return 0;
  }
  TileRecord& spot = m_t.m_aLastDiscard[kOwnView];
  spot.nFace = tile;
  spot.bPresent = 1;
  DrawTileFace(spot);
  HideActionButtons(0);
  ShowOwnDiscard(index, tile);
  SetSubState(0);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown = ClaimSeconds();
  RemoveHandTile(own, shape, tile);
  InsertDrawnTile(own, shape, TileRules());
  RW_MoveClockHand(kClockAtOwnSeat, kClockNextSeat);
  ShowOwnDiscardLaid();
  return 1;
}

int CMJSceneBase::DoPung() {
  ActionBody body{};
  const int code = SendPung(&body);
  if (code == RC_CLAIM_PENDING) HoldClaimByServer(1);
  if (code != RC_OK) return 0;
  ExpectOwnEcho(GM_PUNG_DONE);
  CompleteClaim();
  RW_MoveClockHand(RW_GetPointTo(), kClockAtOwnSeat);
  ClearTileMarks(OwnRow(), OwnShape());  // a chow choice given up for the pung
  LayMeldOn(TableGeometry(), SceneMeld::kPung, body);
  DrawHandRow(kOwnView);
  ClearLastDiscard(ChairToView(m_aClaim[kButtonPung].nChair));
  UpdateKongOption();
  RepaintTable();
  return 1;
}

int CMJSceneBase::DoChow() {
  int pair[kCodeListSize];
  if (!ChosenChowPair(pair)) return 0;
  ActionBody body{};
  const int code = SendChow(pair, &body);
  if (code == RC_CLAIM_PENDING) HoldClaimByServer(3);
  if (code != RC_OK) return 0;
  ExpectOwnEcho(GM_CHOW_DONE);
  HideActionButtons(0);
  CompleteClaim();  // the clock points at the own seat already: the chow is on the previous discard
  ClearLastDiscard(0);
  ClearTileMarks(OwnRow(), OwnShape());  // before the meld, which may lock all but flowers
  LayMeldOn(TableGeometry(), SceneMeld::kChow, body);
  DrawHandRow(kOwnView);
  UpdateKongOption();
  RepaintTable();
  return 1;
}

int CMJSceneBase::DoExposedKong() {
  if (host_.IsLookOn()) return 0;
  ActionBody body{};
  TileReply reply{};
  const int code = SendExposedKong(&body, &reply);
  if (code == RC_CLAIM_PENDING) {
    HoldClaimByServer(2);
    DrawHandRow(kOwnView);
  }
  if (code != RC_OK) return 0;
  ExpectOwnEcho(GM_EXPOSED_KONG_DONE);
  CompleteClaim();
  RewireOwnTiles();  // a held kong's choice is over
  RW_MoveClockHand(RW_GetPointTo(), kClockAtOwnSeat);
  ClearLastDiscard(ChairToView(m_aClaim[kButtonKong].nChair));
  return LayOwnKong(SceneMeld::kExposedKong, body, reply);
}

int CMJSceneBase::DoConcealedKong(int tile) {
  ActionBody body{};
  TileReply reply{};
  if (!SendConcealedKong(tile, &body, &reply)) {
    CancelKongChoice();
    return 0;
  }
  ExpectOwnEcho(GM_CONCEALED_KONG_DONE);
  SetSubState(0);
  m_turn.m_bDrawPhase = 0;
  m_turn.m_nCountdown += kConcealedKongSeconds;
  body.anSpare[0] = reply.nTile;  // the take step stands the replacement in the drawn place
  return LayOwnKong(SceneMeld::kConcealedKong, body, reply);
}

ClaimOption CMJSceneBase::BeginAddedKong(int tile, int copies[3]) {
  ClaimOption& kong = m_aClaim[kButtonKong];
  const ClaimOption before = kong;
  kong.nTile = tile;
  kong.nChair = host_.GetChair();
  GetOtherCopies(tile, copies);
  return before;
}

int CMJSceneBase::LayOwnKong(SceneMeld kind, const ActionBody& body, const TileReply& reply) {
  LayMeldOn(TableGeometry(), kind, body);
  ClearTileMarks(OwnRow(), OwnShape());
  OwnRow()[0].bPresent = 0;  // the replacement's place
  DrawHandRow(kOwnView);
  ShowActionButton(kButtonKong, 0);
  RepaintTable();
  PauseBeforeReplacement(kind);
  TakeNewOwnTile(reply);
  RepaintTable();
  return 1;
}
