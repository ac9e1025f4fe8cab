// The GDI table's own draw and flower: the request sent, and on the server's answer the
// tile taken from the wall into the drawn place, or the flower laid out with its
// replacement. The clock and the claim buttons follow as for the engine scene's moves.
#include <string>

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_take_steps.h"
#include "mahjong/scene/scene_wall.h"

namespace {

constexpr int kDrawSound = 29104, kDrawSoundFlags = 17;

}  // namespace

int CMJSceneBase::DoDrawGdi() {
  TileReply reply{};
  if (!SendDraw(&reply) || reply.nTile == kNoTile) return 0;
  m_turn.m_bClaimPending = 0;
  // Nobody claimed the previous player's discard: it joins his discard row.
  TakeUnclaimedDiscard(0);
  host_.PlaySoundRes(kDrawSound, kDrawSoundFlags);
  const bool taken = TakeNewOwnTile(reply);
  RepaintGdi();
  return taken;
}

int CMJSceneBase::DoFlowerGdi(int index) {
  const HandRowShape shape = OwnShape();
  TileRecord* own = OwnRow();
  if (index < 0 || index >= shape.slots || !own[index].bPresent || !IsFlower(own[index].nFace)) return 0;
  const int flower = own[index].nFace;
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnFlower));
  TileReply reply{};
  // No replacement (tile -1): the wall is empty and the flower is laid all the same.
  if (!SendFlower(flower, &reply) && reply.nTile != kNoTile) {
    host_.Log("GDI table: flower " + std::to_string(flower) + " refused");
    return 0;
  }
  ExpectOwnEcho(GM_FLOWER_DONE);
  HideActionButtonsGdi(0);
  ClearTileMarks(own, shape);
  m_turn.m_nSubState = 0;
  m_turn.m_bDrawPhase = 0;
  CMJGameOptions* options = host_.GetOptions();
  m_turn.m_nCountdown = options ? options->GetTurnSeconds() : 0;
  RemoveHandTile(own, shape, flower);
  InsertDrawnTile(own, shape, TileRules());
  AddFlower(&m_t, kOwnView, flower, GetFlowerSlots());
  host_.PlaySoundRes(kDrawSound, kDrawSoundFlags);
  if (reply.nTile != kNoTile) TakeNewOwnTile(reply);
  RepaintGdi();
  MoveClockHandGdi(RW_GetPointTo(), kClockAtOwnSeat);
  return 1;
}
