// The mahjong table's win resolution (with the multiple-winner rule), the settlement, the
// responsibility rule and the banker rules.
#include <algorithm>

#include "table/hand_melds.h"
#include "table/mahjong_table.h"

// Returns the number of winners, or 0. It snapshots m_winResults first so that a request that
// finds no winner leaves them as they were. m_anWinValue is not restored and keeps whatever the
// scoring wrote.
int CMahjongTable::ResolveWin(const WinBody& b) {
  if (!IsWinBodySound(b)) return 0;
  // Zeroing comes first because ScoreCandidates, NoteWinners and SetWinOutcome count every
  // positive entry, so values left from an earlier request would add winners.
  std::fill(std::begin(m_anWinValue), std::end(m_anWinValue), 0);
  WinResult saved[kMahjongChairs];
  std::copy(std::begin(m_winResults), std::end(m_winResults), saved);
  const int winner = b.id.nChair, source = b.nSource, tile = b.nTile;
  int result = 0;
  // The rob-kong bit is tested first, so a request carrying several bits takes that path. A
  // rob-kong request whose nKongKind is neither 1 nor 2 leaves result at 0 and fails.
  if (b.nRequest & REQ_ROB_KONG) {
    if (b.nKongKind == KONG_ON_DISCARD) result = ResolveRobKongOnDiscard(winner, source, tile);
    if (b.nKongKind == KONG_OF_OWN_TILES) result = ResolveRobKongOfOwnTiles(winner, source, tile);
  } else if (b.nRequest & REQ_DISCARD) {
    result = ResolveWinOnDiscard(winner, source, tile);
  } else if (b.nRequest & REQ_SELF_DRAWN) {
    result = ResolveWinSelfDrawn(winner, source, tile);
  }
  // Kong and claim state are cleared only when someone won.
  if (result > 0) {
    ClearKongState();
    ClearClaimFlags();
    return result;
  }
  std::copy(std::begin(saved), std::end(saved), m_winResults);
  return 0;
}

// Scores every chair except source and skip, then drops extra winners unless the table allows
// several. Returns how many chairs still have a positive value. Example: four chairs, source 2,
// skip 2: chairs 0, 1 and 3 are scored.
int CMahjongTable::ScoreCandidates(int source, int skip, int tile, int request) {
  for (int c = 0; c < m_nChairs; ++c) {
    if (c == source || c == skip) continue;
    m_anWinValue[c] = FindBestWinFor(c, tile, &m_winResults[c], request);
  }
  ApplyWinnerRule(source);
  return static_cast<int>(std::count_if(m_anWinValue, m_anWinValue + m_nChairs, [](int v) { return v > 0; }));
}

// Without the multiple-winner rule only the first winner after the source in turn order
// keeps its value.
void CMahjongTable::ApplyWinnerRule(int source) {
  if (m_nRule & RULE_MULTIPLE_WINNERS) return;
  bool kept = false;
  // The walk starts after the source and takes m_nChairs steps, so each chair is seen once.
  // Example: source 1, values {5,0,0,7}: order 2,3,0,1 keeps chair 3 and zeroes chair 0.
  int c = NextChair(source);
  for (int step = 0; step < m_nChairs; ++step, c = NextChair(c)) {
    if (m_anWinValue[c] <= 0) continue;
    if (kept) m_anWinValue[c] = 0;
    kept = true;
  }
}

// first is the lowest-numbered winning chair, not the first in turn order. With no winner, m_win
// is left untouched.
void CMahjongTable::NoteWinners(int losingChair, int tile) {
  int winners = 0, first = -1;
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_anWinValue[c] <= 0) continue;
    if (first < 0) first = c;
    ++winners;
  }
  if (!winners) return;
  m_win.nLosingChair = losingChair;
  m_win.nFirstWinner = first;
  m_win.nWinners = winners;
  m_win.nWinningTile = tile;
}

int CMahjongTable::ResolveWinOnDiscard(int, int source, int tile) {
  const int winners = ScoreCandidates(source, source, tile, REQ_DISCARD);
  NoteWinners(source, tile);
  return winners;
}

int CMahjongTable::ResolveRobKongOnDiscard(int, int source, int tile) {
  // The chair in m_anPendingKong[1] is skipped in scoring and recorded as the losing chair in
  // place of the source.
  const int maker = m_anPendingKong[1];
  const int winners = ScoreCandidates(source, maker, tile, REQ_ROB_KONG);
  NoteWinners(maker, tile);
  return winners;
}

int CMahjongTable::ResolveRobKongOfOwnTiles(int winner, int source, int tile) {
  return ResolveRobKongOnDiscard(winner, source, tile);
}

// Only the named winner is scored. A losing chair of -1 records that no single chair paid.
int CMahjongTable::ResolveWinSelfDrawn(int winner, int, int tile) {
  if (!InChairs(winner)) return 0;
  m_anWinValue[winner] = FindBestWinFor(winner, tile, &m_winResults[winner], REQ_SELF_DRAWN);
  if (m_anWinValue[winner] <= 0) return 0;
  m_win.nLosingChair = -1;
  m_win.nFirstWinner = winner;
  m_win.nWinners = 1;
  m_win.nWinningTile = tile;
  return 1;
}

// out needs 4 + m_nChairs words: words 0-3 hold the request head and word 4+c holds chair c's
// CanWin result. Slots of skipped or non-winning chairs are not written. A scratch result is used,
// so m_winResults is not changed.
int CMahjongTable::CollectWinners(const ActionBody& b, int32_t* out, int outWords) {
  if (!IsActionBodySound(b, 0) || outWords < 4 + m_nChairs) return 0;
  int found = 0;
  for (int c = 0; c < m_nChairs; ++c) {
    if (c == b.id.nChair || c == b.nSource) continue;
    WinResult scratch;
    ClearWinResult(&scratch);
    const int result = CanWin(c, b.nTile, &scratch, REQ_ROB_KONG);
    if (!(result & WIN_FOUND)) continue;
    out[4 + c] = result;
    ++found;
  }
  WriteKongRequestHead(b, out);
  return found;
}

void CMahjongTable::WriteKongRequestHead(const ActionBody& b, int32_t* out) {
  out[0] = b.id.nChair;
  out[1] = b.nSource;
  out[2] = b.nTile;
  out[3] = b.nKongKind;
}

// Only a win value of exactly -1000 reports RC_WIN_REFUSED; any other value, positive ones
// included, gives RC_FAILED.
int CMahjongTable::GetWinResultCode(int chair) const { return WinValue(chair) == -1000 ? RC_WIN_REFUSED : RC_FAILED; }

// ---- Settlement ----------------------------------------------------------------------

int CMahjongTable::SetWinOutcome() {
  // The outcome flags come from the highest-numbered winner's result. This method never sets
  // OUTCOME_DRAWN.
  m_nOutcome = 0;
  int winner = -1, winners = 0;
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_anWinValue[c] <= 0) continue;
    winner = c;
    ++winners;
  }
  if (winner < 0) return m_nOutcome;
  const int flags = m_winResults[winner].nFlags;
  if (flags & REQ_DISCARD) m_nOutcome |= OUTCOME_WIN_ON_DISCARD;
  if (flags & REQ_SELF_DRAWN) m_nOutcome |= OUTCOME_SELF_DRAWN;
  if (flags & REQ_ROB_KONG) m_nOutcome |= OUTCOME_ROB_KONG;
  if (winners > 1) m_nOutcome |= OUTCOME_SEVERAL_WINNERS;
  return m_nOutcome;
}

int CMahjongTable::SettleScores(GameResultRecord* record, int a, int b, int32_t* units) {
  // The win is settled only in an undrawn hand with a recorded first winner, while kongs are
  // always settled. Responsibility runs after SettleWin because it rewrites the settled units.
  if (!(m_nOutcome & OUTCOME_DRAWN) && InChairs(m_win.nFirstWinner)) {
    SettleWin(record, a, b, units);
    if (m_nRule & RULE_MELD_RESPONSIBILITY)
      ApplyMeldResponsibility(reinterpret_cast<MahjongResultRecord*>(record), units);
  }
  SettleKongs(record, a, b, units);
  return 0;
}

int CMahjongTable::ApplyMeldResponsibility(MahjongResultRecord* record, int32_t* units) {
  const int w = m_win.nFirstWinner;
  if (!InChairs(w)) return -1;
  const auto melds = [this](int source, int taker) {
    return m_anProvider[0][source][taker] + m_anProvider[1][source][taker] + m_anProvider[2][source][taker];
  };
  // The first chair after the winner where either side supplied more than two melds to the other,
  // summed over the three provider tables, pays every loss. Example: w 0, r 2, units
  // {10,-4,-3,-3}: losses -10, chairs 1 and 3 become 0, chair 2 becomes -10.
  for (int r = NextChair(w); r != w; r = NextChair(r)) {
    if (melds(r, w) <= 2 && melds(w, r) <= 2) continue;
    int64_t losses = 0;
    for (int c = 0; c < m_nChairs; ++c) losses += std::min(units[c], 0);
    for (int c = 0; c < m_nChairs; ++c) {
      if (c != w && c != r) units[c] = 0;
    }
    units[r] = static_cast<int32_t>(losses);
    record->nResponsibleUser = UserAt(r) ? UserAt(r)->nUserId : 0;
    return r;
  }
  return -1;
}

int CMahjongTable::SettleStakes(GameResultRecord* record, int, int32_t* points, int32_t* silver) {
  for (int c = 0; c < m_nChairs; ++c) {
    points[c] = record->anUnitSettled[c] * m_nPointStake;
    // silver is left unwritten when the silver stake is 0.
    if (m_nSilverStake) silver[c] = m_nSilverStake * record->anUnitSettled[c];
  }
  return 0;
}

int CMahjongTable::IsBankerKept(const GameResultRecord*, int, int) {
  return !(m_nOutcome & OUTCOME_DRAWN) && m_win.nWinners > 0 && InChairs(m_nBanker) && m_anWinValue[m_nBanker] > 0 ? 1
                                                                                                                   : 0;
}

// A drawn hand passes the bank to the next chair. An undrawn hand with no winners gives chair 0. A
// winning banker keeps the bank.
int CMahjongTable::SelectNextBanker(const MahjongResultRecord* record) {
  if (record->card.game.nOutcome & OUTCOME_DRAWN) return NextChair(m_nBanker);
  if (record->nWinners <= 0) return 0;
  if (InChairs(m_nBanker) && record->anWinValue[m_nBanker] > 0) return m_nBanker;
  return NextChair(m_nBanker);
}

int CMahjongTable::UpdateBankerRun(const MahjongResultRecord* record) {
  // This compares against the current m_nBanker, so it must run before the banker changes.
  // Example: run 3 and the same next banker gives 4; a new banker resets it to 1.
  m_nBankerRun = record->nNextBanker == m_nBanker ? m_nBankerRun + 1 : 1;
  return m_nBankerRun;
}

int CMahjongTable::CalcNextBanker(const GameResultRecord* record, int) {
  const auto* mahjong = reinterpret_cast<const MahjongResultRecord*>(record);
  UpdateBankerRun(mahjong);
  return InChairs(mahjong->nNextBanker) ? mahjong->nNextBanker : 0;
}

// This must follow SetWinOutcome. The outcome and winner count are written into the record before
// SelectNextBanker, which reads them from there.
int CMahjongTable::BuildResultRecord(GameResultRecord* record, int a, int b) {
  auto* r = reinterpret_cast<MahjongResultRecord*>(record);
  for (int c = 0; c < m_nChairs; ++c) {
    r->anExposedKongs[c] = static_cast<int32_t>(m_melds[MELD_EXPOSED_KONGS][c].size());
    r->anConcealedKongs[c] = static_cast<int32_t>(m_melds[MELD_CONCEALED_KONGS][c].size());
    r->anAddedKongs[c] = static_cast<int32_t>(m_melds[MELD_ADDED_KONGS][c].size());
    r->anFlowers[c] = static_cast<int32_t>(m_flowers[c].size());
    r->anWinValue[c] = m_anWinValue[c];
    r->anWinner[c] = m_anWinValue[c] > 0 ? 1 : 0;
  }
  r->nLosingChair = m_win.nLosingChair;
  r->nFirstWinner = m_win.nFirstWinner;
  r->nWinningTile = m_win.nWinningTile;
  r->nBankerRun = m_nBankerRun;
  r->nWinners = m_win.nWinners;
  r->card.game.nOutcome = m_nOutcome;
  r->nNextBanker = SelectNextBanker(r);
  return CCardTable::BuildResultRecord(record, a, b);
}
