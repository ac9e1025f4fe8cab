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

namespace {
constexpr int kGoesOn = 0, kOver = 1, kNobody = 2;
constexpr int kMaxStepsPerHand = 2000;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a over the bytes. A zero byte only multiplies by the prime, so eight of them at once
// multiply by its eighth power: result records are mostly zeros.
uint64_t DigestBytes(uint64_t digest, const uint8_t* bytes, size_t n) {
  constexpr uint64_t kPrime2 = kFnvPrime * kFnvPrime, kPrime4 = kPrime2 * kPrime2;
  constexpr uint64_t kPrime8 = kPrime4 * kPrime4;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (word == 0) {
      digest *= kPrime8;
      continue;
    }
    for (size_t j = i; j < i + 8; ++j) digest = (digest ^ bytes[j]) * kFnvPrime;
  }
  for (; i < n; ++i) digest = (digest ^ bytes[i]) * kFnvPrime;
  return digest;
}

std::array<int, kDiscardSlots> DiscardList(int card) {
  std::array<int, kDiscardSlots> list;
  list.fill(-1);
  list[0] = card;
  return list;
}
}  // namespace

class CReferee::Profile : public ITableProfile {
 public:
  int GetInt(const char*, const char*, int fallback) override { return fallback; }
  std::string GetString(const char*, const char*, const char* fallback, int) override { return fallback; }
  void WriteString(const char*, const char*, const char*) override {}
};

class CReferee::Ids : public RandomSource {
 public:
  uint32_t Next() override { return counter++; }  // one id byte per value: 0, 1, 2, ...
  uint32_t counter = 0;
};

CReferee::CReferee(int variant, uint32_t seed)
    : variant_(variant == 2 ? 2 : 1),
      clock_(std::make_unique<Clock>()),
      profile_(std::make_unique<Profile>()),
      ids_(std::make_unique<Ids>()),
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

int CReferee::MainCell(const WinResult& w) const {
  for (int k = 0; k < rules_->MainCellCount(); ++k) {
    if (w.anValue[k] > 0) return k;
  }
  return -1;
}

bool CReferee::PlayHand() {
  handFailed_ = false;
  steps_ = 0;
  clock_->now += 60000;
  StartArgs args;
  args.settings.nMinScore = INT_MIN / 2;
  args.settings.nMaxScore = INT_MAX / 2;
  args.nPointStake = 1;
  int out = -1;
  if (rules_->StartGame(&out, args) != 1) {
    Fail("the table refused to start");
    return false;
  }
  CheckRecords();
  ResetSeen();
  int chair = rules_->GetCurrentChair();
  int drawn = rules_->FirstHeldCard(chair);
  int state = kGoesOn;
  while (state == kGoesOn && ++steps_ < kMaxStepsPerHand) {
    state = OwnTurn(chair, drawn);
    chair = nextChair_;
    drawn = nextDrawn_;
  }
  if (state == kGoesOn) Fail("the hand does not end");
  if (rules_->Summary().nWinners <= 0) rules_->SetOutcomeDrawn();
  CheckTiles();
  std::vector<int32_t>& record = record_;  // kept across hands: one allocation per game
  record.assign(static_cast<size_t>(rules_->GetResultRecordSize() + 3) / 4, 0);
  auto* game = reinterpret_cast<GameResultRecord*>(record.data());
  LevelNameMap names;
  rules_->FinishHand(game, 0, 0, 0, names);
  CheckResult(record, static_cast<int>(record.size() * 4));
  stats_.nDigest = DigestBytes(stats_.nDigest, reinterpret_cast<const uint8_t*>(record.data()), record.size() * 4);
  rules_->EndHand(game, 0);
  ++stats_.nHands;
  return !handFailed_;
}

// Own turn: a self-drawn win, own kongs (each with its replacement), else a discard.
int CReferee::OwnTurn(int chair, int drawn) {
  if (drawn >= 0) {
    for (int kongs = 0; kongs < 8; ++kongs) {
      WinBody win{};
      win.id.nChair = chair;
      win.nSource = chair;
      win.nTile = drawn;
      win.nRequest = REQ_SELF_DRAWN;
      if (rules_->CheckWinRequest(win) && rules_->ResolveWin(win) > 0) return kOver;
      const int kong = TryOwnKong(chair);
      if (kong < 0) break;
      if (kong == kOver) return kOver;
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
