// The referee's claims: own kongs (an added kong may be robbed), and the answers to a
// discard, each sent at a virtual time within the claim window; a claim that a higher one
// holds up waits on the rules' window, as a client's request would.
#include <algorithm>

#include "table/hand_claims.h"
#include "table/hand_melds.h"
#include "tools/referee/referee.h"

namespace {
constexpr int kGoesOn = 0, kOver = 1, kNobody = 2;
constexpr uint32_t kAnswerSpreadMs = 3000;
constexpr uint32_t kWindowMs = 20000;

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
  for (int i = 1; i < n; ++i) {
    const T item = items[i];
    int j = i;
    for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}
}  // namespace

uint32_t CReferee::NextRandom() {
  lcg_ = lcg_ * 1664525u + 1013904223u;
  return lcg_ >> 8;
}

int CReferee::HeldCards(int chair, int* out) const {
  int positions[kAutoHandSlots];
  const int n = rules_->HeldPositions(chair, positions, kAutoHandSlots);
  const std::vector<CardRecord>& deck = rules_->Deck();
  for (int i = 0; i < n; ++i) out[i] = deck[static_cast<size_t>(positions[i])].nCard;
  return n;
}

// The held cards of a face other than one card.
int CReferee::HeldOfFace(int chair, int face, int except, int* out, int n) const {
  int held[kAutoHandSlots];
  const int count = HeldCards(chair, held);
  int found = 0;
  for (int i = 0; i < count && found < n; ++i) {
    if (held[i] != except && FaceIndexOf(held[i], rules_->Rule()) == face) out[found++] = held[i];
  }
  return found;
}

int CReferee::HeldOfFace(int chair, int tile, int* out, int n) const {
  return HeldOfFace(chair, FaceIndexOf(tile, rules_->Rule()), tile, out, n);
}

// -1 when no own kong was made; kOver when the hand ended; else the replacement is drawn.
int CReferee::TryOwnKong(int chair) {
  const int* counts = rules_->CountTable(chair);
  // Seldom any four: first whether any count has the bit of four (one pass that folds into
  // wide ors), then the fours counted.
  int any = 0;
  for (int face = 1; face < 38; ++face) any |= counts[face];
  int fours = 0;
  for (int face = 1; face < 38 && (any & 4) != 0; ++face) fours += counts[face] == 4 ? 1 : 0;
  for (int face = 1; face < 38 && fours > 0; ++face) {
    if (counts[face] != 4) continue;
    int cards[4];
    if (HeldOfFace(chair, face, -1, cards, 4) != 4) continue;
    const ActionBody body = Action(chair, chair, cards[3], cards, KONG_OF_OWN_TILES);
    if (!rules_->ValidateConcealedKongRequest(body)) continue;
    rules_->DoConcealedKong(body);
    ++stats_.nKongs;
    ++stats_.nConcealedKongs;
    const int replacement = rules_->DrawReplacement(chair);
    if (replacement < 0) return kOver;
    nextDrawn_ = replacement;
    return kGoesOn;
  }
  for (const MeldRecord& pung : rules_->Melds(MELD_PUNGS, chair)) {
    if (counts[FaceIndexOf(pung.anCard[0], rules_->Rule())] == 0) continue;  // no fourth held
    const int state = rules_->StateOfCard(pung.anCard[0]);
    if (state != CARD_PUNG_OWN && state != CARD_PUNG_CLAIMED) continue;
    int fourth = -1;
    if (HeldOfFace(chair, pung.anCard[0], &fourth, 1) != 1) continue;
    const ActionBody body = Action(chair, chair, fourth, pung.anCard, KONG_OF_OWN_TILES);
    if (!rules_->ValidateAddedKongRequest(body)) continue;
    rules_->RequestKong(body);
    int32_t robbers[8] = {};
    if (rules_->CollectWinners(body, robbers, 8) > 0) {
      for (int c = 0; c < 4; ++c) {
        if (!(robbers[4 + c] & WIN_FOUND)) continue;
        WinBody win{};
        win.id.nChair = c;
        win.nSource = chair;
        win.nTile = fourth;
        win.nRequest = REQ_ROB_KONG;
        win.nKongKind = KONG_OF_OWN_TILES;
        if (rules_->CheckWinRequest(win) && rules_->ResolveWin(win) > 0) return kOver;
      }
    }
    rules_->DoAddedKong(body);
    ++stats_.nKongs;
    ++stats_.nAddedKongs;
    const int replacement = rules_->DrawReplacement(chair);
    if (replacement < 0) return kOver;
    nextDrawn_ = replacement;
    return kGoesOn;
  }
  return -1;
}

int CReferee::ArbitrateClaims(int discarder, int card) {
  const uint32_t start = clock_->now;
  Claim answers[4];
  int nAnswers = 0;
  for (int c = 0; c < 4; ++c) {
    const int options = rules_->ClaimOptions(c);
    if (c == discarder || options == 0) continue;
    int op = 0;
    if (options & CLAIM_WIN)
      op = CLAIM_WIN;
    else if (options & CLAIM_KONG)
      op = CLAIM_KONG;
    else if (options & CLAIM_PUNG)
      op = CLAIM_PUNG;
    else if ((options & CLAIM_CHOW) && TakesChows(c))
      op = CLAIM_CHOW;
    answers[nAnswers++] = {c, op, rules_->GetClaimPriority(c, discarder, op), start + NextRandom() % kAnswerSpreadMs};
  }
  SortStably(answers, nAnswers, [](const Claim& a, const Claim& b) { return a.at < b.at; });
  Claim parked[4];
  int nParked = 0;
  for (int a = 0; a < nAnswers; ++a) {
    const Claim& claim = answers[a];
    clock_->now = claim.at;
    if (claim.op == 0) {
      rules_->Pass(claim.chair);
      continue;
    }
    if (claim.op == CLAIM_WIN) {
      WinBody win{};
      win.id.nChair = claim.chair;
      win.nSource = discarder;
      win.nTile = card;
      win.nRequest = REQ_DISCARD;
      if (rules_->CheckWinRequest(win) && rules_->ResolveWin(win) > 0) return kOver;
      rules_->Pass(claim.chair);
      continue;
    }
    const ActionBody body = Action(claim.chair, discarder, card, nullptr, 0);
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
  SortStably(parked, nParked, [](const Claim& a, const Claim& b) { return a.priority > b.priority; });
  for (int p = 0; p < nParked; ++p) {
    clock_->now = std::max(clock_->now, start + kWindowMs);  // the window has run out
    const int done = CarryOut(parked[p], discarder, card);
    if (done != kNobody) return done;
  }
  clock_->now = std::max(clock_->now, start + kAnswerSpreadMs);
  return kNobody;
}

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
