// The table's clock-driven side: the bots' moves, the server's own deadlines (claim windows,
// a stalled player's turn), and the notices that every move sends.
#include <cstring>

#include "framework/game_protocol.h"
#include "mahjong/protocol/table_summary.h"
#include "tools/practice_server/mj_table.h"
#include "tools/referee/hand_policy.h"

namespace {
// Moves the bots make in one tick at most (a whole hand takes about a hundred).
constexpr int kMovesPerTick = 400;

// Copies the first size bytes of value into a new vector; size defaults to the whole object and
// must never exceed sizeof(T). HandTiles passes a shorter size so that only the tiles actually
// held are sent.
template <class T>
std::vector<uint8_t> Bytes(const T& value, size_t size = sizeof(T)) {
  std::vector<uint8_t> bytes(size);
  std::memcpy(bytes.data(), &value, size);
  return bytes;
}
}  // namespace

// Deadlines are handled before the bots move, so a claim window that has timed out is settled
// first and the bots then act on the phase that follows, all within the same tick.
void CMJPracticeTable::Tick() {
  ActForStalled();
  BotMoves();
}

void CMJPracticeTable::ActForStalled() {
  const uint32_t waited = Waited();
  // Both deadlines are compared in milliseconds: with claimSeconds 20 the window closes after
  // 20000 ms. SettleClaims(true) then decides among the answers given so far, and chairs that
  // never answered count as passing.
  if (phase_ == kClaims && waited >= static_cast<uint32_t>(options_.claimSeconds) * 1000u) {
    link_.Record("the claim window is over");
    SettleClaims(true);
    return;
  }
  if (phase_ == kRob && waited >= static_cast<uint32_t>(options_.claimSeconds) * 1000u) {
    link_.Record("the window to rob the kong is over");
    SettleRob(true);
    return;
  }
  // A turn is played only for a human, and only at a table that has bots; a bot's own turn is left
  // to BotMoves. With turnSeconds 20 and stallGraceMs 2000, the stalled turn is taken after 22000
  // ms.
  if ((phase_ != kTurn && phase_ != kDraw) || seats_[current_].bot || !HasBots() ||
      waited < static_cast<uint32_t>(options_.turnSeconds) * 1000u + static_cast<uint32_t>(options_.stallGraceMs))
    return;
  link_.Record("chair " + std::to_string(current_) + " stalled: the bots play his turn");
  // A stalled draw is made on the player's behalf, and its reply is thrown away because no request
  // is waiting for it.
  if (phase_ == kDraw) {
    TileReply reply;
    Draw(current_, &reply);
    return;
  }
  // The rules fill the body with their default action, and the first card they put in anCard is
  // the one discarded.
  DiscardBody body{};
  body.id.nChair = current_;
  rules_->PrepareDefaultAction(&body);
  Discard(current_, body.anCard[0]);
}

void CMJPracticeTable::BotMoves() {
  // Each successful move calls EnterTurn, which moves botDue_ forward by botDelayMs, so with a
  // delay the loop stops at the next check. With a delay of 0, a hand may run many moves in one
  // tick, up to kMovesPerTick.
  for (int moves = 0; moves < kMovesPerTick; ++moves) {
    // The signed difference keeps the comparison correct when the millisecond counter wraps past
    // UINT32_MAX.
    if (static_cast<int32_t>(Now() - botDue_) < 0) return;
    // This snapshot shows whether the move went through EnterTurn, which sets a new botDue_.
    const uint32_t due = botDue_;
    switch (phase_) {
      case kIdle: {
        bool botsOnly = true;
        for (const Seat& seat : seats_) botsOnly &= seat.bot;
        // A new hand starts here only when every seat is a bot and the hand limit has not been
        // reached. A limit of 0 means no limit; with hands 3, no hand starts once handsPlayed_ is
        // 3.
        if (!botsOnly || (options_.hands > 0 && handsPlayed_ >= options_.hands)) return;
        StartHand();
        if (phase_ == kIdle) return;  // the rules refused: logged, not tried again at once
        break;
      }
      case kTurn:
        if (!seats_[current_].bot) return;
        BotTurn(current_);
        break;
      case kDraw: {
        if (!seats_[current_].bot) return;
        TileReply reply;
        Draw(current_, &reply);
        break;
      }
      case kClaims:
      case kRob:
        BotClaims();
        // An unchanged botDue_ together with an open window means only humans still have to
        // answer, so the loop waits for them.
        if (due == botDue_ && (phase_ == kClaims || phase_ == kRob)) return;  // humans still to answer
        break;
    }
    // A move that left the phase as it was (a refused one) waits for the next tick.
    if (due == botDue_) botDue_ = Now() + static_cast<uint32_t>(options_.botDelayMs);
  }
}

// When the turn has a tile in hand (drawn_ >= 0), the bot first tries a self-drawn win and then a
// kong picked by the policy; otherwise it discards the policy's tile. Returns whether the move was
// accepted.
bool CMJPracticeTable::BotTurn(int chair) {
  if (drawn_ >= 0) {
    if (Win(PolicyWinRequest(chair, UserOf(chair), chair, drawn_, REQ_SELF_DRAWN))) return true;
    ActionBody kong;
    // A family of 0 or more means the policy wants a kong: the concealed family becomes a
    // concealed-kong request and any other family an added-kong request. The replacement reply
    // written to scratch is not read.
    const int family = PolicyOwnKong(*rules_, chair, &kong);
    if (family >= 0) {
      kong.id.nUserId = UserOf(chair);
      MJTableAnswer scratch;
      return OnOwnKong(chair, family == MELD_CONCEALED_KONGS ? GM_CONCEALED_KONG : GM_ADDED_KONG, kong, &scratch) !=
             RC_FAILED;
    }
  }
  return Discard(chair, PolicyDiscard(*rules_, chair, weights_));
}

void CMJPracticeTable::BotClaims() {
  // The loop stops as soon as a claim is carried out or the window is settled, because either one
  // changes phase_. Chairs that have already answered (op != 0) are skipped.
  for (int c = 0; c < 4 && (phase_ == kClaims || phase_ == kRob); ++c) {
    if (!seats_[c].bot || claims_[c].op != 0) continue;
    if (phase_ == kRob) {
      if (c == robbed_.id.nChair) continue;
      // In the rob window every bot except the kong's maker asks to win. If the request fails,
      // OnWin marks the chair as passed and settles the rob.
      OnWin(c, PolicyWinRequest(c, UserOf(c), robbed_.id.nChair, robbed_.nTile, REQ_ROB_KONG, KONG_OF_OWN_TILES));
      continue;
    }
    const int options = rules_->ClaimOptions(c);
    if (c == discarder_ || options == 0) continue;
    const int op = PolicyClaim(options, c == 1 || c == 3);
    if (op == CLAIM_WIN) {
      OnWin(c, PolicyWinRequest(c, UserOf(c), discarder_, discard_, REQ_DISCARD));
      continue;
    }
    ActionBody body{};
    body.id.nUserId = UserOf(c);
    body.id.nChair = c;
    body.nSource = discarder_;
    body.nTile = discard_;
    MJTableAnswer scratch;
    // When the bot wants no claim, no cards can be found for it, or the claim is refused, it
    // passes. A claim held as pending has already set claims_[c].op, so the check below skips it.
    if (op != 0 && PolicyClaimCards(*rules_, c, op, discard_, body.anCard)) {
      const int code = op == CLAIM_PUNG ? GM_PUNG : op == CLAIM_CHOW ? GM_CHOW : GM_EXPOSED_KONG;
      if (OnClaim(c, code, body, &scratch) != RC_FAILED) continue;
    }
    if (phase_ == kClaims && claims_[c].op == 0) {
      rules_->Pass(c);
      claims_[c].op = -1;
      SettleClaims(false);
    }
  }
}

// ---- Notices --------------------------------------------------------------------------

void CMJPracticeTable::ToChair(int chair, int code, const std::vector<uint8_t>& payload) {
  // Out-of-range chairs and seats without a session (0), such as bots and empty chairs, receive
  // nothing.
  if (chair >= 0 && chair < 4 && seats_[chair].session != 0) link_.Notice(seats_[chair].session, code, payload);
}

// skipChair excludes one chair only; -1 reaches all four. Watchers always receive the notice,
// whatever is skipped.
void CMJPracticeTable::ToAll(int code, const std::vector<uint8_t>& payload, int skipChair) {
  for (int c = 0; c < 4; ++c)
    if (c != skipChair) ToChair(c, code, payload);
  for (const Watcher& w : watchers_) link_.Notice(w.session, code, payload);
}

void CMJPracticeTable::ToActorAndOthers(int actor, int code, const std::vector<uint8_t>& payload, bool toActor) {
  // The other chairs and watchers are sent the notice first; the actor, when toActor is set,
  // receives it last.
  ToAll(code, payload, actor);
  if (toActor) ToChair(actor, code, payload);
}

// The drawn tile's face goes only to the drawer and a watcher he allowed; the rest see its back.
void CMJPracticeTable::DrawnNotice(int chair, int tile, int pos, bool toActor) {
  TileDrawnNotice notice{chair, tile, pos};
  if (toActor) ToChair(chair, GM_TILE_DRAWN, Bytes(notice));
  const TileDrawnNotice hidden{chair, kHiddenTile, pos};
  for (int c = 0; c < 4; ++c)
    if (c != chair) ToChair(c, GM_TILE_DRAWN, Bytes(hidden));
  for (const Watcher& w : watchers_)
    link_.Notice(w.session, GM_TILE_DRAWN, Bytes(w.chair == chair && w.permitted ? notice : hidden));
}

// Does nothing without a session. The payload is cut to HandTilesNoticeSize(nCount), so the unused
// tile slots are not sent.
void CMJPracticeTable::HandTiles(int chair, int session) {
  if (session == 0) return;
  HandTilesNotice notice{};
  notice.nUserId = UserOf(chair);
  notice.nChair = chair;
  notice.nCount = rules_->GetHeldCards(chair, notice.anTile, kMaxHandTiles);
  link_.Notice(session, GM_HAND_TILES, Bytes(notice, HandTilesNoticeSize(notice.nCount)));
}

void CMJPracticeTable::Presence(int chair, int kind) {
  IdentityRequestBody body{};
  body.id.nUserId = UserOf(chair);
  body.id.nChair = chair;
  body.nKind = kind;
  ToAll(GM_PLAYER_PRESENCE, Bytes(body), chair);
}

std::string CMJPracticeTable::SummaryOf(int chair, bool hidden) const {
  // A zeroed TableState-sized buffer is filled by the rules with the chair's view, where hidden
  // set to 1 requests the hidden view. It is then formatted as one text line for four chairs and
  // the rules' deck size.
  std::vector<uint8_t> state(sizeof(TableState), 0);
  rules_->BuildStartRecord(reinterpret_cast<int32_t*>(state.data()), static_cast<int>(state.size()), chair,
                           hidden ? 1 : 0);
  return TableSummaryLine(*reinterpret_cast<const TableState*>(state.data()), chair, 4, rules_->DeckSize());
}

std::vector<std::string> CMJPracticeTable::SummaryLines() const {
  std::vector<std::string> lines;
  // A line reads like "summary hand 2 step 5 chair 0 session 3 notices 12: …"; the notice count
  // comes from NoticesTo.
  const std::string head = "summary hand " + std::to_string(hand_) + " step " + std::to_string(step_) + " ";
  auto tail = [&](int session) {
    return " session " + std::to_string(session) + " notices " + std::to_string(link_.NoticesTo(session)) + ": ";
  };
  for (int c = 0; c < 4; ++c)
    lines.push_back(head + "chair " + std::to_string(c) + tail(seats_[c].session) + SummaryOf(c, false));
  // A watcher sees the watched chair's hand only while its player allows it.
  for (const Watcher& w : watchers_)
    lines.push_back(head + "watcher " + std::to_string(w.chair) + tail(w.session) + SummaryOf(w.chair, !w.permitted));
  return lines;
}

void CMJPracticeTable::RecordSummary() {
  // step_ advances even when nothing is recorded, so step numbers are the same whether or not a
  // record is kept.
  ++step_;
  if (!link_.Recording()) return;
  for (const std::string& line : SummaryLines()) link_.Record(line);
}
