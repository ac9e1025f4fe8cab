// The hand itself: the deal, discards and claims, draws, kongs, wins and the result.
#include <climits>
#include <cstdio>
#include <cstring>

#include "framework/game_protocol.h"
#include "table/random.h"
#include "tools/practice_server/mj_table.h"
#include "tools/practice_server/practice_server.h"
#include "tools/referee/hand_policy.h"

namespace {

template <class T>
std::vector<uint8_t> Bytes(const T& value) {
  // Copies the whole object, padding included.
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

std::string Hex64(uint64_t v) {
  // Room for 16 zero-padded hex digits plus the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

int MeldCode(int family) {
  // Exposed and concealed families get their own done notices; every other family, added kongs
  // included, gets the added-kong one.
  switch (family) {
    case MELD_EXPOSED_KONGS:
      return GM_EXPOSED_KONG_DONE;
    case MELD_CONCEALED_KONGS:
      return GM_CONCEALED_KONG_DONE;
    default:
      return GM_ADDED_KONG_DONE;
  }
}

// The level titles of the table's twenty score levels; a newcomer's 500 points are "新手", as
// the lobby shows them.
const LevelNameMap& LevelTitles() {
  // Built once, on the first call. Levels 0–6 get the first title, 7–9 the second, 10–12 the
  // third, 13–15 the fourth, and 16 and above the fifth. For example, level 11 advances the index
  // at 7 and at 10, which gives title index 2.
  static const LevelNameMap titles = [] {
    LevelNameMap map;
    const char* const names[] = {"新手", "熟手", "高手", "大师", "宗师"};
    const int firstLevel[] = {0, 7, 10, 13, 16};
    for (int level = 0, name = 0; level < kLevelCount; ++level) {
      // The index moves at most one step per level, which is enough because the firstLevel entries
      // are at least one level apart.
      if (name + 1 < 5 && level >= firstLevel[name + 1]) ++name;
      LevelName title{level, {}};
      std::snprintf(title.szText, sizeof title.szText, "%s", names[name]);
      map[level] = title;
    }
    return map;
  }();
  return titles;
}

}  // namespace

void CMJPracticeTable::EnterTurn(int chair, int drawn, Phase phase) {
  // Every phase change in this file except the return to idle in FinishHand passes through here.
  // It restarts the phase clock and sets the bot's next move to botDelayMs from now.
  phase_ = phase;
  current_ = chair;
  drawn_ = drawn;
  phaseStart_ = Now();
  timeoutUsed_ = false;
  botDue_ = phaseStart_ + static_cast<uint32_t>(options_.botDelayMs);
}

void CMJPracticeTable::StartHand() {
  // Each hand from its own seed, so that a record names what to replay.
  const uint32_t seed = handSeed_;
  // A linear congruential step that wraps mod 2^32: each hand's seed fixes the next, so the whole
  // run follows from the first seed.
  handSeed_ = handSeed_ * 1664525u + 1013904223u;
  SeedRandom(seed);
  int out = -1;
  // Silver changes hands as points do, at the table's stake.
  StartArgs args = PracticeStartArgs();
  args.settings.nSilverStakeBase = options_.silverStake;
  // The silver option is set on all four chairs when a stake is given and cleared otherwise,
  // before StartGame reads it.
  for (int c = 0; c < 4; ++c) {
    if (options_.silverStake > 0)
      rules_->m_anChairOption[c] |= OPTION_SILVER_GAME;
    else
      rules_->m_anChairOption[c] &= ~OPTION_SILVER_GAME;
  }
  // Any result other than 1 leaves the phase idle and writes a log line naming the chair the rules
  // reported.
  if (rules_->StartGame(&out, args) != 1) {
    link_.Record("the rules refused to start (chair " + std::to_string(out) + ")");
    return;
  }
  // The hand number comes from handsPlayed_, so a refused start uses up no number.
  hand_ = handsPlayed_ + 1;
  step_ = 0;
  link_.Record("hand " + std::to_string(hand_) + " seed " + std::to_string(seed));
  checks_.CheckRecords();
  for (Seat& seat : seats_) seat.ready = false;
  StateRecord record{};
  for (int c = 0; c < 4; ++c) {
    if (seats_[c].session == 0) continue;
    // Each seated chair gets its own open view. A watcher gets the watched chair's view, hidden
    // unless the player has allowed it.
    rules_->BuildStateRecord(reinterpret_cast<int32_t*>(&record), sizeof record, c, 0);
    link_.Notice(seats_[c].session, GM_GAME_START, Bytes(record));
  }
  for (const Watcher& w : watchers_) {
    rules_->BuildStateRecord(reinterpret_cast<int32_t*>(&record), sizeof record, w.chair, w.permitted ? 0 : 1);
    link_.Notice(w.session, GM_GAME_START, Bytes(record));
    // A permission lasts from hand to hand, but a watcher's client deals every hand face
    // down: the faces come as they come when the player allows it.
    if (w.permitted) HandTiles(w.chair, w.session);
  }
  const int banker = rules_->GetCurrentChair();
  rules_->SetMustDiscard();
  // The banker's first held tile is used as drawn_, so the first turn is treated like a turn after
  // a draw: a bot banker may win or kong before discarding.
  EnterTurn(banker, rules_->FirstHeldCard(banker), kTurn);
  // The clients throw the dice and deal before anyone can see the first turn.
  phaseStart_ += static_cast<uint32_t>(options_.dealPauseMs);
  botDue_ += static_cast<uint32_t>(options_.dealPauseMs);
  RecordSummary();
}

bool CMJPracticeTable::Discard(int chair, int card) {
  int list[kDiscardSlots];
  // The card goes in the first slot and the rest are filled with -1. A negative card is refused
  // before the rules see it.
  std::fill(std::begin(list), std::end(list), -1);
  list[0] = card;
  if (card < 0 || rules_->PlayCards(chair, list) == 0) return false;
  rules_->OpenClaims();
  ClearClaims();
  discarder_ = chair;
  discard_ = card;
  // The discarder stays current during the claim window, and drawn_ is set to -1.
  EnterTurn(chair, -1, kClaims);
  TileDiscardedNotice notice{};
  notice.nUserId = UserOf(chair);
  notice.nChair = chair;
  // Each chair's flags combine its claim options with its take flags.
  for (int c = 0; c < 4; ++c) notice.anClaimFlags[c] = rules_->ClaimOptions(c) | rules_->TakeFlags(c);
  notice.nTile = card;
  ToActorAndOthers(chair, GM_TILE_DISCARDED, Bytes(notice), options_.echo);
  RecordSummary();
  // Settling at once moves straight to the next chair's draw when no chair has any claim option.
  SettleClaims(false);
  return true;
}

void CMJPracticeTable::ClearClaims() {
  for (Claim& claim : claims_) claim = Claim{};
}

bool CMJPracticeTable::Draw(int chair, TileReply* reply) {
  const int pos = rules_->DrawTile(chair);
  *reply = TileReply{};
  // On an empty wall the reply keeps tile -1, the hand ends as drawn, and the function returns
  // false.
  reply->nTile = -1;
  if (pos < 0) {
    link_.Record("chair " + std::to_string(chair) + " finds the wall empty: the hand is drawn");
    FinishHand();
    return false;
  }
  rules_->SetMustDiscard();
  // pos is the wall index of the tile drawn, and the tile itself is read from the deck at that
  // index.
  const int tile = rules_->Deck()[static_cast<size_t>(pos)].nCard;
  EnterTurn(chair, tile, kTurn);
  reply->nTile = tile;
  reply->nWallPos = pos;
  ActionBody kong{};
  // The test a self-drawn win request meets (the tile is in the hand by now).
  reply->nClaimFlags = (rules_->CanWinSelfDrawn(chair, chair, tile) ? CLAIM_FLAG_WIN : 0) |
                       (PolicyOwnKong(*rules_, chair, &kong) >= 0 ? CLAIM_FLAG_KONG : 0);
  DrawnNotice(chair, tile, pos, options_.echo);
  RecordSummary();
  return true;
}

int CMJPracticeTable::OnClaim(int chair, int code, const ActionBody& body, MJTableAnswer* answer) {
  const int op = code == GM_PUNG ? CLAIM_PUNG : code == GM_CHOW ? CLAIM_CHOW : CLAIM_KONG;
  // The claim is refused unless the window is open, the claimant is not the discarder, he has not
  // answered yet, the body names the current discard, and the rules offer him this claim.
  if (phase_ != kClaims || chair == discarder_ || claims_[chair].op != 0 || body.nSource != discarder_ ||
      body.nTile != discard_ || !(rules_->ClaimOptions(chair) & op))
    return RC_FAILED;
  ActionBody action = body;
  // A pung waits on a possible win, a kong on a possible rob-kong win, and a chow on any pending
  // claim. A held claim is carried out later by SettleClaims.
  const int waits = op == CLAIM_PUNG   ? rules_->IsWinClaimPending(action)
                    : op == CLAIM_KONG ? rules_->IsRobKongWinPending(action)
                                       : rules_->IsClaimPending(action);
  if (waits) {
    claims_[chair] = {op, action};
    link_.Record("chair " + std::to_string(chair) + " claim held while a higher one may come");
    return RC_CLAIM_PENDING;
  }
  return CarryOut(chair, {op, action}, false, answer) ? RC_OK : RC_FAILED;
}

bool CMJPracticeTable::CarryOut(int chair, Claim claim, bool held, MJTableAnswer* answer) {
  // Chair, source and tile are overwritten with the table's current discard. held marks a claim
  // carried out later by SettleClaims; its actor always hears the notices, since his request was
  // already answered.
  ActionBody& body = claim.body;
  body.id.nChair = chair;
  body.nSource = discarder_;
  body.nTile = discard_;
  const bool toActor = held || options_.echo;
  if (claim.op == CLAIM_PUNG) {
    if (!rules_->ValidatePungRequest(body)) return false;
    rules_->DoPung(body);
    ClaimWonNotice won{body.id};
    ToAll(GM_PUNG_CLAIMED, Bytes(won), chair);
    ToActorAndOthers(chair, GM_PUNG_DONE, Bytes(body), toActor);
  } else if (claim.op == CLAIM_CHOW) {
    // For a chow, the rules' turn is first passed on once when the current chair is not the
    // claimer.
    if (rules_->GetCurrentChair() != chair) rules_->PassTurn();
    if (!rules_->ValidateChowRequest(body)) return false;
    rules_->DoChow(body);
    ClaimWonNotice won{body.id};
    ToAll(GM_CHOW_CLAIMED, Bytes(won), chair);
    ToActorAndOthers(chair, GM_CHOW_DONE, Bytes(body), toActor);
  } else {
    // An exposed kong sends the claimed notice here, and OwnKong then does the meld, the
    // replacement draw and the new turn.
    body.nKongKind = KONG_ON_DISCARD;
    if (!rules_->ValidateKongRequest(body) || !rules_->ValidateExposedKongRequest(body)) return false;
    rules_->RequestKong(body);
    KongClaimedNotice notice{chair, discarder_, discard_, KONG_ON_DISCARD, {}};
    ToAll(GM_KONG_CLAIMED, Bytes(notice), chair);
    return OwnKong(chair, MELD_EXPOSED_KONGS, body, held, answer);
  }
  // The meld's notices end the claim window: "claims cleared" says that nobody claimed, and
  // a melder's client would take it for the end of his own turn.
  ClearClaims();
  rules_->SetCurrentChair(chair);
  EnterTurn(chair, -1, kTurn);
  // A held meld had no reply of its own, so the melder's session gets its hand sent afresh.
  if (held) HandTiles(chair, seats_[chair].session);
  RecordSummary();
  return true;
}

// After a kong of any kind the melder draws the replacement: in the reply of his request
// (answer), or, for a kong the table carried out later, as his hand anew.
bool CMJPracticeTable::OwnKong(int chair, int family, const ActionBody& request, bool held, MJTableAnswer* answer) {
  ActionBody body = request;
  if (family == MELD_EXPOSED_KONGS)
    rules_->DoExposedKong(body);
  else if (family == MELD_CONCEALED_KONGS)
    rules_->DoConcealedKong(body);
  else
    rules_->DoAddedKong(body);
  ClearClaims();
  const int tile = rules_->DrawReplacement(chair);
  // pos is -1 when there is no replacement, and it is written into the body before the meld notice
  // goes out.
  const int pos = tile >= 0 ? rules_->RecordIndexOfCard(tile) : -1;
  ReplacementPos(body) = pos;
  ToActorAndOthers(chair, MeldCode(family), Bytes(body), held || options_.echo);
  // answer is null for kongs carried out later, because SettleClaims and SettleRob pass nullptr.
  // The reply is padded with zeros to kKongReplySize.
  if (answer) {  // with the wall out, the replacement -1
    TileReply reply{0, tile, pos, 0, {}};
    answer->payload.assign(kKongReplySize, 0);
    std::memcpy(answer->payload.data(), &reply, sizeof reply);
  }
  if (tile < 0) {
    link_.Record("chair " + std::to_string(chair) + " finds no replacement: the hand is drawn");
    FinishHand();
    return true;
  }
  rules_->SetCurrentChair(chair);
  rules_->SetMustDiscard();
  EnterTurn(chair, tile, kTurn);
  if (held) HandTiles(chair, seats_[chair].session);
  // Passing false means the melder's own copy of the replacement comes from the reply or from
  // HandTiles, while everyone else sees its back.
  DrawnNotice(chair, tile, pos, false);
  RecordSummary();
  return true;
}

int CMJPracticeTable::OnOwnKong(int chair, int code, const ActionBody& request, MJTableAnswer* answer) {
  // Only the current chair, in its turn, may kong its own tiles. A concealed kong is checked and
  // melded at once.
  if (phase_ != kTurn || chair != current_) return RC_FAILED;
  ActionBody body = request;
  body.nSource = chair;
  if (code == GM_CONCEALED_KONG) {
    if (!rules_->ValidateConcealedKongRequest(body)) return RC_FAILED;
    return OwnKong(chair, MELD_CONCEALED_KONGS, body, false, answer) ? RC_OK : RC_FAILED;
  }
  if (!rules_->ValidateAddedKongRequest(body)) return RC_FAILED;
  rules_->RequestKong(body);
  int32_t robbers[8] = {};
  KongClaimedNotice notice{chair, chair, body.nTile, KONG_OF_OWN_TILES, {}};
  bool robbable = false;
  // The winner scan is read at entries 4 + c for WIN_FOUND. Only chairs other than the kong's
  // maker may rob.
  if (rules_->CollectWinners(body, robbers, 8) > 0) {
    for (int c = 0; c < 4; ++c) {
      const bool may = c != chair && (robbers[4 + c] & WIN_FOUND);
      notice.anClaimFlags[c] = may ? CLAIM_FLAG_WIN : 0;
      robbable |= may;
    }
  }
  if (!robbable) {
    ToAll(GM_KONG_CLAIMED, Bytes(notice), chair);
    return OwnKong(chair, MELD_ADDED_KONGS, body, false, answer) ? RC_OK : RC_FAILED;
  }
  // Held while another chair may rob it.
  ClearClaims();
  // Chairs that cannot rob are marked as answered, so SettleRob waits only for the possible
  // robbers. The notice has no skip, so the kong's maker hears it too.
  for (int c = 0; c < 4; ++c)
    if (!notice.anClaimFlags[c]) claims_[c].op = -1;
  robbed_ = body;
  EnterTurn(chair, -1, kRob);
  ToAll(GM_KONG_CLAIMED, Bytes(notice));
  link_.Record("chair " + std::to_string(chair) + " added kong held while it may be robbed");
  return RC_CLAIM_PENDING;
}

void CMJPracticeTable::SettleRob(bool windowOver) {
  if (phase_ != kRob) return;
  // Returns while any chair has not answered, unless the window is over. A robber's win ends the
  // hand, which leaves kRob and makes this return at the top.
  for (int c = 0; c < 4; ++c)
    if (claims_[c].op == 0 && !windowOver) return;
  OwnKong(robbed_.id.nChair, MELD_ADDED_KONGS, robbed_, true, nullptr);
}

void CMJPracticeTable::SettleClaims(bool windowOver) {
  if (phase_ != kClaims) return;
  int best = -1, bestPriority = -1;
  // The claim with the highest priority wins. Only a strictly higher priority replaces the current
  // best, so on a tie, for example between chairs 1 and 3, the lower chair keeps it.
  for (int c = 0; c < 4; ++c) {
    if (c == discarder_) continue;
    const bool open = rules_->ClaimOptions(c) != 0 && claims_[c].op == 0;
    if (open && !windowOver) return;  // an answer may still come
    if (claims_[c].op > 0) {
      const int priority = rules_->GetClaimPriority(c, discarder_, claims_[c].op);
      if (priority > bestPriority) best = c, bestPriority = priority;
    }
  }
  // When there is no claim, or the best one fails, the turn passes to the chair after the
  // discarder to draw, and everyone hears that claims are cleared.
  if (best >= 0 && CarryOut(best, claims_[best], true, nullptr)) return;
  ClearClaims();
  const int next = rules_->NextChair(discarder_);
  rules_->SetCurrentChair(next);
  EnterTurn(next, -1, kDraw);
  ToAll(GM_CLAIMS_CLEARED, {});
}

int CMJPracticeTable::OnFlower(int chair, const std::vector<uint8_t>& bytes, MJTableAnswer* answer) {
  FlowerBody request{};
  // The payload must be exactly one FlowerBody.
  if (bytes.size() != sizeof request) return RC_FAILED;
  std::memcpy(&request, bytes.data(), sizeof request);
  ActionBody body{};
  body.id = request.id;
  body.nSource = request.nFlower;
  if (phase_ != kTurn || chair != current_ || !rules_->ValidateFlowerRequest(body)) return RC_FAILED;
  const int tile = rules_->DrawAndLayFlower(chair, request.nFlower);
  const int pos = tile >= 0 ? rules_->RecordIndexOfCard(tile) : -1;
  TileReply reply{0, tile, pos, 0, {}};
  answer->payload.assign(sizeof reply, 0);
  std::memcpy(answer->payload.data(), &reply, sizeof reply);
  FlowerDoneNotice notice{request.id, request.nFlower, tile, pos};
  // The flower-laying chair sees the replacement's face when echo is set, and the others see its
  // back. When the wall is out, all see -1, the hand ends, and RC_NO_TILE is returned.
  if (options_.echo) ToChair(chair, GM_FLOWER_DONE, Bytes(notice));
  if (tile >= 0) notice.nReplacement = kHiddenTile;
  ToAll(GM_FLOWER_DONE, Bytes(notice), chair);
  if (tile < 0) {
    FinishHand();
    return RC_NO_TILE;
  }
  rules_->SetMustDiscard();
  EnterTurn(chair, tile, kTurn);
  RecordSummary();
  return RC_OK;
}

int CMJPracticeTable::OnWin(int chair, const WinBody& request) {
  WinBody body = request;
  // Each kind of request is checked against its own phase. A self-drawn win needs the current
  // turn, a discard win the current discard from another chair, and a robbing win an unanswered
  // chair and the kong's tile.
  if (body.nRequest == REQ_SELF_DRAWN) {
    if (phase_ != kTurn || chair != current_) return RC_FAILED;
  } else if (body.nRequest == REQ_DISCARD) {
    if (phase_ != kClaims || chair == discarder_ || body.nSource != discarder_ || body.nTile != discard_)
      return RC_FAILED;
  } else if (body.nRequest == REQ_ROB_KONG) {
    if (phase_ != kRob || claims_[chair].op != 0 || body.nTile != robbed_.nTile) return RC_FAILED;
  } else {
    return RC_FAILED;
  }
  if (Win(body)) return RC_OK;
  // A failed win returns the rules' result code. In the claim window the chair then passes; in the
  // rob window it is marked answered and the rob is settled.
  const int code = rules_->GetWinResultCode(chair);
  if (phase_ == kClaims && claims_[chair].op == 0) {
    rules_->Pass(chair);
    claims_[chair].op = -1;
    SettleClaims(false);
  } else if (phase_ == kRob) {
    claims_[chair].op = -1;
    SettleRob(false);
  }
  return code;
}

bool CMJPracticeTable::Win(WinBody body) {
  // The request must pass CheckWinRequest, and ResolveWin must return a positive value.
  if (!rules_->CheckWinRequest(body) || rules_->ResolveWin(body) <= 0) return false;
  // The first valid request settles the tile for every chair that may win on it: the rules
  // keep all of them or the first in turn order, who need not be the one who asked.
  for (int c = 0; c < 4; ++c)
    if (rules_->WinValue(c) > 0) link_.Record("chair " + std::to_string(c) + " wins");
  FinishHand();
  return true;
}

void CMJPracticeTable::FinishHand() {
  // A hand with no winners is marked drawn before the result is built.
  if (rules_->Summary().nWinners <= 0) rules_->SetOutcomeDrawn();
  checks_.CheckTiles();
  // The buffer is sized in 32-bit words, rounded up: a 10-byte record takes (10 + 3) / 4 = 3
  // words.
  result_.assign(static_cast<size_t>(rules_->GetResultRecordSize() + 3) / 4, 0);
  auto* game = reinterpret_cast<GameResultRecord*>(result_.data());
  rules_->FinishHand(game, 0, 0, 0, LevelTitles());
  for (int c = 0; c < 4; ++c)
    if (const CTableUser* user = rules_->UserAt(c)) holdings_[user->nUserId] = {user->nScore, user->nSilver};
  checks_.CheckResult(result_, static_cast<int>(result_.size() * 4));
  const auto* bytes = reinterpret_cast<const uint8_t*>(result_.data());
  const std::vector<uint8_t> record(bytes, bytes + rules_->GetResultRecordSize());
  // The running digest in stats_ chains across hands over the padded buffer. The logged digest
  // starts fresh from kDigestStart and covers only the record's own bytes, which are also what is
  // sent.
  stats_.nDigest = DigestBytes(stats_.nDigest, bytes, result_.size() * 4);
  ++stats_.nHands;
  ++handsPlayed_;
  ToAll(GM_GAME_RESULT, record);
  if (link_.Recording()) link_.Record("result hand " + std::to_string(hand_) + " " + ToHex(record));
  rules_->EndHand(game, 0);
  phase_ = kIdle;
  // The hand's chairs and tiles are reset to -1 only after the rules have ended the hand.
  current_ = discarder_ = discard_ = drawn_ = -1;
  link_.Record("hand " + std::to_string(handsPlayed_) + " digest " +
               Hex64(DigestBytes(kDigestStart, bytes, record.size())));
  RecordSummary();
}
