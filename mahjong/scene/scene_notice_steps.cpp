// The parts of the server's notifications that both tables take the same way: a payload's
// chair mapped to its view and its tiles and wall positions checked against this table,
// a revealed hand of the result laid out, the claim options a discard offers the own seat, a
// meld body laid on a layout, and the places a deal fills.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/wire_words.h"
#include "framework/sys_utils.h"
#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_base.h"
#include "mahjong/scene/scene_hand_rows.h"
#include "mahjong/scene/scene_take_steps.h"

namespace {

// What a notification may name as a tile: a code, none, or the back.
bool IsNamedTile(int code) { return code == kNoTile || IsTileCode(code) || code == kHiddenTile; }

// Claim flag bits of a chair for a discard.
constexpr int32_t kFlagPung = 0x1, kFlagKong = 0x2, kFlagChow = 0x4, kFlagWin = 0x8, kFlagPass = 0x20;

}  // namespace

int CMJSceneBase::PayloadView(int chair, const char* what) {
  // A chair is accepted only when it is below both the player count and the view count and maps to
  // a view 0-3. Anything else is logged and gives -1.
  const int v = chair >= 0 && chair < std::min(m_nPlayers, kSceneViews) ? ChairToView(chair) : -1;
  const bool seated = v >= 0 && v < kSceneViews;
  if (!seated) host_.Log(FormatText("%s: chair %d is not at this table, ignored", what, chair));
  return seated ? v : -1;
}

bool CMJSceneBase::IsWallPos(int pos) { return pos >= 0 && pos < std::min(GetTileCodeCount(), kWallRecords); }

bool CMJSceneBase::ReadDiscardNotice(const uint8_t* payload, SceneNotice* n) {
  n->chair = WordAt(payload, offsetof(TileDiscardedNotice, nChair));
  n->tile = WordAt(payload, offsetof(TileDiscardedNotice, nTile));
  n->view = PayloadView(n->chair, "discard");
  if (n->view < 0) return false;
  // A discard must name a real tile, while a draw may also name no tile or the back.
  if (IsTileCode(n->tile)) return true;
  host_.Log(FormatText("discard: tile %d ignored", n->tile));
  return false;
}

bool CMJSceneBase::ReadDrawNotice(const uint8_t* payload, SceneNotice* n) {
  n->chair = WordAt(payload, offsetof(TileDrawnNotice, nChair));
  n->tile = WordAt(payload, offsetof(TileDrawnNotice, nTile));
  n->wall = WordAt(payload, offsetof(TileDrawnNotice, nWallPos));
  n->view = PayloadView(n->chair, "draw");
  if (n->view < 0) return false;
  if (IsNamedTile(n->tile) && IsWallPos(n->wall)) return true;
  host_.Log(FormatText("draw: tile %d at wall position %d ignored", n->tile, n->wall));
  return false;
}

bool CMJSceneBase::ReadFlowerNotice(const uint8_t* payload, SceneNotice* n) {
  n->chair = WordAt(payload, offsetof(FlowerDoneNotice, id) + 12);
  n->tile = WordAt(payload, offsetof(FlowerDoneNotice, nFlower));
  n->replacement = WordAt(payload, offsetof(FlowerDoneNotice, nReplacement));
  n->wall = WordAt(payload, offsetof(FlowerDoneNotice, nWallPos));
  n->view = PayloadView(n->chair, "flower");
  if (n->view < 0) return false;
  const bool replaced = n->replacement != kNoTile;
  // The wall position is checked only when a replacement came, so a flower without one (kNoTile)
  // passes with any position.
  if (IsTileCode(n->tile) && IsNamedTile(n->replacement) && (!replaced || IsWallPos(n->wall))) return true;
  host_.Log(
      FormatText("flower: flower %d, replacement %d at wall position %d ignored", n->tile, n->replacement, n->wall));
  return false;
}

bool CMJSceneBase::ReadKongNotice(int code, const uint8_t* payload, ActionBody* body, SceneNotice* n) {
  *body = MeldNoticeBody(payload, kReplacementPosAt + 4);
  n->view = PayloadView(body->id.nChair, "kong");
  n->source = PayloadView(body->nSource, "kong source");
  n->wall = ReplacementPos(*body);
  // Both the melder and the source must be seated, and PayloadView has already logged each
  // failure.
  if (n->view < 0 || n->source < 0) return false;
  const bool kong = code == GM_EXPOSED_KONG_DONE || code == GM_ADDED_KONG_DONE || code == GM_CONCEALED_KONG_DONE;
  if (kong && IsWallPos(n->wall)) return true;
  host_.Log(FormatText("kong %d: wall position %d ignored", code, n->wall));
  return false;
}

bool CMJSceneBase::ReadClaimedMeldNotice(int code, const uint8_t* payload, ActionBody* body, SceneNotice* n) {
  *body = MeldNoticeBody(payload, offsetof(ActionBody, anCard) + 8);
  const char* what = code == GM_PUNG_DONE ? "pung" : "chow";
  n->view = PayloadView(body->id.nChair, what);
  n->source = PayloadView(body->nSource, what);
  return n->view >= 0 && n->source >= 0;
}

int CMJSceneBase::ReadOwnHandTiles(const uint8_t* payload, int* list32) {
  // Returns 0 for another chair's hand, -1 with a log for a bad count or a bad tile, and 1 when
  // list32 holds the own tiles.
  if (WordAt(payload, offsetof(HandTilesNotice, nChair)) != host_.GetChair()) return 0;
  const int n = WordAt(payload, offsetof(HandTilesNotice, nCount));
  if (n < 0 || n > kCodeListSize) {
    host_.Log(FormatText("hand tiles: count %d ignored", n));
    return -1;
  }
  ClearCodeList(list32);
  for (int i = 0; i < n; ++i) {
    list32[i] = WordAt(payload, offsetof(HandTilesNotice, anTile) + 4 * static_cast<size_t>(i));
    // A bad tile stops the read, leaving the list filled only up to that tile.
    if (!IsNamedTile(list32[i])) {
      host_.Log(FormatText("hand tiles: tile %d ignored", list32[i]));
      return -1;
    }
  }
  return 1;
}

int CMJSceneBase::LayResultHand(int chair, const HandResultCommon& result, const CMJSceneGeometry& g) {
  CMJGameOptions* options = host_.GetOptions();
  const int v = ChairToView(chair);
  if (!options || v < 0 || v >= kSceneViews) return -1;
  const HandRowShape shape = OwnShape();
  const SceneTileRules rules = TileRules();
  const int winning = result.table.nWinningTile;
  int list[kCodeListSize];
  options->GetChairTiles(chair, list);
  TileRecord* row = m_t.m_aHand[v];
  // A winner's hand is laid from place 1, with the winning tile apart at place 0; on a self-drawn
  // win that tile is first removed from the list. A loser holding a drawn tile is laid from place
  // 0, and any other hand from place 1.
  if (result.table.anWinner[chair]) {
    if (options->IsSelfDrawnWin()) RemoveCode(list, winning);
    SetHandFromList(row, v, list, shape, rules, g);
    if (IsTileCode(winning)) SetDrawnTile(row, v, winning, g);
  } else if (row[0].bPresent) {
    SetFullHandFromList(row, v, list, shape, rules, g);
  } else {
    SetHandFromList(row, v, list, shape, rules, g);
  }
  return v;
}

ActionBody CMJSceneBase::MeldNoticeBody(const uint8_t* payload, size_t bytes) {
  ActionBody body;
  // The body is zeroed and anCard set to -1 before the copy, so any field beyond bytes keeps those
  // defaults.
  std::memset(&body, 0, sizeof body);
  std::fill(body.anCard, body.anCard + 3, -1);
  std::memcpy(&body, payload, std::min(bytes, sizeof body));
  return body;
}

bool CMJSceneBase::LayMeldOn(const CMJSceneGeometry& g, SceneMeld kind, const ActionBody& body) {
  // The layout is built per call over the slot count clamped to the row, and it logs through the
  // host.
  const CMJMeldLayout melds(g, std::min(GetHandSlotCount(), kHandRecords), &host_);
  return LayMeldBody(&m_t, SeatMap(), melds, kind, body, RowSettings(),
                     [this](const std::string& line) { host_.Log(line); });
}

int CMJSceneBase::BankerView() {
  CMJGameOptions* options = host_.GetOptions();
  const int v = options ? ChairToView(options->GetBankerChair()) : -1;
  // Falls back to the own view when there are no options or when the banker has no view.
  return v >= 0 && v < kSceneViews ? v : kOwnView;
}

void CMJSceneBase::DealSeatRecords(int view, bool banker, int tiles) {
  const int size = std::min(GetHandSize(), kHandRecords), first = banker ? 0 : 1;
  // The banker's records start at place 0, the drawn place, and a negative count deals through the
  // hand size. Example: a hand size of 14, not banker and 4 tiles marks places 1-4.
  const int last = tiles < 0 ? size : std::min(size, first + tiles);
  for (int i = first; i < last; ++i) m_t.m_aHand[view][i].bStanding = m_t.m_aHand[view][i].bPresent = 1;
}

void CMJSceneBase::OfferDiscardClaims(const uint8_t* payload, int chair, int tile, int view) {
  // Reads the claim flag word of the chair at view v from the discard notice. A view whose chair
  // is not at this table gives 0.
  auto flagsAt = [&](int v) {
    const int c = ViewToChair(v);
    return c >= 0 && c < std::min(m_nPlayers, kSceneViews)
               ? WordAt(payload, offsetof(TileDiscardedNotice, anClaimFlags) + 4 * c)
               : 0;
  };
  CMJGameOptions* options = host_.GetOptions();
  int o1 = 0, o2 = 0;
  CMJSeatMap::GetOtherViews(view, &o1, &o2);
  const bool four = m_nPlayers >= 4;
  const int32_t own = flagsAt(kOwnView);
  // Nobody who could claim has a flag: the window closes early.
  if (options && options->IsAnySeatFlagged() && own == 0 && flagsAt(o1) == 0 && (!four || flagsAt(o2) == 0)) {
    m_turn.m_bClaimWindow = 0;
    if (RW_GetPointTo() == kClockAtOwnSeat) m_turn.m_nCountdown = 1;
    return;
  }
  int hand[kCodeListSize];
  CollectHandCodes(m_t.m_aHand[kOwnView], OwnShape(), hand);
  // Win bits of the other views: both others with four players, only o1 otherwise.
  const int otherWin = four ? ((flagsAt(o1) | flagsAt(o2)) & kFlagWin) != 0 : (flagsAt(o1) & kFlagWin) != 0;
  std::memset(m_aClaim, 0, sizeof m_aClaim);
  for (int i = kButtonPung; i <= kButtonPass; ++i) {
    ClaimOption& o = m_aClaim[i];
    o.nChair = chair;
    o.nTile = tile;
    o.bOtherWin = otherWin;
    std::fill(o.aFound, o.aFound + kCodeListSize, -1);
  }
  FindPung(hand, tile, m_aClaim[kButtonPung].aFound);
  m_aClaim[kButtonPung].nFound = CountCodes(m_aClaim[kButtonPung].aFound);
  FindExposedKong(hand, tile, m_aClaim[kButtonKong].aFound);
  m_aClaim[kButtonKong].nFound = CountCodes(m_aClaim[kButtonKong].aFound);
  // Only the player after the discarder may chow. Its bOtherWin is set by any flag of views 1 and
  // 2, not only by a win.
  if (SeatMap().GetNextView(view) == kOwnView) {
    ClaimOption& chow = m_aClaim[kButtonChow];
    FindChow(hand, tile, chow.aFound);
    chow.nFound = CountCodes(chow.aFound);
    chow.bOtherWin = four ? (flagsAt(1) != 0 || flagsAt(2) != 0) : flagsAt(2);
  }
  // bits[i] is the flag of button i, so the order of this table must follow the button constants
  // from kButtonPung to kButtonPass.
  const int32_t bits[] = {0, kFlagPung, kFlagKong, kFlagChow, kFlagWin, kFlagPass};
  for (int i = kButtonPung; i <= kButtonPass; ++i) {
    // A button is enabled only by the own seat's flag, whatever the searches above found.
    m_aClaim[i].bEnabled = (own & bits[i]) != 0;
    ShowActionButton(i, m_aClaim[i].bEnabled);
  }
}

// Maps each meld or flower notice to its counter in m_aOwnEcho, and gives -1 for any other code.
int CMJSceneBase::EchoKind(int code) {
  switch (code) {
    case GM_FLOWER_DONE:
      return 0;
    case GM_PUNG_DONE:
      return 1;
    case GM_CHOW_DONE:
      return 2;
    case GM_EXPOSED_KONG_DONE:
      return 3;
    case GM_CONCEALED_KONG_DONE:
      return 4;
    case GM_ADDED_KONG_DONE:
      return 5;
    default:
      return -1;
  }
}

void CMJSceneBase::ExpectOwnEcho(int code) {
  const int k = EchoKind(code);
  if (k >= 0) ++m_aOwnEcho[k];
}

// Returns true and uses up one count only when ExpectOwnEcho counted that kind before, so each
// expected notice is matched once.
bool CMJSceneBase::ConsumeOwnEcho(int code) {
  const int k = EchoKind(code);
  if (k < 0 || m_aOwnEcho[k] == 0) return false;
  --m_aOwnEcho[k];
  return true;
}

void CMJSceneBase::HideHandFaces(int view) {
  if (view < 0 || view >= kSceneViews) return;
  TileRecord* row = m_t.m_aHand[view];
  for (int i = 0; i < std::min(GetHandSize(), kHandRecords); ++i)
    if (row[i].bPresent && row[i].bStanding) row[i].nFace = kHiddenFace;
  row[0].nFace = kHiddenFace;
}

int CMJSceneBase::OnWatchPermission(const uint8_t* payload) {
  // Every path returns 1. The faces are hidden only for a watcher who is refused in answer to its
  // own ask while its hand shows faces.
  if (!host_.IsLookOn()) return 1;
  // Only the answer to this watcher's own ask, and only a refusal, acts.
  if (WordAt(payload, 12) != host_.GetChair() ||
      WordAt(payload, offsetof(WatchAnswerBody, nAsker)) != host_.GetOwnUserId())
    return 1;
  if (WordAt(payload, offsetof(WatchAnswerBody, nAllow)) != 0 || !IsHandVisible(m_t.m_aHand[kOwnView])) return 1;
  HideHandFaces(kOwnView);
  ShowWatchRefused();
  return 1;
}

void CMJSceneBase::OfferOwnFirstTurn() {
  CMJGameOptions* options = host_.GetOptions();
  // Only the player whose chair is to move, and who is not watching, gets the offers.
  if (!options || host_.IsLookOn() || options->GetCurrentChair() != host_.GetChair()) return;
  // Here the offers are made whether or not flowers are held.
  RestrictToFlowers(OwnRow(), OwnShape(), TileRules());
  UpdateKongOption();
  SetWinOption(options->GetBankerWinFlag());
}

int CMJSceneBase::TurnSeconds() {
  CMJGameOptions* options = host_.GetOptions();
  return options ? options->GetTurnSeconds() : 0;
}

int CMJSceneBase::ClaimSeconds() {
  CMJGameOptions* options = host_.GetOptions();
  return options ? options->GetClaimSeconds() : 0;
}

void CMJSceneBase::BeginTurnAfterClaim() {
  m_turn.m_nSubState = 0;
  m_turn.m_bDrawPhase = 0;
  // The claimer's move is timed with the full turn seconds, which are 0 when there are no options.
  m_turn.m_nCountdown = TurnSeconds();
}
