// The referee's claims: own kongs (an added kong may be robbed), and the answers to a
// discard, each sent at a virtual time within the claim window; a claim that a higher one
// holds up waits on the rules' window, as a client's request would.
#include <algorithm>

#include "table/hand_claims.h"
#include "table/hand_melds.h"
#include "tools/referee/hand_policy.h"
#include "tools/referee/referee.h"

namespace {
// Step results: kGoesOn means play continues, kOver means the hand has ended, and kNobody means no
// claim was carried out.
constexpr int kGoesOn = 0, kOver = 1, kNobody = 2;
// Answers arrive at a random 0 to 2999 ms after the discard; parked claims are carried out once
// 20000 ms have passed.
constexpr uint32_t kAnswerSpreadMs = 3000;
constexpr uint32_t kWindowMs = 20000;

// With null cards, all three card slots are -1.
ActionBody Action(int chair, int source, int tile, const int* cards, int kind) {
  ActionBody body{};
  body.id.nChair = chair;
  body.nSource = source;
  body.nTile = tile;
  for (int i = 0; i < 3; ++i) body.anCard[i] = cards ? cards[i] : -1;
  body.nKongKind = kind;
  return body;
}
// An insertion sort keeping equal entries in their order, for the four answers at most: a
// stable sort of the library takes a buffer from the heap.
template <typename T, typename Less>
void SortStably(T* items, int n, Less less) {
  // An item moves left only past entries strictly greater than it, so equal entries keep their
  // order.
  for (int i = 1; i < n; ++i) {
    const T item = items[i];
    int j = i;
    for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}
}  // namespace

// Linear congruential step that returns the top 24 bits. For example, from lcg_ 0 the state
// becomes 1013904223 and the result is 3960563; modulo 3000, that gives an answer at start + 563.
uint32_t CReferee::NextRandom() {
  lcg_ = lcg_ * 1664525u + 1013904223u;
  return lcg_ >> 8;
}

int CReferee::HeldCards(int chair, int* out) const { return PolicyHeldCards(*rules_, chair, out); }

int CReferee::HeldOfFace(int chair, int face, int except, int* out, int n) const {
  return PolicyHeldOfFace(*rules_, chair, face, except, out, n);
}

int CReferee::HeldOfFace(int chair, int tile, int* out, int n) const {
  // Derives the face from the tile and passes the tile itself as the card to leave out.
  return HeldOfFace(chair, FaceIndexOf(tile, rules_->Rule()), tile, out, n);
}

// -1 when no own kong was made; kOver when the hand ended; else the replacement is drawn.
int CReferee::TryOwnKong(int chair) {
  // A concealed kong is made at once. An added kong is first requested so that other chairs can
  // rob it; the first chair whose rob-kong win checks and resolves ends the hand. Otherwise the
  // added kong is completed. Either kong then draws a replacement, and a negative draw ends the
  // hand.
  ActionBody body;
  const int family = PolicyOwnKong(*rules_, chair, &body);
  if (family < 0) return -1;
  if (family == MELD_CONCEALED_KONGS) {
    rules_->DoConcealedKong(body);
    ++stats_.nKongs;
    ++stats_.nConcealedKongs;
  } else {
    rules_->RequestKong(body);
    int32_t robbers[8] = {};
    if (rules_->CollectWinners(body, robbers, 8) > 0) {
      for (int c = 0; c < 4; ++c) {
        // Only slots 4 to 7 are read, one per chair, for the WIN_FOUND flag.
        if (!(robbers[4 + c] & WIN_FOUND)) continue;
        WinBody win = PolicyWinRequest(c, 0, chair, body.nTile, REQ_ROB_KONG, KONG_OF_OWN_TILES);
        if (rules_->CheckWinRequest(win) && rules_->ResolveWin(win) > 0) return kOver;
      }
    }
    rules_->DoAddedKong(body);
    ++stats_.nKongs;
    ++stats_.nAddedKongs;
  }
  const int replacement = rules_->DrawReplacement(chair);
  if (replacement < 0) return kOver;
  nextDrawn_ = replacement;
  return kGoesOn;
}

// Each chair other than the discarder that has claim options gets a policy answer, its priority
// and a random arrival time. Answers are handled in time order, with stable sorting so chair order
// breaks ties. A pass is recorded; a win that fails its check becomes a pass. A pung, kong or chow
// held up by a pending higher claim is parked; otherwise it is carried out, and any result except
// kNobody is returned at once.
int CReferee::ArbitrateClaims(int discarder, int card) {
  const uint32_t start = clock_->now;
  Claim answers[4];
  int nAnswers = 0;
  for (int c = 0; c < 4; ++c) {
    const int options = rules_->ClaimOptions(c);
    if (c == discarder || options == 0) continue;
    const int op = PolicyClaim(options, TakesChows(c));
    answers[nAnswers++] = {c, op, rules_->GetClaimPriority(c, discarder, op), start + NextRandom() % kAnswerSpreadMs};
  }
  SortStably(answers, nAnswers, [](const Claim& a, const Claim& b) { return a.at < b.at; });
  Claim parked[4];
  int nParked = 0;
  for (int a = 0; a < nAnswers; ++a) {
    const Claim& claim = answers[a];
    // Because answers are sorted by arrival time, the clock only moves forward here.
    clock_->now = claim.at;
    if (claim.op == 0) {
      rules_->Pass(claim.chair);
      continue;
    }
    if (claim.op == CLAIM_WIN) {
      WinBody win = PolicyWinRequest(claim.chair, 0, discarder, card, REQ_DISCARD);
      if (rules_->CheckWinRequest(win) && rules_->ResolveWin(win) > 0) return kOver;
      rules_->Pass(claim.chair);
      continue;
    }
    const ActionBody body = Action(claim.chair, discarder, card, nullptr, 0);
    // A pung waits on a pending win, a kong waits on a pending rob-kong win, and a chow waits on
    // any pending claim.
    const int waits = claim.op == CLAIM_PUNG   ? rules_->IsWinClaimPending(body)
                      : claim.op == CLAIM_KONG ? rules_->IsRobKongWinPending(body)
                                               : rules_->IsClaimPending(body);
    if (waits) {
      ++stats_.nWaits;
      parked[nParked++] = claim;
      continue;
    }
    const int done = CarryOut(claim, discarder, card);
    if (done != kNobody) return done;
  }
  // Parked claims run in descending priority; equal priorities keep their arrival order.
  SortStably(parked, nParked, [](const Claim& a, const Claim& b) { return a.priority > b.priority; });
  for (int p = 0; p < nParked; ++p) {
    // The max keeps the clock from moving back; with start 1000, parked claims run at 21000.
    clock_->now = std::max(clock_->now, start + kWindowMs);  // the window has run out
    const int done = CarryOut(parked[p], discarder, card);
    if (done != kNobody) return done;
  }
  // Even with no answers, the clock advances by at least the answer spread, for example from start
  // to start + 3000.
  clock_->now = std::max(clock_->now, start + kAnswerSpreadMs);
  return kNobody;
}

// A failed validation returns kNobody so the caller tries the next answer. A pung takes two held
// cards of the discard's face, and an exposed kong takes three; the kong also draws a replacement
// and gives the claimer the next draw.
int CReferee::CarryOut(const Claim& claim, int discarder, int card) {
  int cards[3] = {-1, -1, -1};
  const int c = claim.chair;
  if (claim.op == CLAIM_PUNG) {
    HeldOfFace(c, card, cards, 2);
    const ActionBody body = Action(c, discarder, card, cards, 0);
    if (!rules_->ValidatePungRequest(body)) return kNobody;
    rules_->DoPung(body);
    ++stats_.nPungs;
  } else if (claim.op == CLAIM_KONG) {
    HeldOfFace(c, card, cards, 3);
    const ActionBody body = Action(c, discarder, card, cards, KONG_ON_DISCARD);
    if (!rules_->ValidateKongRequest(body) || !rules_->ValidateExposedKongRequest(body)) return kNobody;
    rules_->RequestKong(body);
    rules_->DoExposedKong(body);
    ++stats_.nKongs;
    ++stats_.nExposedKongs;
    const int replacement = rules_->DrawReplacement(c);
    if (replacement < 0) return kOver;
    nextChair_ = c;
    nextDrawn_ = replacement;
    return kGoesOn;
  } else {
    if (rules_->GetCurrentChair() != c) rules_->PassTurn();
    int held[kAutoHandSlots], pairs[2];
    const int n = HeldCards(c, held);
    // On success, pairs holds the two held cards that form the chow with the discard.
    if (!FindChowPairsUpTo(held, n, card, -1, -1, rules_->Rule(), pairs, 2)) return kNobody;
    cards[0] = pairs[0];
    cards[1] = pairs[1];
    const ActionBody body = Action(c, discarder, card, cards, 0);
    if (!rules_->ValidateChowRequest(body)) return kNobody;
    rules_->DoChow(body);
    ++stats_.nChows;
  }
  nextChair_ = c;
  nextDrawn_ = -1;  // a pung or chow is followed by a discard, not a draw
  return kGoesOn;
}
