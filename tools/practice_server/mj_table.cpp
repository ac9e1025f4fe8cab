// Seats, watchers and the requests of the table: who may ask what, and when.
#include "tools/practice_server/mj_table.h"

#include <cstring>

#include "dorna/rules/dorna_rules.h"
#include "framework/game_protocol.h"
#include "table/random.h"
#include "tools/referee/hand_policy.h"

namespace {

// Byte offsets of the 4-byte words read from the enter record. Score and silver become the user's
// holding only at his first entry (see SeatUser).
constexpr size_t kEnterUserAt = 0, kEnterChairAt = 20, kEnterLookOnAt = 56, kEnterScoreAt = 60, kEnterSilverAt = 64;
// The server's bots hold what the lobby gives a newcomer.
constexpr CMJPracticeTable::Holding kBotHolding{500, 10000};

// Reads a host-order word. A word past the body's end reads 0 rather than failing, so callers
// check the body size where a 0 could pass.
int32_t WordAt(const std::vector<uint8_t>& body, size_t at) {
  int32_t v = 0;
  if (at + 4 <= body.size()) std::memcpy(&v, body.data() + at, 4);
  return v;
}

// Accepts only a body of exactly size bytes. *out is zeroed first, so a size smaller than T leaves
// the rest of T zero.
template <class T>
bool Read(const std::vector<uint8_t>& body, T* out, size_t size = sizeof(T)) {
  if (body.size() != size) return false;
  *out = T{};
  std::memcpy(out, body.data(), size);
  return true;
}

}  // namespace

// checks_ is built before rules_ exist. SetRules at the end binds them once made. Its failure
// callback numbers the failure handsPlayed_ + 1, the hand under way.
CMJPracticeTable::CMJPracticeTable(const MJTableOptions& options, IMJTableLink& link, Clock& clock)
    : options_(options),
      link_(link),
      clock_(clock),
      checks_(nullptr, options.variant == 2 ? 2 : 1, stats_,
              [this](const std::string& what) {
                stats_.failures.push_back("hand " + std::to_string(handsPlayed_ + 1) + ": " + what);
                link_.Record("hand check failed: " + what);
              }),
      handSeed_(options.seed) {
  if (options_.deckPath.empty())
    profile_ = std::make_unique<CNoProfile>();
  else
    profile_ = std::make_unique<CIniFileProfile>(options_.deckPath);
  // The seams keep raw pointers to clock_, profile_ and ids_. All three are declared before
  // rules_, so they are destroyed after it.
  TableSeams seams;
  seams.clock = &clock_;
  seams.profile = profile_.get();
  seams.idSource = &ids_;
  // Variant 2 plays on MakeDornaRules and any other value on MakeVelkaRules; both are held as
  // CVelkaRules.
  if (options_.variant == 2)
    rules_ = MakeDornaRules(seams);
  else
    rules_ = MakeVelkaRules(seams);
  rules_->SetTurnSeconds(options_.turnSeconds);
  rules_->SetClaimSeconds(options_.claimSeconds);
  checks_.SetRules(*rules_);
}

CMJPracticeTable::~CMJPracticeTable() = default;

uint32_t CMJPracticeTable::Now() const { return clock_.NowMs(); }

// The unsigned difference is read as signed, so a phaseStart_ set ahead of now gives 0: Now 5000
// and phaseStart_ 6500 give -1500, hence 0. A wrap of the millisecond clock still gives the small
// true difference.
uint32_t CMJPracticeTable::Waited() const {
  const int32_t waited = static_cast<int32_t>(Now() - phaseStart_);
  return waited > 0 ? static_cast<uint32_t>(waited) : 0;
}

// An unknown user holds zero score and zero silver.
CMJPracticeTable::Holding CMJPracticeTable::HoldingOf(int user) const {
  const auto known = holdings_.find(user);
  return known == holdings_.end() ? Holding{} : known->second;
}

void CMJPracticeTable::SeatUser(int chair, int user, bool bot, const Holding& lobby) {
  // emplace keeps an existing entry, so a returning user or bot keeps the table's numbers. The
  // lobby's numbers count only at first entry. The level is derived from the held score.
  const Holding held = holdings_.emplace(user, lobby).first->second;
  auto tableUser = std::make_unique<CTableUser>();
  tableUser->nUserId = user;
  tableUser->nScore = held.score;
  tableUser->nSilver = held.silver;
  tableUser->nLevel = rules_->GetLevel(held.score, 1);
  rules_->InsertUser(std::move(tableUser), chair);
  // The seat is reset, so session 0 and ready false hold until Enter or OnStart set them.
  seats_[chair] = Seat{};
  seats_[chair].user = user;
  seats_[chair].bot = bot;
}

bool CMJPracticeTable::HasBots() const {
  for (const Seat& s : seats_)
    if (s.bot) return true;
  return false;
}

int CMJPracticeTable::SessionOf(int chair) const { return chair >= 0 && chair < 4 ? seats_[chair].session : 0; }

// Session 0 never matches, because empty and dropped seats hold 0. The lowest matching chair wins.
int CMJPracticeTable::ChairOf(int session) const {
  for (int c = 0; c < 4; ++c)
    if (session != 0 && seats_[c].session == session) return c;
  return -1;
}

CMJPracticeTable::Awaits CMJPracticeTable::AwaitsFrom(int chair) const {
  if (chair < 0 || chair >= 4) return Awaits::kNothing;
  switch (phase_) {
    case kTurn:
      return chair == current_ ? Awaits::kDiscard : Awaits::kNothing;
    case kDraw:
      return chair == current_ ? Awaits::kDraw : Awaits::kNothing;
    case kClaims:
      // A chair owes a claim answer only if it did not discard, has not answered yet (op 0) and
      // the rules offer it some claim.
      return chair != discarder_ && claims_[chair].op == 0 && rules_->ClaimOptions(chair) != 0 ? Awaits::kClaimAnswer
                                                                                               : Awaits::kNothing;
    case kRob:
      return claims_[chair].op == 0 ? Awaits::kRobAnswer : Awaits::kNothing;
    case kIdle:
      break;
  }
  return Awaits::kNothing;
}

// Watchers pass chair -1, which reaches the rules as a final argument of 1 instead of 0.
std::vector<uint8_t> CMJPracticeTable::TableStateOf(int chair) const {
  std::vector<uint8_t> state(sizeof(TableState), 0);
  rules_->BuildStartRecord(reinterpret_cast<int32_t*>(state.data()), static_cast<int>(state.size()), chair,
                           chair >= 0 && chair < 4 ? 0 : 1);
  return state;
}

MJTableAnswer CMJPracticeTable::Enter(int session, const std::vector<uint8_t>& body, int enteredResult) {
  if (body.size() != kEnterGameRecordSize) return {RC_REQUEST_FAILED, {}};
  const int user = WordAt(body, kEnterUserAt), chair = WordAt(body, kEnterChairAt);
  const bool lookOn = WordAt(body, kEnterLookOnAt) != 0;
  // A zero or negative user, or a chair outside 0..3, is refused before any state changes.
  if (chair < 0 || chair >= 4 || user <= 0) {
    link_.Record("enter refused: chair " + std::to_string(chair) + " user " + std::to_string(user));
    return {RC_FAILED, {}};
  }
  // A session may hold only one chair; entering the same chair again passes.
  const int held = ChairOf(session);
  if (held >= 0 && held != chair) {
    link_.Record("enter refused: session " + std::to_string(session) + " holds chair " + std::to_string(held));
    return {RC_FAILED, {}};
  }
  if (lookOn) {
    // A watcher starts with permitted false and sees no tiles until the watched player allows it
    // in OnWatchRequest.
    watchers_.push_back({session, user, chair, false});
    return {enteredResult, TableStateOf(-1)};
  }
  Seat& seat = seats_[chair];
  const bool returning = seat.user == user && !seat.bot;
  // A seat can be taken when it is empty, by its own user returning, or from a bot between hands;
  // a bot keeps its chair during a hand.
  if (seat.user != 0 && !returning && !(seat.bot && phase_ == kIdle)) {
    link_.Record("enter refused: chair " + std::to_string(chair) + " is held by user " + std::to_string(seat.user));
    return {RC_FAILED, {}};
  }
  // A returning user still bound to another session is refused, so a seat never has two sessions.
  if (returning && seat.session != 0 && seat.session != session) {
    link_.Record("enter refused: user " + std::to_string(user) + " is connected on another session");
    return {RC_FAILED, {}};
  }
  if (!returning) {
    // A bot (or other occupant) is removed from the rules before the newcomer is inserted in its
    // chair.
    if (seat.user != 0) rules_->RemoveUserFromChair(seat.user, chair);
    SeatUser(chair, user, false, {WordAt(body, kEnterScoreAt), WordAt(body, kEnterSilverAt)});
  }
  // back must be computed before seat.session is overwritten on the next line. Only a player whose
  // seat had been dropped announces PRESENCE_BACK.
  const bool back = returning && seat.session == 0;
  seat.session = session;
  if (back) Presence(chair, PRESENCE_BACK);
  // The table state goes only to a player who comes into a running hand: a client that gets
  // one takes the entry for a resumed game and never presses start.
  if (!InHand()) return {enteredResult, {}};
  return {enteredResult, TableStateOf(chair)};
}

void CMJPracticeTable::Leave(int session) {
  // Walks backwards so that an erase does not shift entries not yet visited.
  for (size_t i = watchers_.size(); i-- > 0;)
    if (watchers_[i].session == session) watchers_.erase(watchers_.begin() + static_cast<long>(i));
  // Repeats ChairOf until the session holds no chair. User and holding stay, so Enter later treats
  // the same user as returning.
  for (int chair; (chair = ChairOf(session)) >= 0;) {
    seats_[chair].session = 0;
    seats_[chair].ready = false;
    link_.Record("chair " + std::to_string(chair) + " dropped; the seat is kept");
    Presence(chair, PRESENCE_LEFT);
  }
}

bool CMJPracticeTable::Identified(int chair, const IdentityBlock& id) const {
  return chair >= 0 && id.nChair == chair && id.nUserId == seats_[chair].user;
}

namespace {
// The codes the table answers; the server refuses any other as unknown.
bool IsTableCode(int code) {
  switch (code) {
    case GM_START:
    case GM_ASK_WATCH_CARDS:
    case GM_ANSWER_WATCH_CARDS:
    case GM_DISCARD:
    case GM_DRAW:
    case GM_PASS:
    case GM_CLAIM_PUNG:
    case GM_CLAIM_KONG:
    case GM_CLAIM_CHOW:
    case GM_PUNG:
    case GM_CHOW:
    case GM_EXPOSED_KONG:
    case GM_CONCEALED_KONG:
    case GM_ADDED_KONG:
    case GM_FLOWER:
    case GM_WIN:
    case GM_IDLE_DROP:
    case GM_PLAYER_PRESENCE:
    case GM_CODE_229505:
      return true;
  }
  return false;
}
}  // namespace

bool CMJPracticeTable::Request(int session, int code, const std::vector<uint8_t>& body, MJTableAnswer* answer) {
  if (!IsTableCode(code)) {
    if (code >= kFirstMahjongCode) link_.Record("refused: unknown code " + std::to_string(code));
    return false;
  }
  // The result starts as RC_FAILED, so each early "return true" below answers a refusal.
  answer->result = RC_FAILED;
  answer->payload.clear();
  const int chair = ChairOf(session);
  bool watcher = false;
  for (const Watcher& w : watchers_) watcher |= w.session == session;
  if (code == GM_ASK_WATCH_CARDS || code == GM_ANSWER_WATCH_CARDS) {
    // The comma expression records the refusal and still returns true, because the code belongs to
    // the table.
    if (chair < 0 && !watcher) return link_.Record("refused: a request before ENTER"), true;
    answer->result = OnWatchRequest(session, code, body) ? RC_OK : RC_FAILED;
    return true;
  }
  if (chair < 0) {
    link_.Record("refused: code " + std::to_string(code) + " from a session that sits at no chair");
    return true;
  }
  IdentityBlock id{};
  // The memcpy runs only when the body is long enough, and the trailing false keeps it from
  // deciding the test.
  if (body.size() < sizeof id || (std::memcpy(&id, body.data(), sizeof id), false)) {
    link_.Record("refused: code " + std::to_string(code) + " too short for its identity");
    return true;
  }
  // The time-out moves name the chair acted for; the sender is checked by them.
  const bool forOther = (code == GM_DRAW || code == GM_DISCARD) && id.nChair != chair;
  // A draw or discard naming another chair skips this check. OnDraw and OnDiscard then check the
  // sender's own fields and the chair order.
  if (!forOther && !Identified(chair, id)) {
    link_.Record("refused: code " + std::to_string(code) + " names user " + std::to_string(id.nUserId) + " chair " +
                 std::to_string(id.nChair) + ", not its session's");
    return true;
  }
  ActionBody action{};
  WinBody win{};
  switch (code) {
    case GM_START:
      answer->result = OnStart(chair, body);
      break;
    case GM_DISCARD:
      answer->result = OnDiscard(session, chair, body);
      break;
    case GM_DRAW:
      answer->result = OnDraw(session, chair, body, answer);
      break;
    case GM_PASS:
      answer->result = OnPass(chair, body);
      break;
    case GM_PUNG:
    case GM_CHOW:
    case GM_EXPOSED_KONG:
      answer->result = Read(body, &action) ? OnClaim(chair, code, action, answer) : RC_FAILED;
      break;
    case GM_CONCEALED_KONG:
    case GM_ADDED_KONG:
      answer->result = Read(body, &action) ? OnOwnKong(chair, code, action, answer) : RC_FAILED;
      break;
    case GM_FLOWER:
      answer->result = OnFlower(chair, body, answer);
      break;
    case GM_WIN:
      answer->result = Read(body, &win) ? OnWin(chair, win) : RC_FAILED;
      break;
    case GM_CLAIM_PUNG:
    case GM_CLAIM_CHOW:
    case GM_CLAIM_KONG:
      // Announcements: the meld request itself decides.
      answer->result = body.size() == sizeof(ActionBody) ? RC_OK : RC_FAILED;
      // A kong claim answers with kClaimKongReplySize zero bytes; the other claims answer with no
      // payload.
      if (code == GM_CLAIM_KONG && answer->result == RC_OK) answer->payload.assign(kClaimKongReplySize, 0);
      break;
    case GM_IDLE_DROP:
    case GM_CODE_229505:
      answer->result = body.size() == sizeof(IdentityRequestBody) ? RC_OK : RC_FAILED;
      break;
    case GM_PLAYER_PRESENCE:
      // Presence is relayed to every chair except the sender, and only when the body has exactly
      // the size of IdentityRequestBody.
      if (body.size() != sizeof(IdentityRequestBody)) break;
      ToAll(GM_PLAYER_PRESENCE, body, chair);
      answer->result = RC_OK;
      break;
  }
  // A held claim and an empty wall are answers, not refusals.
  if (answer->result != RC_OK && answer->result != RC_CLAIM_PENDING && answer->result != RC_NO_TILE)
    link_.Record("refused: code " + std::to_string(code) + " from chair " + std::to_string(chair) + ": result " +
                 std::to_string(answer->result));
  // True means the table handled the code, even when it refused it; the refusal travels in
  // answer->result.
  return true;
}

int CMJPracticeTable::OnStart(int chair, const std::vector<uint8_t>& body) {
  // The start is relayed before any check, so others hear a late or surplus start too.
  ToAll(GM_START, body, options_.echoStart ? -1 : chair);
  if (phase_ != kIdle) return RC_OK;  // a late start is relayed, nothing more
  if (options_.hands > 0 && handsPlayed_ >= options_.hands) {
    link_.Record("the " + std::to_string(handsPlayed_) + " hands asked for are played");
    return RC_OK;
  }
  seats_[chair].ready = true;
  for (int c = 0; c < 4; ++c) {
    // With botsFill, each empty chair c gets bot user 1011 + c at kBotHolding. Bots count as
    // ready, and an empty chair without botsFill stays unready and blocks the hand.
    if (seats_[c].user == 0 && options_.botsFill) SeatUser(c, 1011 + c, true, kBotHolding);
    if (seats_[c].bot) seats_[c].ready = true;
  }
  for (const Seat& seat : seats_)
    if (!seat.ready) return RC_OK;
  StartHand();
  return RC_OK;
}

// Players' seats are left as they are and their ready flags are not consulted; the hand starts
// only from kIdle.
void CMJPracticeTable::StartBotsOnly() {
  for (int c = 0; c < 4; ++c) {
    if (seats_[c].user != 0) continue;
    SeatUser(c, 1011 + c, true, kBotHolding);
    seats_[c].ready = true;
  }
  if (phase_ == kIdle) StartHand();
}

int CMJPracticeTable::OnDiscard(int session, int chair, const std::vector<uint8_t>& body) {
  DiscardBody discard{};
  // The count is read before the size is known. For a short body WordAt gives 0, and the size test
  // then refuses the body, so the memcpy copies exactly DiscardBodySize(count) bytes.
  const int32_t count = WordAt(body, offsetof(DiscardBody, nCount));
  if (body.size() < DiscardBodySize(0) || count < 0 || count > kMaxDiscardCount ||
      body.size() != DiscardBodySize(count))
    return RC_FAILED;
  std::memcpy(&discard, body.data(), body.size());
  (void)session;
  if (discard.id.nChair != chair) {
    // A time-out discard for the chair whose turn it is, sent by the chair before it.
    const int acted = discard.id.nChair;
    // Only the chair before the current one may discard for it, once per turn and after the turn's
    // time: with turnSeconds 15, chair 1 may act for chair 2 once Waited reaches 15000 ms.
    if (phase_ != kTurn || acted != current_ || discard.nTimedOut != 1 || discard.nSenderChair != chair ||
        discard.nSenderUser != seats_[chair].user || (chair + 1) % 4 != acted || discard.id.nUserId != UserOf(acted))
      return RC_FAILED;
    if (timeoutUsed_ || Waited() < static_cast<uint32_t>(options_.turnSeconds) * 1000u) return RC_FAILED;
    timeoutUsed_ = true;
    // The rules replace the sent tiles with their default choice, and anCard[0] is then discarded.
    rules_->PrepareDefaultAction(&discard);
    return Discard(acted, discard.anCard[0]) ? RC_OK : RC_DISCARD_REFUSED;
  }
  // An own discard needs at least one card, and only anCard[0] is used.
  if (phase_ != kTurn || chair != current_ || count < 1) return RC_DISCARD_REFUSED;
  return Discard(chair, discard.anCard[0]) ? RC_OK : RC_DISCARD_REFUSED;
}

int CMJPracticeTable::OnDraw(int session, int chair, const std::vector<uint8_t>& body, MJTableAnswer* answer) {
  DrawBody draw{};
  if (!Read(body, &draw)) return RC_FAILED;
  (void)session;
  int drawer = chair;
  if (draw.id.nChair != chair) {
    drawer = draw.id.nChair;
    // A time-out draw follows the discard rule: it is sent by the previous chair, in kDraw, once
    // per turn and after turnSeconds.
    if (draw.nSenderChair != chair || draw.nSenderUser != seats_[chair].user || (chair + 1) % 4 != drawer ||
        draw.id.nUserId != UserOf(drawer))
      return RC_FAILED;
    if (phase_ != kDraw || drawer != current_ || timeoutUsed_ ||
        Waited() < static_cast<uint32_t>(options_.turnSeconds) * 1000u)
      return RC_FAILED;
    timeoutUsed_ = true;
  } else if (phase_ != kDraw || chair != current_) {
    return RC_FAILED;
  }
  TileReply reply{};
  const bool drawn = Draw(drawer, &reply);
  // A tile drawn for another chair is masked, so the sender learns only whether a tile came.
  if (drawer != chair && reply.nTile >= 0) reply.nTile = kHiddenTile;  // the sender may not see it
  answer->payload.assign(sizeof reply, 0);
  std::memcpy(answer->payload.data(), &reply, sizeof reply);
  // The reply goes back even on an empty wall, with RC_NO_TILE, which Request does not record as a
  // refusal.
  return drawn ? RC_OK : RC_NO_TILE;
}

int CMJPracticeTable::OnPass(int chair, const std::vector<uint8_t>& body) {
  if (body.size() != sizeof(PassBody)) return RC_FAILED;
  // A pass marks the chair as answered with op -1, and SettleClaims may then carry out a held
  // claim or move to the next draw.
  if (phase_ == kClaims && chair != discarder_ && claims_[chair].op == 0) {
    rules_->Pass(chair);
    claims_[chair].op = -1;
    SettleClaims(false);
    return RC_OK;
  }
  // The chair that made the added kong cannot pass on its own rob window.
  if (phase_ == kRob && claims_[chair].op == 0 && chair != robbed_.id.nChair) {
    claims_[chair].op = -1;
    SettleRob(false);
    return RC_OK;
  }
  return RC_FAILED;
}

bool CMJPracticeTable::OnWatchRequest(int session, int code, const std::vector<uint8_t>& body) {
  if (code == GM_ASK_WATCH_CARDS) {
    // The first watcher entry of the session is used, and the watched chair receives a notice
    // carrying the asker's user id.
    for (const Watcher& w : watchers_) {
      if (w.session != session || body.size() != sizeof(IdentityRequestBody)) continue;
      std::vector<uint8_t> notice(4);
      std::memcpy(notice.data(), &w.user, 4);
      ToChair(w.chair, GM_ASK_WATCH_CARDS, notice);
      return true;
    }
    link_.Record("refused: a watch request of " + std::to_string(body.size()) +
                 " bytes, or from a session that watches nobody");
    return false;
  }
  WatchAnswerBody answer{};
  const int chair = ChairOf(session);
  // Only a seated player whose identity matches its own session may answer a watch request.
  if (!Read(body, &answer) || chair < 0 || !Identified(chair, answer.id)) {
    link_.Record("refused: a watch answer of " + std::to_string(body.size()) +
                 " bytes, or naming no player of its session");
    return false;
  }
  link_.Record("watch answer chair " + std::to_string(chair) + " asker " + std::to_string(answer.nAsker) + " allow " +
               std::to_string(answer.nAllow));
  // Every watcher entry of that user on this chair is updated and sent the answer body; an allowed
  // one receives the chair's hand tiles.
  for (Watcher& w : watchers_) {
    if (w.user != answer.nAsker || w.chair != chair) continue;
    w.permitted = answer.nAllow == 1;
    link_.Notice(w.session, GM_WATCH_PERMISSION, body);
    if (w.permitted) HandTiles(chair, w.session);
  }
  return true;
}
