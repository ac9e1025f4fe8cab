// The mahjong table's construction, reset, hand set-up (dice, banker, wall start, deal,
// jokers) and the capability tests that ask the hand library about one chair's tiles.
#include "table/mahjong_table.h"

#include <algorithm>
#include <cstring>

#include "table/block_fill.h"
#include "table/hand_claims.h"
#include "table/hand_melds.h"
#include "table/hand_waits.h"
#include "table/hand_win.h"

// The mahjong arrays hold four chairs: a larger chair count is cut to four.
CMahjongTable::CMahjongTable(const MahjongTableArgs& args, const TableSeams& seams)
    : CCardTable(args.tableNumber, args.silverFactor, args.levelUnit, std::min(args.chairs, kMahjongChairs), args.rule,
                 args.reserved, args.requestLimit, args.cards, seams),
      m_nClaimSeconds(args.claimSeconds),
      m_nReservedValue(args.reservedValue),
      m_nHandTypes(args.handTypes),
      m_nSecondRuleMask(args.secondRuleMask) {
  // A non-positive suit stride is replaced by 10.
  if (m_args.nSuitStride <= 0) m_args.nSuitStride = 10;
  // Qualified call with the new-game flag, so the banker run and mark summary are cleared along
  // with the hand state. The hooks are installed only after it.
  CMahjongTable::Reset(1);
  SetHandHooks(args.hooks);
}

// The hooks stay installed: the hand library keeps following the rules of the last table.
CMahjongTable::~CMahjongTable() { CMahjongTable::Reset(1); }

void CMahjongTable::Reset(int newGame) {
  CCardTable::Reset(newGame);
  // Only a new game clears the mark summary and starts the banker run at 1; everything below is
  // cleared on every reset.
  if (newGame) {
    m_nMarkSummary = 0;
    m_nBankerRun = 1;
  }
  m_nJokerID2 = -1;
  m_nDealtCount = m_nReplacementCount = m_nNextDrawPos = 0;
  std::fill(std::begin(m_dwPGCHFlags), std::end(m_dwPGCHFlags), 0);
  std::fill(std::begin(m_anTakeFlags), std::end(m_anTakeFlags), 0);
  // The pending kong's tile, maker and source are all -1 when no kong waits.
  std::fill(std::begin(m_anPendingKong), std::end(m_anPendingKong), -1);
  std::fill(std::begin(m_anJokersDiscarded), std::end(m_anJokersDiscarded), 0);
  m_nJokerRunChair = -1;
  m_nJokerRunLength = 0;
  m_nReplacementRun = 0;
  m_dwKongRequestTime = 0;
  for (auto& family : m_melds) {
    for (MeldList& list : family) list.clear();
  }
  for (auto& list : m_discards) list.clear();
  for (auto& list : m_flowers) list.clear();
  std::memset(m_anProvider, 0, sizeof m_anProvider);
  std::fill(std::begin(m_anDraws), std::end(m_anDraws), 0);
  std::fill(std::begin(m_anWinValue), std::end(m_anWinValue), 0);
  for (WinResult& result : m_winResults) ClearWinResult(&result);
  m_win = WinSummary();
}

// ---- Hand set-up ---------------------------------------------------------------------

int CMahjongTable::StartGame(int* outChair, const StartArgs& args) {
  const int result = CGameTable::StartGame(outChair, args);
  // The mark summary is taken from the chairs' mark words after the base start, and the base
  // result is returned unchanged.
  m_nMarkSummary = AnyHasBits(m_anMarkWord, m_nChairs, 1);
  return result;
}

void CMahjongTable::RollDice() {
  RandomDicePair(&m_anDice[0], &m_anDice[1], 0);
  // Without RULE_SECOND_DICE the second pair is zeroed, so the state summary reports 0 for both.
  if (m_nRule & RULE_SECOND_DICE)
    RandomDicePair(&m_anDice[2], &m_anDice[3], 1);
  else
    m_anDice[2] = m_anDice[3] = 0;
}

// The first hand draws the banker at random among the chairs; later hands keep the current banker.
int CMahjongTable::ChooseBanker() { return m_nHandCount == 1 ? RandomBelow(m_nChairs) : m_nBanker; }

int CMahjongTable::GetWallStart() {
  const int n = m_nChairs, deck = m_args.nDeckSize;
  if (deck <= 0) return 0;
  const int s = m_anDice[0] + m_anDice[1];
  // Counts the dice sum back from the banker chair, takes that chair's share of the deck and adds
  // twice the sum. With 4 chairs, a 136-card deck, banker 1 and dice 3 + 4: (1 − 3 + 4) × 34 + 14
  // = 82.
  const int start = ((m_nBanker - s % n + n) * (deck / n) + 2 * s) % deck;
  return (start + deck) % deck;
}

int CMahjongTable::GetJokerIndicatorPos() {
  if (!(m_nRule & RULE_JOKERS) || m_args.nDeckSize <= 0) return -1;
  const int deck = m_args.nDeckSize;
  // Steps back twice the dice sum from the wall start: from 82 with a sum of 7, position 68.
  const int back = (2 * (m_anDice[0] + m_anDice[1])) % deck;
  return (m_nWallStart + deck - back) % deck;
}

int CMahjongTable::GetJokerCard() {
  if (!(m_nRule & RULE_JOKERS) || m_nJokerIndicatorPos < 0) return -1;
  const int card = CardOfRecord(m_nJokerIndicatorPos);
  // With RULE_JOKER_NEXT_FACE the joker is the face after the indicator's card; otherwise it is
  // that card. A negative card passes through as it is.
  return (m_nRule & RULE_JOKER_NEXT_FACE) && card >= 0 ? NextFaceCard(card) : card;
}

int CMahjongTable::GetHandSize() const { return (m_nRule & RULE_SIXTEEN_TILES) ? 16 : 13; }

int CMahjongTable::DealHands() {
  const int deck = static_cast<int>(m_deck.size());
  const int hand = GetHandSize();
  // Only 13- and 16-tile hands are dealt; an empty deck or any other size deals nothing.
  if (deck == 0 || (hand != 13 && hand != 16)) return 0;
  int position = m_nWallStart;
  const auto take = [&](int chair, int n) {
    for (int i = 0; i < n; ++i) {
      // Deals on from the wall start, wrapping past the deck's end. The position is local, and
      // AfterDeal derives the next draw position from the counts.
      CardRecord& r = m_deck[static_cast<size_t>(((position++ % deck) + deck) % deck)];
      SetRecordHeld(r, chair);
      AddCount(chair, CountIndexOfRecord(r), 1);
    }
  };
  // A first dealer outside the chairs falls back to chair 0.
  const int first = InChairs(m_nFirstDealer) ? m_nFirstDealer : 0;
  // Deals rounds of four tiles per chair: 3 rounds give 12 tiles for a 13-tile hand, 4 rounds give
  // 16.
  for (int round = 0; round < hand / 4; ++round) {
    int chair = first;
    for (int k = 0; k < m_nChairs; ++k, chair = NextChair(chair)) take(chair, 4);
  }
  // The first dealer ends one tile ahead: 14 against 13 for the others, or 17 against 16.
  if (hand == 13) {
    take(first, 2);
    for (int chair = NextChair(first); chair != first; chair = NextChair(chair)) take(chair, 1);
  } else {
    take(first, 1);
  }
  return 0;
}

int CMahjongTable::AfterDeal() {
  // The +1 is the first dealer's extra tile: 4 chairs of 13 give 53. From wall start 82 in a
  // 136-card deck, the next draw is at 135.
  m_nDealtCount = m_nChairs * GetHandSize() + 1;
  m_nNextDrawPos = m_args.nDeckSize > 0 ? (m_nDealtCount + m_nWallStart) % m_args.nDeckSize : 0;
  return 1;
}

uint32_t CMahjongTable::BeginPlay() { return SetStatusBits(STATUS_PLAYING | STATUS_MUST_DISCARD); }

int CMahjongTable::NextFaceCard(int card) const {
  switch (card) {
    // Certain cards wrap back: 35 gives 0, 71 gives 36, 107 gives 72, 111/118/125/132 give 108 and
    // 114/121/128/135 give 112. Any other card gives card + 1.
    case 35:
      return 0;
    case 71:
      return 36;
    case 107:
      return 72;
    case 111:
    case 118:
    case 125:
    case 132:
      return 108;
    case 114:
    case 121:
    case 128:
    case 135:
      return 112;
    default:
      return card + 1;
  }
}

int CMahjongTable::PrepareDefaultAction(DiscardBody* body) {
  // The default action discards the chair's first held card as a single card, with the other slots
  // -1.
  FillMinusOne(body->anCard, kDiscardSlots);
  body->nCount = 1;
  body->anCard[0] = FirstHeldCard(body->id.nChair);
  body->nOne = 1;
  return 1;
}

// ---- Tile queries --------------------------------------------------------------------

int CMahjongTable::GetSuit(int card) const { return CurrentHandHooks().suit(card, m_nRule); }
int CMahjongTable::GetRank(int card) const { return CurrentHandHooks().rank(card, m_nRule); }
int CMahjongTable::IsJokerTile(int card) const { return IsJokerCard(card, m_nJokerID, m_nJokerID2, m_nRule); }
int CMahjongTable::IsFlowerTile(int card) const { return IsFlowerCard(card, m_nJokerID, m_nJokerID2, m_nRule); }

int CMahjongTable::CountChairJokers(int chair) const {
  if (!InChairs(chair)) return 0;
  int second = 0;
  const int first = CountJokers(m_anCount[chair], m_nJokerID, m_nJokerID2, m_nRule, &second);
  return first + second;
}

int CMahjongTable::CopyCountTable(int a, const int* source, int c, int d, int* target) {
  // No count table is copied while the table is on hold.
  if (m_dwStatus & STATUS_HOLD) return 0;
  return CCardTable::CopyCountTable(a, source, c, d, target);
}

int CMahjongTable::OnJokerDiscarded(int chair, int) {
  if (InChairs(chair)) ++m_anJokersDiscarded[chair];
  // A run belongs to one chair: its first joker starts the run and its later jokers extend it. A
  // joker from another chair leaves the run as it is.
  if (m_nRule & RULE_JOKER_DISCARD_RUN) {
    if (m_nJokerRunChair < 0) {
      m_nJokerRunChair = chair;
      m_nJokerRunLength = 1;
    } else if (m_nJokerRunChair == chair) {
      ++m_nJokerRunLength;
    }
  }
  return 0;
}

int CMahjongTable::OnPlainDiscarded(int chair, int) {
  // A plain discard by the run's chair ends the run; other chairs' discards leave it.
  if ((m_nRule & RULE_JOKER_DISCARD_RUN) && m_nJokerRunChair == chair) {
    m_nJokerRunChair = -1;
    m_nJokerRunLength = 0;
  }
  return 0;
}

int CMahjongTable::IsWallEmptyForDraw() const {
  // The wall counts as empty once dealt tiles and replacements together reach the deck size.
  return m_nDealtCount + m_nReplacementCount >= m_args.nDeckSize ? 1 : 0;
}

// The chair plays no part: replacements use the draw test.
int CMahjongTable::IsWallEmptyForReplacement(int) const { return IsWallEmptyForDraw(); }

// ---- Capability tests ----------------------------------------------------------------

void CMahjongTable::LoweredCounts(int chair, int tile, int request, int* out) const {
  // An unknown chair still copies chair 0's counts and then zeroes them, so out is always filled.
  CopyBytes(out, m_anCount[InChairs(chair) ? chair : 0], kCountSlots * sizeof(int));
  if (!InChairs(chair)) std::fill(out, out + kCountSlots, 0);
  // For a self-drawn request one copy of the tile's face is taken out, so the tile passed beside
  // the counts is not counted twice. A face outside the count table or already at zero is left.
  if (request & REQ_SELF_DRAWN) {
    const int at = FaceIndexOf(tile, m_nRule);
    if (InCountTable(at) && out[at] > 0) --out[at];
  }
}

int CMahjongTable::GetClaimOptions(int chair, int tile, WinResult* result, int mask) {
  int options = 0;
  // Each mask bit asks one test (1 pung, 2 exposed kong, 4 chow, 8 discard win), and the answers
  // are OR'd. Mask 5 on a tile that allows both a pung and a chow gives CLAIM_PUNG | CLAIM_CHOW.
  if (mask & 1) options |= CanPungTile(chair, tile);
  if (mask & 2) options |= CanKongTile(chair, tile, 1);
  // The chow and discard-win tests are skipped outright when the rule word forbids them.
  if ((mask & 4) && !(m_nRule & RULE_NO_CHOW)) options |= CanChowTile(chair, tile);
  if ((mask & 8) && !(m_nRule & RULE_NO_DISCARD_WIN))
    options |= CanWinBasic(chair, tile, result, REQ_DISCARD) ? CLAIM_WIN : 0;
  return options;
}

int CMahjongTable::CanPungTile(int chair, int tile) const {
  if (!InChairs(chair)) return 0;
  return CanPung(m_anCount[chair], tile, m_nJokerID, m_nJokerID2, m_nRule) ? CLAIM_PUNG : 0;
}

int CMahjongTable::CanKongTile(int chair, int tile, int kind) const {
  if (!InChairs(chair)) return 0;
  // Kind bits are tried in the order 1, 4, 2, and the first set bit decides: kind 3 tests only the
  // exposed kong.
  if (kind & 1) return CanExposedKong(m_anCount[chair], tile, m_nJokerID, m_nJokerID2, m_nRule) ? CLAIM_KONG : 0;
  if (kind & 4) {
    int index = 0;
    // The index that FindConcealedKong reports is not used.
    return FindConcealedKong(m_anCount[chair], tile, m_nJokerID, m_nJokerID2, m_nRule, &index) ? CLAIM_KONG : 0;
  }
  if (kind & 2) return CanAddToPung(chair, tile);
  return 0;
}

int CMahjongTable::CanAddToPung(int chair, int tile) const {
  if (!InChairs(chair)) return 0;
  for (const MeldRecord& meld : m_melds[MELD_PUNGS][chair]) {
    // A pung matches when its first card has the tile's face; an empty record or a -1 tile never
    // matches.
    if (IsMeldOfFace(meld, tile)) return CLAIM_KONG;
  }
  return 0;
}

int CMahjongTable::CanChowTile(int chair, int tile) const {
  if (!InChairs(chair)) return 0;
  return CanChow(m_anCount[chair], tile, m_nJokerID, m_nJokerID2, m_nRule) ? CLAIM_CHOW : 0;
}

int CMahjongTable::CanFlowerTile(int chair, int tile) const {
  if (!InChairs(chair)) return 0;
  return CanFlower(m_anCount[chair], tile, m_nJokerID, m_nJokerID2, m_nRule) ? CLAIM_FLOWER : 0;
}

int CMahjongTable::CanWinOnOwnTile(int chair, int tile) {
  // A -1 tile never wins. The local scratch result leaves the table's own win results as they are.
  if (tile == -1) return 0;
  WinResult result;
  ClearWinResult(&result);
  return CanWinBasic(chair, tile, &result, REQ_SELF_DRAWN);
}

int CMahjongTable::CanWinBasic(int chair, int tile, WinResult* result, int request) {
  if (!InChairs(chair)) return 0;
  int counts[kCountSlots];
  LoweredCounts(chair, tile, request, counts);
  return CanWinHand(counts, tile, m_nJokerID, m_nJokerID2, m_nRule, m_nHandTypes, result, request);
}

int CMahjongTable::CanWin(int chair, int tile, WinResult* result, int request) {
  if (!InChairs(chair)) return 0;
  int counts[kCountSlots];
  LoweredCounts(chair, tile, request, counts);
  // Unlike CanWinBasic, this asks the any-wait test and also passes the chair's meld shape mask.
  return CanWinHandAnyWait(counts, tile, m_nJokerID, m_nJokerID2, m_nRule, m_nHandTypes, result, request,
                           GetMeldShapeMask(chair));
}

int CMahjongTable::FindBestWinFor(int chair, int tile, WinResult* result, int request) {
  return FindBestWin(chair, tile, result, request);
}

int CMahjongTable::IsMeldOfFace(const MeldRecord& meld, int tile) const {
  return meld.anCard[0] >= 0 && tile >= 0 && SameFace(meld.anCard[0], tile, m_nRule) ? 1 : 0;
}

int CMahjongTable::IndexOfCard(const std::vector<int>& list, int card) const {
  const auto it = std::find(list.begin(), list.end(), card);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

const MeldList& CMahjongTable::Melds(int family, int chair) const {
  static const MeldList kEmpty;
  // Out-of-range requests get a shared empty list instead of indexing the arrays.
  if (family < 0 || family >= kMeldFamilies || !InChairs(chair)) return kEmpty;
  return m_melds[family][chair];
}

int CMahjongTable::Provider(int family, int source, int taker) const {
  // Only families 0 to 2 keep provider counts, since only pungs, chows and exposed kongs are laid
  // from a discard.
  if (family < 0 || family > 2 || !InChairs(source) || !InChairs(taker)) return 0;
  return m_anProvider[family][source][taker];
}
