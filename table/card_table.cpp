/*
 * Keeps the deck as card records in wall order, together with each chair's count table (count
 * index = suit × stride + rank) and two derived lookups: a card-id-to-position map and bitsets of
 * held and laid-down positions. Every change to a record's state or owner must go through
 * SetRecordState, SetRecordOwner or SetRecordHeld, which clear the record's bit under its old
 * values and set it under its new ones. Count tables are kept separately by GiveCard, PlayCards
 * and the Add/Remove methods. Reset clears all per-hand state. Bidding fills m_nBanker, which
 * EndBidding then hands the turn to.
 */
#include "table/card_table.h"

#include <algorithm>
#include <cstring>

// Sizes are clamped so that later indexing into the fixed arrays stays in bounds. The template is
// copied into m_anTemplate and the pointer is cleared, so the caller's buffer need not outlive the
// table. The qualified call runs this class's Reset; a derived override is not yet active during
// construction anyway.
CCardTable::CCardTable(int tableNumber, int silverFactor, int levelUnit, int chairs, int rule, int reserved,
                       int requestLimit, const CardTableArgs& cards, const TableSeams& seams)
    : CGameTable(tableNumber, silverFactor, levelUnit, chairs, rule, reserved, requestLimit, seams), m_args(cards) {
  // For example, a deck size of 600 becomes kMaxDeckSize (512), and a negative size becomes 0.
  m_args.nDeckSize = std::clamp(m_args.nDeckSize, 0, kMaxDeckSize);
  m_args.nBottomCount = std::clamp(m_args.nBottomCount, 0, kMaxBottomCards);
  m_args.nCountLength = std::clamp(m_args.nCountLength, 0, kCountSlots);
  m_args.nRankLength = std::clamp(m_args.nRankLength, 0, kCountSlots);
  if (cards.pTemplate) std::memcpy(m_anTemplate, cards.pTemplate, sizeof m_anTemplate);
  m_args.pTemplate = nullptr;
  CCardTable::Reset(1);
}

void CCardTable::Reset(int newGame) {
  CGameTable::Reset(newGame);
  // Only a new game forgets the first dealer and first player; every hand clears the rest.
  if (newGame) m_nFirstDealer = m_nFirstPlayer = -1;
  m_deck.clear();  // the storage stays for the next deal
  std::memset(m_anCount, 0, sizeof m_anCount);
  std::memset(m_anBottom, 0, sizeof m_anBottom);
  m_nBidCount = 0;
  std::memset(m_bids, 0, sizeof m_bids);
  m_nWallStart = 0;
  m_nPointsTotal = 0;
  std::memset(m_anExtraCount, 0, sizeof m_anExtraCount);
  std::memset(m_anChairWord, 0, sizeof m_anChairWord);
  m_dwClaimStart = 0;
  m_nLastWord = 0;
  // The bid restarts from the base points, and Bid compares later bids against this value.
  m_nCurrentBid = m_args.nBasePoints;
  m_nJokerIndicatorPos = -1;
  m_nJokerID = -1;
  // An emptied deck has no positions, so the id map and both bitsets are cleared together with it.
  std::fill(std::begin(m_anPositionOfCard), std::end(m_anPositionOfCard), -1);
  m_bCardsUnique = true;
  std::memset(m_heldBits, 0, sizeof m_heldBits);
  std::memset(m_laidBits, 0, sizeof m_laidBits);
}

// ---- The position index --------------------------------------------------------------

void CCardTable::IndexRecord(const CardRecord& r, bool on) {
  // The position is found by pointer difference, so r must be an element of m_deck. Positions at
  // or beyond kMaxDeckSize are not indexed.
  const ptrdiff_t position = &r - m_deck.data();
  if (position < 0 || position >= kMaxDeckSize) return;
  uint64_t* bits = nullptr;
  // Only a held record with a chair from 0 to kMaxChairs-1, or a laid-down record, has a bit. Any
  // other state or owner clears it and sets none.
  if (r.nState == CARD_HELD && r.nOwner >= 0 && r.nOwner < kMaxChairs)
    bits = m_heldBits[r.nOwner];
  else if (IsLaidState(r.nState))
    bits = m_laidBits;
  if (!bits) return;
  // For example, position 130 is bit 2 of word 2.
  const uint64_t bit = uint64_t{1} << (position % 64);
  if (on)
    bits[position / 64] |= bit;
  else
    bits[position / 64] &= ~bit;
}

void CCardTable::SetRecordState(CardRecord& r, int state) {
  // The old bit must be cleared before the state changes. Doing it afterward would clear the bit
  // for the new set and leave a stale bit in the old one.
  IndexRecord(r, false);
  r.nState = state;
  IndexRecord(r, true);
}

void CCardTable::SetRecordOwner(CardRecord& r, int owner) {
  IndexRecord(r, false);
  r.nOwner = owner;
  IndexRecord(r, true);
}

// State and owner change under one clear/set pair, so the record never sits in the index under a
// mixed state.
void CCardTable::SetRecordHeld(CardRecord& r, int owner) {
  IndexRecord(r, false);
  r.nState = CARD_HELD;
  r.nOwner = owner;
  IndexRecord(r, true);
}

// The positions below size whose bits are set, ascending, at most n.
int CCardTable::PositionsOf(const uint64_t* bits, int size, int* out, int n) {
  int found = 0;
  for (int w = 0; w * 64 < size; ++w) {
    for (uint64_t rest = bits[w]; rest != 0 && found < n; rest &= rest - 1) {
      const int position = w * 64 + __builtin_ctzll(rest);
      if (position >= size) return found;
      out[found++] = position;
    }
  }
  return found;
}

int CCardTable::HeldPositions(int chair, int* out, int n) const {
  if (chair < 0 || chair >= kMaxChairs) return 0;
  return PositionsOf(m_heldBits[chair], DeckPositions(), out, n);
}

int CCardTable::LaidPositions(int* out, int n) const { return PositionsOf(m_laidBits, DeckPositions(), out, n); }

// Clears the bits for positions first to last-1 in every held set and in the laid set. Each round
// masks one 64-bit word. For example, 60..70 masks bits 60–63 of word 0, then bits 0–5 of word 1.
// A full word (bits == 64) uses all ones, because a 64-bit shift would be undefined.
void CCardTable::ClearPositions(int first, int last) {
  for (int p = first; p < last;) {
    const int word = p / 64;
    const int end = std::min(last, (word + 1) * 64);
    const int bits = end - p;
    const uint64_t span = bits >= 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1) << (p % 64);
    for (auto& chair : m_heldBits) chair[word] &= ~span;
    m_laidBits[word] &= ~span;
    p = end;
  }
}

bool CCardTable::IsPositionIndexSound() const {
  // Bits past the deck are never reported and are cleared when a record is built there.
  const int size = DeckPositions();
  // For example, with size 130, word 2 keeps 0b11 and word 3 keeps nothing.
  const auto within = [size](int w) {
    const int left = size - w * 64;
    return left >= 64 ? ~uint64_t{0} : left <= 0 ? 0 : (uint64_t{1} << left) - 1;
  };
  // The expected sets are rebuilt from the records using the same rule as IndexRecord and compared
  // word by word.
  uint64_t held[kMaxChairs][kPositionWords] = {};
  uint64_t laid[kPositionWords] = {};
  for (int p = 0; p < size; ++p) {
    const CardRecord& r = m_deck[static_cast<size_t>(p)];
    const uint64_t bit = uint64_t{1} << (p % 64);
    if (r.nState == CARD_HELD && r.nOwner >= 0 && r.nOwner < kMaxChairs)
      held[r.nOwner][p / 64] |= bit;
    else if (IsLaidState(r.nState))
      laid[p / 64] |= bit;
  }
  for (int w = 0; w < kPositionWords; ++w) {
    if ((m_laidBits[w] & within(w)) != laid[w]) return false;
    for (int c = 0; c < kMaxChairs; ++c) {
      if ((m_heldBits[c][w] & within(w)) != held[c][w]) return false;
    }
  }
  return true;
}

// ---- Records and counts --------------------------------------------------------------

CardRecord* CCardTable::RecordAt(int position) {
  return position >= 0 && position < static_cast<int>(m_deck.size()) ? &m_deck[static_cast<size_t>(position)] : nullptr;
}

const CardRecord* CCardTable::RecordAt(int position) const {
  return position >= 0 && position < static_cast<int>(m_deck.size()) ? &m_deck[static_cast<size_t>(position)] : nullptr;
}

// With the default GetSuit (0) and GetRank (card + 1), card 5 maps to index 6.
int CCardTable::CountIndexOfRecord(const CardRecord& r) const { return r.nSuit * m_args.nSuitStride + r.nRank; }

void CCardTable::AddCount(int chair, int index, int delta) {
  // Calls with an invalid chair or an index outside 0–63 are silently ignored.
  if (!IsValidChair(chair) || index < 0 || index >= kCountSlots) return;
  m_anCount[chair][index] += delta;
}

int CCardTable::IndexedRecordOfCard(int card) const {
  if (card < 0 || card >= kMaxDeckSize) return -1;
  const int p = m_anPositionOfCard[card];
  // The map entry is trusted only while the record at that position still carries the card, so a
  // stale entry yields -1 rather than a wrong record.
  return p >= 0 && p < static_cast<int>(m_deck.size()) && m_deck[static_cast<size_t>(p)].nCard == card ? p : -1;
}

int CCardTable::RecordIndexOfCard(int card) const {
  if (card < 0) return -1;
  const int indexed = IndexedRecordOfCard(card);
  if (indexed >= 0) return indexed;
  // The fallback search returns the first record with the id, in wall order.
  for (size_t i = 0; i < m_deck.size(); ++i) {
    if (m_deck[i].nCard == card) return static_cast<int>(i);
  }
  return -1;
}

int CCardTable::CardOfRecord(int index) const {
  const CardRecord* r = RecordAt(index);
  return r ? r->nCard : -1;
}

int CCardTable::CountHeld(int chair) const {
  if (!IsValidChair(chair)) return 0;
  // The answer comes from the count table, not from the records, so it is only as right as the
  // counts the other methods keep.
  return static_cast<int>(SumCounts(m_anCount[chair]));
}

int CCardTable::IsHeldBy(int chair, int card) const {
  const CardRecord* r = RecordAt(RecordIndexOfCard(card));
  return r && r->nState == CARD_HELD && r->nOwner == chair ? 1 : 0;
}

int CCardTable::AreCardsHeldBy(int chair, const int* cards, int n) const {
  if (CountNonNegative(cards, n) == 0 || !HasNoRepeatedCard(cards, n)) return 0;
  for (int i = 0; i < n; ++i) {
    // Slots of -1 are skipped. Any other listed card must be held by the chair.
    if (cards[i] != -1 && !IsHeldBy(chair, cards[i])) return 0;
  }
  return 1;
}

// Returns at most n ids, in wall order rather than count-index order, and gives their number.
int CCardTable::GetHeldCards(int chair, int* out, int n) const {
  FillMinusOne(out, n);
  int found = 0;
  for (const CardRecord& r : m_deck) {
    if (found >= n) break;
    if (r.nState == CARD_HELD && r.nOwner == chair) out[found++] = r.nCard;
  }
  return found;
}

int CCardTable::FirstHeldCard(int chair) const {
  int card = -1;
  // Stays -1 when the chair holds nothing.
  GetHeldCards(chair, &card, 1);
  return card;
}

int CCardTable::OwnerOfCard(int card) const {
  const CardRecord* r = RecordAt(RecordIndexOfCard(card));
  return r ? r->nOwner : -1;
}

int CCardTable::StateOfCard(int card) const {
  const CardRecord* r = RecordAt(RecordIndexOfCard(card));
  return r ? r->nState : CARD_NOT_IN_DECK;
}

int CCardTable::SetCardState(int card, int state) {
  int old = CARD_NOT_IN_DECK;
  // Unique ids touch the single indexed record. Otherwise every record with the id is changed, and
  // the old state of the last one is returned; with no match the result is CARD_NOT_IN_DECK.
  const int indexed = m_bCardsUnique ? IndexedRecordOfCard(card) : -1;
  if (indexed >= 0) {
    CardRecord& r = m_deck[static_cast<size_t>(indexed)];
    old = r.nState;
    SetRecordState(r, state);
    return old;
  }
  for (CardRecord& r : m_deck) {
    if (r.nCard != card) continue;
    old = r.nState;
    SetRecordState(r, state);
  }
  return old;
}

int CCardTable::SetCardOwner(int card, int owner) {
  // With no matching record, the result is -1.
  int old = -1;
  const int indexed = m_bCardsUnique ? IndexedRecordOfCard(card) : -1;
  if (indexed >= 0) {
    CardRecord& r = m_deck[static_cast<size_t>(indexed)];
    old = r.nOwner;
    SetRecordOwner(r, owner);
    return old;
  }
  for (CardRecord& r : m_deck) {
    if (r.nCard != card) continue;
    old = r.nOwner;
    SetRecordOwner(r, owner);
  }
  return old;
}

int CCardTable::GiveCard(int chair, int card) {
  CardRecord* r = RecordAt(RecordIndexOfCard(card));
  // Only a held card can move, and never to its own holder. The card's count moves from the old
  // owner's table to the new one; suit and rank do not change, so both index computations agree.
  if (!r || !IsValidChair(chair) || r->nState != CARD_HELD || r->nOwner == chair) return 0;
  AddCount(r->nOwner, CountIndexOfRecord(*r), -1);
  SetRecordOwner(*r, chair);
  AddCount(chair, CountIndexOfRecord(*r), 1);
  return 1;
}

// A listed card that the chair does not hold is skipped.
int CCardTable::PlayCards(int chair, const int* cards) {
  // Most lists name one card: when every later slot is negative only the first is looked at.
  int rest = -1;
  // A sign bit survives the AND only if every slot from 1 up is negative.
  for (int i = 1; i < kDiscardSlots; ++i) rest &= cards[i];
  const int slots = rest < 0 ? 1 : kDiscardSlots;
  for (int i = 0; i < slots; ++i) {
    if (cards[i] < 0) continue;  // an empty slot names no record
    CardRecord* r = RecordAt(RecordIndexOfCard(cards[i]));
    if (!r || r->nState != CARD_HELD || r->nOwner != chair) continue;
    // The card leaves the hand and the chair's count drops. The method returns 1 and stamps
    // m_dwClaimStart even when no card was played.
    SetRecordState(*r, CARD_GONE);
    RemoveRecordFromCounts(chair, static_cast<int>(r - m_deck.data()));
  }
  m_dwClaimStart = Now();
  return 1;
}

int CCardTable::RemoveRecordFromCounts(int chair, int index) {
  const CardRecord* r = RecordAt(index);
  if (!r || !IsValidChair(chair)) return 0;
  const int at = CountIndexOfRecord(*r);
  // A count never goes below zero: removing from an empty slot fails with 0.
  if (at < 0 || at >= kCountSlots || m_anCount[chair][at] <= 0) return 0;
  --m_anCount[chair][at];
  return 1;
}

int CCardTable::AddRecordToCounts(int chair, int index) {
  const CardRecord* r = RecordAt(index);
  if (!r || !IsValidChair(chair)) return 0;
  AddCount(chair, CountIndexOfRecord(*r), 1);
  return 1;
}

int CCardTable::RemoveFromCounts(int chair, int card) { return RemoveRecordFromCounts(chair, RecordIndexOfCard(card)); }

int CCardTable::AddToCounts(int chair, int card) { return AddRecordToCounts(chair, RecordIndexOfCard(card)); }

int CCardTable::IsJokerFace(int card) const {
  if (card < 0 || m_nJokerID < 0) return 0;
  // Suit and rank are compared rather than ids, so every copy of the joker's face matches. With no
  // joker set, the result is 0.
  return GetSuit(card) == GetSuit(m_nJokerID) && GetRank(card) == GetRank(m_nJokerID);
}

int CCardTable::IndexOfCard(int card) const { return GetSuit(card) * m_args.nSuitStride + GetRank(card); }

int CCardTable::CardOfIndex(int index) const {
  for (const CardRecord& r : m_deck) {
    // Gives the first record in wall order with the index, or -1.
    if (CountIndexOfRecord(r) == index) return r.nCard;
  }
  return -1;
}

// Adds into counts without clearing it first. The return value counts every non-negative id,
// including ids whose index falls outside the table.
int CCardTable::CountsFromCards(const int* cards, int n, int* counts) const {
  int added = 0;
  for (int i = 0; i < n; ++i) {
    if (cards[i] < 0) continue;
    const int at = IndexOfCard(cards[i]);
    if (at >= 0 && at < kCountSlots) ++counts[at];
    ++added;
  }
  return added;
}

// Writes the cards grouped by ascending count index, for indexes with a non-zero count. Every
// listed card of such an index is written, whatever the count says, up to 64 in total.
int CCardTable::SortCardsByIndex(const int* counts, const int* cards, int n, int* out) const {
  FillMinusOne(out, kCountSlots);
  int written = 0;
  for (int index = 0; index < m_args.nCountLength; ++index) {
    if (!counts[index]) continue;
    for (int i = 0; i < n && written < kCountSlots; ++i) {
      if (cards[i] >= 0 && IndexOfCard(cards[i]) == index) out[written++] = cards[i];
    }
  }
  return written;
}

int CCardTable::PickCards(const int* counts, int* out, int chair) const {
  FillMinusOne(out, kCountSlots);
  // Picks are marked on a copy, so the deck is unchanged, yet the same record is never picked
  // twice. An index stops early once the chair has no more of it.
  std::vector<CardRecord> copy = m_deck;
  int taken = 0;
  for (int index = 0; index < m_args.nCountLength; ++index) {
    for (int k = 0; k < counts[index] && taken < kCountSlots; ++k) {
      const auto it = std::find_if(copy.begin(), copy.end(), [&](const CardRecord& r) {
        return r.nState == CARD_HELD && r.nOwner == chair && CountIndexOfRecord(r) == index;
      });
      if (it == copy.end()) break;
      it->nState = CARD_PICKED;
      out[taken++] = it->nCard;
    }
  }
  return taken;
}

static int CountOver(const int* table, int n, bool sum) {
  int result = 0;
  // Either sums the entries or counts the non-zero ones.
  for (int i = 0; i < n; ++i) result += sum ? table[i] : (table[i] != 0);
  return result;
}

static int FirstOver(const int* table, int n) {
  for (int i = 0; i < n; ++i) {
    if (table[i]) return i;
  }
  return -1;
}

int CCardTable::CountNonZeroIndices(const int* t) const { return CountOver(t, m_args.nCountLength, false); }
int CCardTable::CountNonZeroRanks(const int* t) const { return CountOver(t, m_args.nRankLength, false); }
int CCardTable::SumIndexCounts(const int* t) const { return CountOver(t, m_args.nCountLength, true); }
int CCardTable::SumRankCounts(const int* t) const { return CountOver(t, m_args.nRankLength, true); }
int CCardTable::FirstNonZeroIndex(const int* t) const { return FirstOver(t, m_args.nCountLength); }
int CCardTable::FirstNonZeroRank(const int* t) const { return FirstOver(t, m_args.nRankLength); }

int CCardTable::CheckDeck() const {
  int seen[kCountSlots] = {};
  for (const CardRecord& r : m_deck) {
    const int at = CountIndexOfRecord(r);
    if (at >= 0 && at < kCountSlots) ++seen[at];
  }
  // Index 0 and multiples of the stride are skipped. With stride 10 and length 49, indexes 1–9,
  // 11–19, …, 41–48 each need nCopies records.
  for (int i = 1; i < m_args.nCountLength; ++i) {
    if (i % m_args.nSuitStride != 0 && seen[i] != m_args.nCopies) return 0;
  }
  return 1;
}

// ---- Turns ---------------------------------------------------------------------------

int CCardTable::NextChairWithCards(int chair) const {
  if (!IsValidChair(chair)) return -1;
  int c = chair;
  // Tries at most m_nChairs steps from the given chair and gives -1 when no chair is found with a
  // positive count.
  for (int step = 0; step < m_nChairs; ++step) {
    c = NextChair(c);
    if (CountHeld(c) > 0) return c;
  }
  return -1;
}

int CCardTable::AdvanceToChairWithCards() {
  // An invalid current chair starts the search from chair 0. When no chair holds cards, the
  // current chair stays as it is.
  const int next = NextChairWithCards(IsValidChair(m_nCurrentChair) ? m_nCurrentChair : 0);
  if (next >= 0) SetCurrentChair(next);
  return m_nCurrentChair;
}

int CCardTable::IsTurnTimedOut() {
  // Allows 2000 ms beyond the turn limit. For example, 20 seconds times out after more than 22000
  // ms.
  return static_cast<int64_t>(Now() - m_dwTurnStart) > int64_t{m_args.nTurnSeconds} * 1000 + 2000;
}

int CCardTable::CopyCountTable(int, const int* source, int, int, int* target) {
  std::memcpy(target, source, kCountSlots * sizeof(int));
  return 1;
}

int CCardTable::GetFirstHandMark(const GameResultRecord* record, int) {
  // The record must actually be a CardResultRecord. Level changes accumulate into
  // m_nFirstHandMark.
  const auto* card = reinterpret_cast<const CardResultRecord*>(record);
  if (card->nLevelChange) m_nFirstHandMark += card->nLevelChange;
  return m_nFirstHandMark;
}

int CCardTable::AssignBankerTeams() {
  // The banker forms team 0 and everyone else team 1. The return value is the number of teams.
  for (int c = 0; c < m_nChairs; ++c) m_anTeam[c] = c == m_nBanker ? 0 : 1;
  return 2;
}

// ---- Points and bidding --------------------------------------------------------------

int CCardTable::GetPointValue(int card) const {
  const int rank = GetRank(card);
  // With the default GetRank, card 3 (rank 4) scores 5. Ranks 9 and 12 score 10, and every other
  // rank scores 0.
  if (rank == 4) return 5;
  return rank == 9 || rank == 12 ? 10 : 0;
}

int CCardTable::SumPointValues(int, const int* cards, int) const {
  int sum = 0;
  // Reads all 64 slots whatever n is passed, so the caller's array must hold kCountSlots entries.
  for (int i = 0; i < kCountSlots; ++i) {
    if (cards[i] >= 0) sum += GetPointValue(cards[i]);
  }
  return sum;
}

int CCardTable::AddPoints(int a, const int* cards, int c) {
  m_nPointsTotal += SumPointValues(a, cards, c);
  return 0;
}

int CCardTable::Bid(const int32_t* record, int* outDone) {
  // The chair, pass flag and bid are read from slots 3, 4 and 5 of the record.
  const int chair = record[3], pass = record[4], bid = record[5];
  *outDone = 0;
  if (!IsValidChair(chair)) return 0;
  // Bids beyond kMaxBids are not stored, but they still take part in the checks below.
  if (m_nBidCount < kMaxBids) m_bids[m_nBidCount++] = BidRecord{chair, pass, bid, {0, 0, 0, 0}};
  const bool descending = (m_nRule & RULE_DESCENDING_BIDS) != 0;
  const auto better = [descending](int a, int b) { return descending ? a <= b : a >= b; };
  // A bid at the limit (or at or below the floor, in descending mode) wins outright.
  if (!pass && (descending ? bid <= m_args.nBidFloor : bid >= m_args.nBidLimit)) {
    m_nCurrentBid = bid;
    m_nBanker = chair;
    *outDone = 1;
  } else if ((m_nRule & RULE_BIDDING_ENDS_ROUND) && m_nBidCount >= m_nChairs) {
    *outDone = 1;
    bool anyBid = false;
    for (int i = 0; i < m_nChairs; ++i) {
      const BidRecord& b = m_bids[i];
      if (b.nPass) continue;
      anyBid = true;
      // Because better uses >= (or <=), a later equal bid displaces an earlier one. For example,
      // with base 100, if chair 1 bids 150 and then chair 2 bids 150, chair 2 becomes banker.
      if (better(b.nBid, m_nCurrentBid)) {
        m_nCurrentBid = b.nBid;
        m_nBanker = b.nChair;
      }
    }
    // If every chair passed, the bid returns to the base points and m_nBanker is left unchanged.
    if (!anyBid) m_nCurrentBid = m_args.nBasePoints;
  }
  // While bidding continues, the turn passes to the next chair.
  if (!*outDone) SetCurrentChair(NextChair(IsValidChair(m_nCurrentChair) ? m_nCurrentChair : chair));
  return 1;
}

int CCardTable::EndBidding() {
  // Must follow the Bid that ended the round, since it hands the turn to the banker that Bid chose
  // and builds the teams around that banker.
  ClearStatusBits(0x2);
  SetCurrentChair(m_nBanker);
  AssignBankerTeams();
  return 1;
}
