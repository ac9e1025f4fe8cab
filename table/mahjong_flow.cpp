// The mahjong table's turn and claim flow: status switches, the discard, the draw, the
// claim windows and the checks of the requests that peers send.
#include <algorithm>

#include "table/hand_claims.h"
#include "table/hand_melds.h"
#include "table/mahjong_table.h"

// ---- Turn switches -------------------------------------------------------------------

uint32_t CMahjongTable::OpenClaims() {
  // STATUS_CLAIMS_OPEN and STATUS_MUST_DISCARD are kept exclusive: each setter clears the other
  // bit.
  m_dwStatus = (m_dwStatus & ~STATUS_MUST_DISCARD) | STATUS_CLAIMS_OPEN;
  return TouchStatus();
}

uint32_t CMahjongTable::SetMustDiscard() {
  m_dwStatus = (m_dwStatus & ~STATUS_CLAIMS_OPEN) | STATUS_MUST_DISCARD;
  return TouchStatus();
}

int CMahjongTable::PassTurn() { return SetCurrentChair(NextChair(m_nCurrentChair)); }

// Setting the same chair again changes nothing, so the restart books the time itself.
int CMahjongTable::RestartTurn() {
  const int chair = m_nCurrentChair;
  const uint32_t now = Now();
  // The elapsed time is taken as an unsigned difference, so a wrapped 32-bit clock still gives the
  // right span; a turn clock of 0 adds nothing.
  if (IsValidChair(chair) && m_dwTurnClock != 0) m_anThinkTime[chair] += static_cast<int32_t>(now - m_dwTurnClock);
  m_dwTurnStart = m_dwTurnClock = now;
  return chair;
}

// When the meld's turn has passed, claims open on it; otherwise the same chair must discard.
// SetChairAfterKong picks the matching chair.
uint32_t CMahjongTable::SetStatusAfterKong(int chair) {
  if (IsMeldTurnPassed(chair)) return OpenClaims();
  return SetMustDiscard();
}

int CMahjongTable::SetChairAfterKong(int chair) {
  return SetCurrentChair(IsMeldTurnPassed(chair) ? NextChair(chair) : chair);
}

// ---- The discard and the draw --------------------------------------------------------

int CMahjongTable::PlayCards(int chair, const int* cards) {
  const int card = cards[0];
  if (!MayDiscard(chair, card)) return 0;
  // A discard ends any replacement run and any pending kong before the card is booked.
  m_nReplacementRun = 0;
  ClearKongState();
  CCardTable::PlayCards(chair, cards);
  m_discards[chair].push_back(card);
  if (IsJokerTile(card))
    OnJokerDiscarded(chair, card);
  else
    OnPlainDiscarded(chair, card);
  const int next = NextChair(chair);
  // The scratch result is cleared before each chair, or, when claim results are written only on a
  // win, only after a chair whose options included a win.
  const bool keepsScratch = ClaimResultWrittenOnlyOnWin();
  WinResult scratch;
  ClearWinResult(&scratch);
  for (int i = 0; i < m_nChairs; ++i) {
    if (i > 0 && (!keepsScratch || (m_dwPGCHFlags[i - 1] & CLAIM_WIN))) ClearWinResult(&scratch);
    // The chair after the discarder is asked with a different request mask from the others; every
    // chair's options are stored, the discarder's too.
    m_dwPGCHFlags[i] = GetClaimOptions(i, card, &scratch, i == next ? 15 : 11);
  }
  for (int i = 0; i < m_nChairs; ++i) {
    // CLAIM_MAY_TAKE is only ever added here; ClearClaimFlags resets it.
    if (CanTakeDiscard(i, chair)) m_anTakeFlags[i] |= CLAIM_MAY_TAKE;
  }
  return m_nChairs;
}

int CMahjongTable::CanTakeDiscard(int chair, int discarder) const {
  // A chair may take the discard only when it is the one chair, apart from the discarder, with any
  // claim option. A chow-only claim must also come from the chair after the discarder.
  if (!InChairs(chair) || chair == discarder || !m_dwPGCHFlags[chair]) return 0;
  for (int other = 0; other < m_nChairs; ++other) {
    if (other != chair && other != discarder && m_dwPGCHFlags[other]) return 0;
  }
  if ((m_dwPGCHFlags[chair] & CLAIM_CHOW) && chair != NextChair(discarder)) return 0;
  return 1;
}

int CMahjongTable::DrawTile(int chair) {
  // The reset and the cleared claim flags happen before the checks, so even a failed draw leaves
  // them cleared.
  m_nReplacementRun = 0;
  ClearKongState();
  ClearClaimFlags();
  if (!InChairs(chair) || IsWallEmptyForDraw() || m_deck.empty()) return -1;
  const int deck = static_cast<int>(m_deck.size());
  // The position is brought into the range from 0 to deck size minus 1 even when negative.
  // Example: deck size 100 and a stored -1 give (-1 + 100) % 100 = 99.
  int p = ((m_nNextDrawPos % deck) + deck) % deck;
  if (p == m_nJokerIndicatorPos) {
    ++m_anDraws[chair];
    return p;
  }
  // Skips at most one record that is no longer in the wall; a second such record makes the draw
  // fail with -1.
  if (m_deck[static_cast<size_t>(p)].nState != CARD_IN_WALL) p = (p + 1) % deck;
  CardRecord& r = m_deck[static_cast<size_t>(p)];
  if (r.nCard < 0 || r.nState != CARD_IN_WALL) return -1;
  SetRecordHeld(r, chair);
  AddCount(chair, CountIndexOfRecord(r), 1);
  ++m_nDealtCount;
  m_nNextDrawPos = (p + 1) % deck;
  ++m_anDraws[chair];
  return p;
}

int CMahjongTable::BurnTile(int) {
  const int deck = static_cast<int>(m_deck.size());
  if (deck == 0) return m_nNextDrawPos;
  // Marks the record at the draw position gone without checking its state, then moves the draw
  // position on by one.
  SetRecordState(m_deck[static_cast<size_t>(((m_nNextDrawPos % deck) + deck) % deck)], CARD_GONE);
  ++m_nDealtCount;
  m_nNextDrawPos = (m_nNextDrawPos + 1) % deck;
  return m_nNextDrawPos;
}

// ---- Time windows --------------------------------------------------------------------

bool CMahjongTable::ClaimTimeLeft(uint32_t stamp, int64_t thresholdMs) {
  // The elapsed time is an unsigned difference widened to 64 bits, so it is never negative; a
  // threshold of zero or less always reports no time left.
  return static_cast<int64_t>(Now() - stamp) < thresholdMs;
}

int CMahjongTable::IsTurnTimedOut(int, uint32_t* outElapsed) {
  const uint32_t elapsed = Now() - m_dwTurnStart;
  if (outElapsed) *outElapsed = elapsed;
  // Example: with 10 claim seconds, the turn times out once more than 12000 ms have passed since
  // m_dwTurnStart.
  return static_cast<int64_t>(elapsed) > int64_t{m_nClaimSeconds} * 1000 + 2000 ? 1 : 0;
}

int CMahjongTable::IsClaimWindowOver(int chair) {
  if (m_dwStatus & STATUS_HOLD) return 0;
  // Example: with 10 claim seconds the window closes after 9500 ms. Earlier it closes only when no
  // chair other than `chair` and the chair before it still has a claim option.
  if (!ClaimTimeLeft(m_dwClaimStart, int64_t{m_nClaimSeconds} * 1000 - 500)) return 1;
  for (int other = 0; other < m_nChairs; ++other) {
    if (other != chair && other != PrevChair(chair) && m_dwPGCHFlags[other]) return 0;
  }
  return 1;
}

int CMahjongTable::IsWinClaimPending(const ActionBody& body) {
  for (int c = 0; c < m_nChairs; ++c) {
    // The first other chair holding a win option decides, with 1000 ms less than the claim window.
    if (c != body.id.nChair && (m_dwPGCHFlags[c] & CLAIM_WIN))
      return ClaimTimeLeft(m_dwClaimStart, int64_t{m_nClaimSeconds} * 1000 - 1000) ? 1 : 0;
  }
  return 0;
}

int CMahjongTable::IsClaimPending(const ActionBody& body) {
  for (int c = 0; c < m_nChairs; ++c) {
    if (c != body.id.nChair && (m_dwPGCHFlags[c] & (CLAIM_PUNG | CLAIM_KONG | CLAIM_WIN)))
      return ClaimTimeLeft(m_dwClaimStart, int64_t{m_nClaimSeconds} * 1000 - 1000) ? 1 : 0;
  }
  return 0;
}

// Some other chair could rob the kong, and the claim window opened at `start` is still open.
int CMahjongTable::RobKongWinPendingSince(const ActionBody& body, uint32_t start) {
  // Only the chair, source and tile are checked; no card slots.
  if (!IsActionBodySound(body, 0)) return 0;
  for (int c = 0; c < m_nChairs; ++c) {
    // The kong's claimer and its source are skipped; the first other chair that could win by
    // robbing decides, so later chairs are not analysed.
    if (c == body.id.nChair || c == body.nSource) continue;
    WinResult scratch;
    ClearWinResult(&scratch);
    if (CanWin(c, body.nTile, &scratch, REQ_ROB_KONG) & WIN_FOUND)
      return ClaimTimeLeft(start, int64_t{m_nClaimSeconds} * 1000 - 1000) ? 1 : 0;
  }
  return 0;
}

int CMahjongTable::IsRobKongWinPending(const ActionBody& body) { return RobKongWinPendingSince(body, m_dwClaimStart); }

int CMahjongTable::IsRobKongWinPendingAfterKong(const ActionBody& body) {
  return RobKongWinPendingSince(body, m_dwKongRequestTime);
}

// ---- Checks of peers' requests -------------------------------------------------------

bool CMahjongTable::IsActionBodySound(const ActionBody& body, int cardSlots) const {
  if (!InChairs(body.id.nChair) || !InChairs(body.nSource) || !InDeck(body.nTile)) return false;
  for (int i = 0; i < cardSlots; ++i) {
    // A slot of -1 is empty and allowed; any other value must be a card of the deck.
    if (body.anCard[i] != -1 && !InDeck(body.anCard[i])) return false;
  }
  return true;
}

bool CMahjongTable::IsWinBodySound(const WinBody& body) const {
  return InChairs(body.id.nChair) && InChairs(body.nSource) && InDeck(body.nTile);
}

bool CMahjongTable::HoldsCards(int chair, const int* cards, int n) const {
  return AreCardsHeldBy(chair, cards, n) != 0;
}

bool CMahjongTable::IsDiscardedBy(int chair, int card) const {
  const CardRecord* r = RecordAt(RecordIndexOfCard(card));
  // True only for a record owned by `chair` whose state is CARD_GONE; a missing record gives
  // false.
  return r && r->nOwner == chair && r->nState == CARD_GONE;
}

bool CMahjongTable::JokerRunActive() const {
  return (m_nRule & RULE_JOKER_DISCARD_RUN) && m_nJokerRunChair >= 0 && m_nJokerRunLength != 0;
}

int CMahjongTable::ValidatePungRequest(const ActionBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || !IsActionBodySound(b, 2)) return 0;
  const int chair = b.id.nChair;
  int out[2];
  // A pung may be claimed by any chair but the discarder while claims are open, with both named
  // cards held and no joker discard run active.
  return (m_dwStatus & STATUS_CLAIMS_OPEN) && chair != b.nSource && HoldsCards(chair, b.anCard, 2) &&
         IsDiscardedBy(b.nSource, b.nTile) && !JokerRunActive() && CanPungTile(chair, b.nTile) &&
         FindPungCards(b.anCard, 2, b.nTile, m_nJokerID, m_nJokerID2, m_nRule, out);
}

int CMahjongTable::ValidateChowRequest(const ActionBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || !IsActionBodySound(b, 2)) return 0;
  const int chair = b.id.nChair;
  int out[2];
  // A chow also needs the claimer to be the chair after the discarder and the current chair.
  return chair == m_nCurrentChair && (m_dwStatus & STATUS_CLAIMS_OPEN) && chair != b.nSource &&
         chair == NextChair(b.nSource) && HoldsCards(chair, b.anCard, 2) && IsDiscardedBy(b.nSource, b.nTile) &&
         !JokerRunActive() && CanChowTile(chair, b.nTile) &&
         FindChowPairs(b.anCard, 2, b.nTile, m_nJokerID, m_nJokerID2, m_nRule, out);
}

int CMahjongTable::ValidateExposedKongRequest(const ActionBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || !IsActionBodySound(b, 3)) return 0;
  const int chair = b.id.nChair;
  int out[3];
  return (m_dwStatus & STATUS_CLAIMS_OPEN) && chair != b.nSource && HoldsCards(chair, b.anCard, 3) &&
         IsDiscardedBy(b.nSource, b.nTile) && !JokerRunActive() && CanKongTile(chair, b.nTile, 1) &&
         FindExposedKongCards(b.anCard, 3, b.nTile, m_nJokerID, m_nJokerID2, m_nRule, out);
}

// The kong is the three cards and the tile: all four must be of one face.
int CMahjongTable::ValidateConcealedKongRequest(const ActionBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || !IsActionBodySound(b, 3)) return 0;
  const int chair = b.id.nChair;
  // The three named cards plus the tile must be held, and the tile may not be among the three, so
  // four distinct cards are checked.
  const int four[4] = {b.anCard[0], b.anCard[1], b.anCard[2], b.nTile};
  int out[4];
  return chair == m_nCurrentChair && (m_dwStatus & STATUS_MUST_DISCARD) && chair == b.nSource &&
         HoldsCards(chair, b.anCard, 3) && CCardTable::IsHeldBy(chair, b.nTile) &&
         !ListContainsCard(b.anCard, 3, b.nTile) && CanKongTile(chair, b.nTile, 4) &&
         PickFirstQuadCards(four, 4, b.nTile, m_nJokerID, m_nJokerID2, m_nRule, out);
}

int CMahjongTable::ValidateAddedKongRequest(const ActionBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || !IsActionBodySound(b, 3)) return 0;
  const int chair = b.id.nChair;
  // The three named cards must already form a pung of the chair, and the fourth card, the tile,
  // must be in the chair's hand, on its own turn.
  return chair == m_nCurrentChair && (m_dwStatus & STATUS_MUST_DISCARD) && chair == b.nSource &&
         HasPungOfCards(chair, b.anCard, 3) && CCardTable::IsHeldBy(chair, b.nTile) && CanKongTile(chair, b.nTile, 2);
}

int CMahjongTable::ValidateFlowerRequest(const ActionBody& b) {
  // For a flower, nSource carries the flower card, not a chair.
  const int chair = b.id.nChair, flower = b.nSource;
  if ((m_dwStatus & STATUS_HOLD) || !InChairs(chair) || !InDeck(flower)) return 0;
  return chair == m_nCurrentChair && (m_dwStatus & STATUS_MUST_DISCARD) && CCardTable::IsHeldBy(chair, flower) &&
         CanFlowerTile(chair, flower);
}

int CMahjongTable::ValidateKongRequest(const ActionBody& b) {
  if (m_dwStatus & STATUS_HOLD) return 0;
  const int kind = b.nKongKind;
  // A kind with neither kong bit passes without the card checks.
  if (!(kind & (KONG_ON_DISCARD | KONG_OF_OWN_TILES))) return 1;
  if (!IsActionBodySound(b, 3)) return 0;
  if (kind & KONG_ON_DISCARD)
    return (m_dwStatus & STATUS_CLAIMS_OPEN) && HoldsCards(b.id.nChair, b.anCard, 3) &&
           IsDiscardedBy(b.nSource, b.nTile);
  return (m_dwStatus & STATUS_MUST_DISCARD) && HasPungOfCards(b.id.nChair, b.anCard, 3) &&
         CCardTable::IsHeldBy(b.nSource, b.nTile);
}

// ---- Win requests --------------------------------------------------------------------

int CMahjongTable::CheckWinRequest(WinBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || !IsWinBodySound(b)) return 0;
  // A rob-kong request is judged only as a rob, even when other request bits are also set.
  if (b.nRequest & REQ_ROB_KONG) {
    if (b.nKongKind == KONG_ON_DISCARD) return CanRobKongOnDiscard(b.id.nChair, b.nSource, b.nTile);
    if (b.nKongKind == KONG_OF_OWN_TILES) return CanRobKongOfOwnTiles(b.id.nChair, b.nSource, b.nTile);
    return 0;
  }
  if (b.nRequest & REQ_DISCARD) return CanWinOnDiscard(b.id.nChair, b.nSource, b.nTile);
  if (b.nRequest & REQ_SELF_DRAWN) return CanWinSelfDrawn(b.id.nChair, b.nSource, b.nTile);
  return 0;
}

int CMahjongTable::CanRobKongOnDiscard(int winner, int source, int tile) {
  WinResult scratch;
  ClearWinResult(&scratch);
  // m_anPendingKong holds, in order, the tile, the chair that claimed the kong and the source
  // chair, as written by RequestKong. The robber may not be the claimer.
  return (m_nRule & RULE_ROB_EXPOSED_KONG) && (m_dwStatus & STATUS_CLAIMS_OPEN) && IsDiscardedBy(source, tile) &&
         (m_dwStatus & STATUS_KONG_ON_DISCARD) && m_anPendingKong[0] == tile && m_anPendingKong[2] == source &&
         m_anPendingKong[1] != winner && CanWinBasic(winner, tile, &scratch, REQ_ROB_KONG);
}

int CMahjongTable::CanRobKongOfOwnTiles(int winner, int source, int tile) {
  WinResult scratch;
  ClearWinResult(&scratch);
  return (m_nRule & RULE_ROB_OWN_KONG) && (m_dwStatus & STATUS_MUST_DISCARD) && CCardTable::IsHeldBy(source, tile) &&
         (m_dwStatus & STATUS_KONG_OF_OWN_TILES) && m_anPendingKong[0] == tile && m_anPendingKong[2] == source &&
         m_anPendingKong[1] != winner && CanWinBasic(winner, tile, &scratch, REQ_ROB_KONG);
}

int CMahjongTable::CanWinOnDiscard(int winner, int source, int tile) {
  WinResult scratch;
  ClearWinResult(&scratch);
  return (m_dwStatus & STATUS_CLAIMS_OPEN) && IsDiscardedBy(source, tile) && winner != source &&
         CanWinBasic(winner, tile, &scratch, REQ_DISCARD);
}

int CMahjongTable::CanWinSelfDrawn(int winner, int, int tile) {
  WinResult scratch;
  ClearWinResult(&scratch);
  // The source chair is ignored; the winner must be on its own turn and hold the tile.
  return winner == m_nCurrentChair && (m_dwStatus & STATUS_MUST_DISCARD) && CCardTable::IsHeldBy(winner, tile) &&
         CanWinBasic(winner, tile, &scratch, REQ_SELF_DRAWN);
}

// ---- Kongs ---------------------------------------------------------------------------

int CMahjongTable::RequestKong(const ActionBody& b) {
  // Other kinds record no pending kong, and only the request time is set.
  if (b.nKongKind == KONG_ON_DISCARD) {
    SetStatusBits(STATUS_KONG_ON_DISCARD);
    m_anPendingKong[0] = b.nTile;
    m_anPendingKong[1] = b.id.nChair;
    m_anPendingKong[2] = b.nSource;
  } else if (b.nKongKind == KONG_OF_OWN_TILES) {
    SetStatusBits(STATUS_KONG_OF_OWN_TILES);
    m_anPendingKong[0] = b.nTile;
    // For a kong of own tiles, the claimer and the source are the same chair.
    m_anPendingKong[1] = m_anPendingKong[2] = b.id.nChair;
  }
  m_dwKongRequestTime = Now();
  return 0;
}

int CMahjongTable::ClearKongState() {
  const uint32_t bits = STATUS_KONG_ON_DISCARD | STATUS_KONG_OF_OWN_TILES | STATUS_KONG_EXTRA;
  // Only status bits that are set are passed on to ClearStatusBits.
  if (m_dwStatus & bits) ClearStatusBits(m_dwStatus & bits);
  m_dwKongRequestTime = 0;
  // -1 marks each pending-kong slot as empty, as RequestKong has not run.
  std::fill(std::begin(m_anPendingKong), std::end(m_anPendingKong), -1);
  return 1;
}

int CMahjongTable::ClearClaimFlags() {
  // Resets every chair's options and take flags, not just those of the chairs in play.
  std::fill(std::begin(m_dwPGCHFlags), std::end(m_dwPGCHFlags), 0);
  std::fill(std::begin(m_anTakeFlags), std::end(m_anTakeFlags), 0);
  return 1;
}
