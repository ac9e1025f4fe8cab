// The GDI table's pung, kong and chow buttons, its added kong and its rules around the own
// moves both tables share (scene_table_moves.cpp). A claim that another player could beat
// with a win is held until the claim window runs out; the chow's tiles and an own kong's tile
// are chosen by clicking them in the own row. The kong button's caption tells whether it
// opens ("杠") or cancels ("消") the choice of an own kong.
#include <cstddef>
#include <string>

#include "base/wire_words.h"
#include "framework/result_codes.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/protocol/mj_messages.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_ops.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

constexpr char kKongCaption[] = "杠", kCancelCaption[] = "消";
constexpr int kReplacementWaitMs = 200;
constexpr int kAddedKongSeconds = 3;
constexpr int32_t kFlagWin = 0x8;

// The kong claim's answer marks, per chair, who may rob the kong (as the kong-claimed notice).
bool AnyChairMayRob(const uint8_t* reply) {
  for (int c = 0; c < 4; ++c)
    if (WordAt(reply, offsetof(KongClaimedNotice, anClaimFlags) + 4 * c) & kFlagWin) return true;
  return false;
}

}  // namespace

void CMJSceneBase::ShowActionButton(int button, int on) {
  if (!m_pGdiView) return;
  m_pGdiView->EnableClaimButton(button, on);
  if (button == kButtonKong) m_pGdiView->SetKongCaption(kKongCaption);
}

void CMJSceneBase::HoldClaimGdi(int subState) {
  m_turn.m_nSubState = subState;
  if (--m_turn.m_nCountdown > 0) return;
  m_turn.m_nCountdown = 0;
  SetTurnTimersGdi();
}

void CMJSceneBase::OnPungButtonGdi() {
  if (host_.IsLookOn()) return;
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnPung));
  HideActionButtonsGdi(0);
  SendClaimPung();
  if (!m_aClaim[kButtonPung].bOtherWin)
    DoPungGdi();
  else
    HoldClaimGdi(1);
}

void CMJSceneBase::OnKongButtonGdi() {
  if (host_.IsLookOn()) return;
  TileRecord* own = OwnRow();
  const HandRowShape shape = OwnShape();
  if (RW_GetPointTo() == kClockAtOwnSeat && HasDrawnTile(kOwnView)) {
    // The own turn: the button opens or closes the choice of a concealed or added kong.
    const std::string caption = m_pGdiView ? m_pGdiView->KongCaption() : std::string();
    if (caption == kKongCaption) {
      PlayVoice(kOwnView, GetActionVoice(kVoiceOwnKongChoice));
      RestrictToKongTiles(own, shape);
      m_turn.m_nSubState = 2;
      m_pGdiView->SetKongCaption(kCancelCaption);
    } else if (caption == kCancelCaption) {
      ClearTileMarks(own, shape);
      m_turn.m_nSubState = 0;
      m_pGdiView->SetKongCaption(kKongCaption);
    }
    RepaintGdi();
    return;
  }
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnKong));
  HideActionButtonsGdi(0);
  uint8_t reply[kClaimKongReplySize] = {};
  if (!SendClaimExposedKong(reply)) return;
  if (m_aClaim[kButtonKong].bOtherWin || AnyChairMayRob(reply))
    HoldClaimGdi(2);
  else
    DoExposedKongGdi();
}

void CMJSceneBase::OnChowButtonGdi() {
  if (host_.IsLookOn() || RW_GetPointTo() != kClockAtOwnSeat) return;
  PlayVoice(kOwnView, GetActionVoice(kVoiceOwnChow));
  ShowActionButton(kButtonChow, 0);
  ShowActionButton(kButtonPass, 0);
  SendClaimChow();  // asked before the tiles are chosen
  const ClaimOption& chow = m_aClaim[kButtonChow];
  RestrictToChowTiles(OwnRow(), OwnShape(), chow.aFound, chow.nFound);
  m_turn.m_nSubState = 3;
  // The claim window starts again for the choice; the seconds it had run are kept.
  CMJGameOptions* options = host_.GetOptions();
  const int claim = options ? options->GetClaimSeconds() : 0;
  m_nChowSecondsUsed = claim - m_turn.m_nCountdown;
  m_turn.m_nCountdown = claim;
  RepaintGdi();
}

void CMJSceneBase::OnChoiceClickGdi(int index) {
  TileRecord* own = OwnRow();
  const HandRowShape shape = OwnShape();
  if (index < 0 || index >= shape.slots) return;
  own[index].bRaised = !own[index].bRaised;
  RepaintGdi();
  int raised[kCodeListSize];
  ClearCodeList(raised);
  const int count = CollectRaisedCodes(own, shape, raised);
  if (m_turn.m_nSubState == 3) {
    if (count != 2) return;
    CMJGameOptions* options = host_.GetOptions();
    const int claim = options ? options->GetClaimSeconds() : 0;
    const int used = claim + m_nChowSecondsUsed - m_turn.m_nCountdown;
    if (m_aClaim[kButtonChow].bOtherWin && used <= claim) {
      // Another player may still win on the discard: the chow waits for the window's end.
      m_turn.m_nCountdown = claim - used;
      if (m_turn.m_nCountdown <= 0) {
        m_turn.m_nCountdown = 0;
        SetTurnTimersGdi();
      }
      return;
    }
    DoChowGdi();
    return;
  }
  if (m_turn.m_nSubState != 2 || count != 1) return;
  int copies[3];
  GetOtherCopies(raised[0], copies);
  const int at = FindHandTile(own, shape, copies[0]);
  if (at < 0) return;
  if (own[at].nMeld == 0)
    DoConcealedKongGdi(raised[0]);
  else if (own[at].nMeld == 1)
    DoAddedKongGdi(raised[0]);
}

int CMJSceneBase::DoAddedKongGdi(int tile) {
  int copies[3];
  const ClaimOption before = BeginAddedKong(tile, copies);
  uint8_t claimReply[kClaimKongReplySize] = {};
  if (!SendClaimAddedKong(copies, claimReply)) {
    m_aClaim[kButtonKong] = before;
    OnKongButtonGdi();  // the choice is cancelled
    return 0;
  }
  const int claim = ClaimSeconds(), turn = TurnSeconds();
  const bool robbable = AnyChairMayRob(claimReply);
  if (robbable) {
    // The others' window to rob the kong runs out before the kong is made.
    const int wait = claim - (turn - m_turn.m_nCountdown);
    if (wait > 0 && wait <= claim) host_.SleepMs(1000 * wait);
  }
  ActionBody body{};
  TileReply reply{};
  if (SendAddedKong(copies, &body, &reply) != RC_OK) {
    m_aClaim[kButtonKong] = before;
    return 0;
  }
  ExpectOwnEcho(GM_ADDED_KONG_DONE);
  m_turn.m_nSubState = 0;
  m_turn.m_bDrawPhase = 0;
  if (!robbable) m_turn.m_nCountdown += kAddedKongSeconds;
  return LayOwnKong(SceneMeld::kAddedKong, body, reply);
}

bool CMJSceneBase::RetryHeldClaimGdi() {
  constexpr int kRetryWaitMs = 500;
  const int held = m_turn.m_nSubState;
  // Sub-state 2 with a drawn tile is the choice of an own kong, not a claim.
  if (held != 1 && !(held == 2 && !HasDrawnTile(kOwnView))) return false;
  m_turn.m_nSubState = 0;
  host_.SleepMs(kRetryWaitMs);
  if (held == 1)
    DoPungGdi();
  else
    DoExposedKongGdi();
  return true;
}

void CMJSceneBase::HoldClaimByServer(int subState) {
  // Only a pung is sent before its hold (the kong and chow wait at their buttons): it is
  // asked again at the next second's expiry.
  if (subState != 1) return;
  m_turn.m_nCountdown = 1;
  m_turn.m_nSubState = 1;
}

void CMJSceneBase::PauseBeforeReplacement(SceneMeld) { host_.SleepMs(kReplacementWaitMs); }

void CMJSceneBase::RW_MoveClockHand(int from, int to) {
  RepaintGdi();
  MoveClockHandGdi(from, to);
}
