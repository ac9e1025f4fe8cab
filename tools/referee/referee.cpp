// The referee's hand flow: the deal, own turns (self-drawn win, own kongs with robbing, the
// discard chosen by the auto-play score), claims answered at virtual times and arbitrated by
// the rules' priorities and waiting windows, draws until the wall is exhausted, then the
// result record, its checks and the end of the hand.
#include "tools/referee/referee.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <map>

#include "dorna/rules/dorna_rules.h"
#include "table/hand_claims.h"
#include "table/hand_melds.h"
#include "table/random.h"
#include "tools/referee/hand_policy.h"

namespace {
constexpr int kGoesOn = 0, kOver = 1, kNobody = 2;
constexpr int kMaxStepsPerHand = 2000;

std::array<int, kDiscardSlots> DiscardList(int card) {
  std::array<int, kDiscardSlots> list;
  list.fill(-1);
  list[0] = card;
  return list;
}
}  // namespace

CReferee::CReferee(int variant, uint32_t seed)
    : variant_(variant == 2 ? 2 : 1),
      clock_(std::make_unique<Clock>()),
      profile_(std::make_unique<CNoProfile>()),
      ids_(std::make_unique<CCountingRandom>()),
      checks_(nullptr, variant_, stats_, [this](const std::string& what) { Fail(what); }),
      lcg_(seed * 2654435761u + 1) {
  SeedRandom(seed);
  TableSeams seams;
  seams.clock = clock_.get();
  seams.profile = profile_.get();
  seams.idSource = ids_.get();
  if (variant_ == 2)
    rules_ = MakeDornaRules(seams);
  else
    rules_ = MakeVelkaRules(seams);
  checks_.SetRules(*rules_);
  slotHooks_ = CurrentHandHooks();
  for (int card = 0; card < kFaceTableIds; ++card) seenSlot_[card] = ToSeenSlot(CardToIndex(card, 0));
  for (int c = 0; c < 4; ++c) {
    auto user = std::make_unique<CTableUser>();
    user->nUserId = 1001 + c;
    rules_->InsertUser(std::move(user), c);
  }
}

CReferee::~CReferee() = default;

void CReferee::Fail(const std::string& what) {
  handFailed_ = true;
  stats_.failures.push_back("hand " + std::to_string(stats_.nHands) + ": " + what);
}

std::string CReferee::CellName(int cell) const {
  const HandNameTable& names = rules_->HandNames();
  return cell >= 0 && cell < kHandNameCells ? std::string(names[cell], strnlen(names[cell], 16)) : std::string();
}

bool CReferee::PlayHand() {
  handFailed_ = false;
  steps_ = 0;
  clock_->now += 60000;
  int out = -1;
  if (rules_->StartGame(&out, PracticeStartArgs()) != 1) {
    Fail("the table refused to start");
    return false;
  }
  checks_.CheckRecords();
  ResetSeen();
  Step();
  int chair = rules_->GetCurrentChair();
  int drawn = rules_->FirstHeldCard(chair);
  int state = kGoesOn;
  while (state == kGoesOn && ++steps_ < kMaxStepsPerHand) {
    state = OwnTurn(chair, drawn);
    if (state == kGoesOn) Step();
    chair = nextChair_;
    drawn = nextDrawn_;
  }
  if (state == kGoesOn) Fail("the hand does not end");
  if (rules_->Summary().nWinners <= 0) rules_->SetOutcomeDrawn();
  checks_.CheckTiles();
  std::vector<int32_t>& record = record_;  // kept across hands: one allocation per game
  record.assign(static_cast<size_t>(rules_->GetResultRecordSize() + 3) / 4, 0);
  auto* game = reinterpret_cast<GameResultRecord*>(record.data());
  LevelNameMap names;
  rules_->FinishHand(game, 0, 0, 0, names);
  checks_.CheckResult(record, static_cast<int>(record.size() * 4));
  stats_.nDigest = DigestBytes(stats_.nDigest, reinterpret_cast<const uint8_t*>(record.data()), record.size() * 4);
  rules_->EndHand(game, 0);
  ++stats_.nHands;
  return !handFailed_;
}

// Own turn: a self-drawn win, own kongs (each with its replacement), else a discard.
int CReferee::OwnTurn(int chair, int drawn) {
  if (drawn >= 0) {
    for (int kongs = 0; kongs < 8; ++kongs) {
      WinBody win = PolicyWinRequest(chair, 0, chair, drawn, REQ_SELF_DRAWN);
      if (rules_->CheckWinRequest(win) && rules_->ResolveWin(win) > 0) return kOver;
      const int kong = TryOwnKong(chair);
      if (kong < 0) break;
      if (kong == kOver) return kOver;
      Step();
      drawn = nextDrawn_;
    }
  }
  return DiscardAndClaims(chair);
}

int CReferee::PickDiscard(int chair) {
  // The chair's held cards in deck order (as GetHeldCards lists them), their seen slots and
  // the copies neither seen nor held, in one pass.
  int positions[kAutoHandSlots];
  const int n = rules_->HeldPositions(chair, positions, kAutoHandSlots);
  const std::vector<CardRecord>& deck = rules_->Deck();
  int hand[kAutoHandSlots + 1];
  std::fill(hand + n, std::end(hand), -1);
  int slots[kAutoHandSlots];
  int remaining[kSeenSlots];  // the spare slot past the faces is counted and not read
  int suits[kAutoSuitCount + 1];
  const bool kept = UpdateSeen();
  if (kept)
    SeenFor(chair, remaining, suits);
  else
    std::fill(std::begin(remaining), std::end(remaining), 0);  // counted from scratch below
  for (int i = 0; i < n; ++i) {
    hand[i] = deck[static_cast<size_t>(positions[i])].nCard;
    slots[i] = SeenSlot(hand[i]);
    --remaining[slots[i]];
  }
  if (!kept) CountSeen(chair, hand, n, remaining, suits);
#ifndef NDEBUG
  int recount[kAutoIndexCount];
  int recountSuits[kAutoSuitCount + 1];
  CountSeen(chair, hand, n, recount, recountSuits);
  if (!std::equal(recount, recount + kAutoIndexCount, remaining) ||
      !std::equal(suits, suits + kAutoSuitCount, recountSuits))
    Fail("the seen counts kept across the hand differ from a recount");
#endif
  // The seen slots are the score's faces while the hooks they were made under are in place;
  // a slot outside the faces (the spare) makes the faces' pick answer -1.
  const HandHooks& hooks = CurrentHandHooks();
  int pos = hooks.suit == slotHooks_.suit && hooks.rank == slotHooks_.rank
                ? PickAutoDiscardOfFaces(slots, n, remaining, suits, weights_)
                : -1;
  if (pos < 0) pos = PickAutoDiscard(hand, remaining, suits, weights_, n);
  return hand[pos] >= 0 ? hand[pos] : hand[0];
}

int CReferee::DiscardAndClaims(int chair) {
  const int card = PickDiscard(chair);
  const std::array<int, kDiscardSlots> list = DiscardList(card);
  if (card < 0 || rules_->PlayCards(chair, list.data()) == 0) {
    Fail("discard refused");
    return kOver;
  }
  rules_->OpenClaims();
  Step();
  const int claimed = ArbitrateClaims(chair, card);
  if (claimed != kNobody) return claimed;
  const int next = rules_->NextChair(chair);
  rules_->SetCurrentChair(next);
  return DrawNext(next);
}

int CReferee::DrawNext(int chair) {
  const int pos = rules_->DrawTile(chair);
  if (pos < 0) return kOver;  // the wall is exhausted: a drawn hand
  rules_->SetMustDiscard();
  nextChair_ = chair;
  nextDrawn_ = rules_->Deck()[static_cast<size_t>(pos)].nCard;
  return kGoesOn;
}
