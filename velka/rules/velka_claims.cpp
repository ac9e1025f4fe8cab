// Variant 1's claims: one priority per claim, the waiting windows on the table's clock, the
// discard memory that blocks a win on a face let pass, and the meld operations with the
// bookkeeping of the responsibility rule.
#include <algorithm>
#include <cstring>

#include "table/block_fill.h"
#include "table/hand_melds.h"
#include "velka/rules/velka_rules.h"

// Ranks a claim by the strongest bit of ops (win 400, kong 300, pung 200, chow 100, none 0), less
// a seat step. The next chair after the discarder loses 3, the opposite chair 2 and the chair
// before it 1. With discarder 0, a pung by chair 1 scores 197 and one by chair 3 scores 199, so
// equal claims go to the chair later in turn. RULE_ALL_WINS_EQUAL gives every win 400.
int CVelkaRules::GetClaimPriority(int chair, int discarder, int ops) const {
  int d = 0;
  if (chair == (discarder + 3) % 4)
    d = -1;
  else if (chair == (discarder + 2) % 4)
    d = -2;
  else if (chair == (discarder + 1) % 4)
    d = -3;
  if (ops & CLAIM_WIN) return (m_nRule & RULE_ALL_WINS_EQUAL) ? 400 : 400 + d;
  if (ops & CLAIM_KONG) return 300 + d;
  if (ops & CLAIM_PUNG) return 200 + d;
  if (ops & CLAIM_CHOW) return 100 + d;
  return 0;
}

int CVelkaRules::DiscardMemory(int chair, int index) const {
  return InChairs(chair) && index >= 0 && index < 49 ? m_DiscardMemory[chair][index] : 0;
}

int CVelkaRules::PlayCards(int chair, const int* cards) {
  if (!MayDiscard(chair, cards[0])) return 0;
  m_nResponsibleChair = -1;
  // The pass flags and the responsibility mark are reset before the base discard, and they stay
  // reset if the base discard then fails.
  std::fill(std::begin(m_Pass), std::end(m_Pass), 0);
  const int result = CMahjongTable::PlayCards(chair, cards);
  if (result == 0) return 0;
  // Chairs left without any claim flag after the base discard are marked passed at once, as is the
  // discarder, so Pass only waits for chairs that can claim.
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_dwPGCHFlags[c] == 0) m_Pass[c] = 1;
  }
  m_Pass[chair] = 1;
  // The discarder's memory is cleared before the face is added, so it keeps only this discard.
  // Every chair's count for the face then rises, and GetClaimOptions offers no win on that face
  // while the count is nonzero. The count lasts until that chair's next draw or discard.
  ZeroBytes(m_DiscardMemory[chair], sizeof m_DiscardMemory[chair]);
  const int face = CardToIndex(cards[0], 0);
  if (face > 0 && face < 49) {
    for (int c = 0; c < m_nChairs; ++c) ++m_DiscardMemory[c][face];
  }
  std::fill(std::begin(m_WaitOPE), std::end(m_WaitOPE), 0);
  return result;
}

int CVelkaRules::DrawTile(int chair) {
  m_nResponsibleChair = -1;
  // Drawing clears only the drawer's discard memory.
  if (InChairs(chair)) ZeroBytes(m_DiscardMemory[chair], sizeof m_DiscardMemory[chair]);
  return CMahjongTable::DrawTile(chair);
}

int CVelkaRules::Pass(int chair, int) {
  // A chair outside the table or one already passed gets 0, so a repeated pass never reports the
  // round complete a second time.
  if (!InChairs(chair) || m_Pass[chair] == 1) return 0;
  m_dwPGCHFlags[chair] = 0;
  m_Pass[chair] = 1;
  // Answers 1 only on the pass that leaves every chair passed; chairs that PlayCards marked passed
  // count too.
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_Pass[c] != 1) return 0;
  }
  return 1;
}

// The pung and kong tests both need two of the face in hand, which most chairs lack: one
// look at the count spares them both calls.
int CVelkaRules::GetClaimOptions(int chair, int tile, WinResult* result, int mask) {
  int options = 0;
  // The held count uses the face index under the table's rule, while the memory check below uses
  // the rule-free index (rule 0).
  const int held = InChairs(chair) ? CountAt(m_anCount[chair], CardToIndex(tile, m_nRule)) : 0;
  if (held >= 2) {
    // Mask bits are 1 pung, 2 kong, 4 chow and 8 win; each test's answer is ORed into the options.
    if (mask & 1) options |= CanPungTile(chair, tile);
    if (mask & 2) options |= CanKongTile(chair, tile, 1);
  }
  if ((mask & 4) && !(m_nRule & RULE_NO_CHOW)) options |= CanChowTile(chair, tile);
  const int face = CardToIndex(tile, 0);
  if ((mask & 8) && !(m_nRule & RULE_NO_DISCARD_WIN) && DiscardMemory(chair, face) == 0)
    options |= CanWinBasic(chair, tile, result, REQ_DISCARD) ? CLAIM_WIN : 0;
  return options;
}

int CVelkaRules::CanTakeDiscard(int chair, int discarder) const {
  if (!InChairs(chair) || chair == discarder || m_dwPGCHFlags[chair] == 0) return 0;
  // A chair holding a chow claim may take the discard only from the seat right after the
  // discarder; other claims let any chair but the discarder take it.
  if (m_dwPGCHFlags[chair] & CLAIM_CHOW) return chair == NextChair(discarder) ? 1 : 0;
  return 1;
}

// Waits while another chair holds a claim of higher priority and the window is open.
int CVelkaRules::WaitForHigher(const ActionBody& b, int op, int waitValue) {
  const int a = b.id.nChair, s = b.nSource;
  if (!InChairs(a)) return 0;
  const int p = GetClaimPriority(a, s, op);
  for (int i = 0; i < m_nChairs; ++i) {
    // Only the first other chair whose flagged claims outrank p is acted on; the break ends the
    // scan once that chair's window is spent.
    if (i == a || i == s || p >= GetClaimPriority(i, s, m_dwPGCHFlags[i])) continue;
    // The waiting chair records p, or waitValue when that is not negative, and counts as passed.
    // Through AnyWaitAbove the wait blocks lower requests, and it keeps IsClaimWindowOver false.
    m_WaitOPE[a] = waitValue < 0 ? p : waitValue;
    m_Pass[a] = 1;
    // The span is m_nClaimSeconds × 1000 − 1000 from m_dwClaimStart, e.g. 9000 when
    // m_nClaimSeconds is 10. Once ClaimTimeLeft reports it spent, the wait is cleared and 0 lets
    // the claim go ahead.
    if (ClaimTimeLeft(m_dwClaimStart, int64_t{m_nClaimSeconds} * 1000 - 1000)) return 1;
    m_WaitOPE[a] = 0;
    break;
  }
  return 0;
}

int CVelkaRules::IsWinClaimPending(const ActionBody& b) { return WaitForHigher(b, CLAIM_PUNG, -1); }
int CVelkaRules::IsRobKongWinPending(const ActionBody& b) { return WaitForHigher(b, CLAIM_KONG, -1); }
// Chow waits store 1, not the priority. That value lies below every claim priority (97 and up), so
// it blocks no validate, yet being nonzero it still holds the claim window open.
int CVelkaRules::IsClaimPending(const ActionBody& b) { return WaitForHigher(b, CLAIM_CHOW, 1); }

int CVelkaRules::IsRobKongWinPendingAfterKong(const ActionBody& b) {
  if (!(m_nRule & RULE_ROB_OWN_KONG) || !IsActionBodySound(b, 0)) return 0;
  const int a = b.id.nChair;
  bool robber = false;
  // The scan stops at the first other chair that has not passed and could win by robbing the kong
  // tile.
  for (int i = 0; i < m_nChairs && !robber; ++i) {
    if (i == a || i == b.nSource || m_Pass[i] != 0) continue;
    WinResult scratch;
    ClearWinResult(&scratch);
    robber = (CanWin(i, b.nTile, &scratch, REQ_ROB_KONG) & WIN_FOUND) != 0;
  }
  if (!robber) return 0;
  m_WaitOPE[a] = GetClaimPriority(a, b.nSource, CLAIM_KONG);
  m_Pass[a] = 1;
  // This wait is timed from the kong request, not from the discard's claim start.
  if (ClaimTimeLeft(m_dwKongRequestTime, int64_t{m_nClaimSeconds} * 1000 - 1000)) return 1;
  m_WaitOPE[a] = 0;
  return 0;
}

int CVelkaRules::IsOtherWinPending(const WinBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || (b.nRequest & REQ_SELF_DRAWN) || !(m_nRule & RULE_ALL_WINS_EQUAL) ||
      !IsWinBodySound(b))
    return 0;
  const int a = b.id.nChair;
  for (int i = 0; i < m_nChairs; ++i) {
    // Unlike WaitForHigher, the wait and the pass go on the other winning chair i, with a's win
    // priority (400 under this rule). Only the first such chair is considered.
    if (i == a || i == b.nSource || !(m_dwPGCHFlags[i] & CLAIM_WIN) || m_Pass[i]) continue;
    m_WaitOPE[i] = GetClaimPriority(a, b.nSource, CLAIM_WIN);
    m_Pass[i] = 1;
    if (ClaimTimeLeft(m_dwClaimStart, int64_t{m_nClaimSeconds} * 1000 - 1000)) return 1;
    m_WaitOPE[i] = 0;
    return 0;
  }
  return 0;
}

int CVelkaRules::IsClaimWindowOver(int chair) {
  if (m_dwStatus & STATUS_HOLD) return 0;
  // While the window less 500 still runs, any chair other than this one and the chair before it
  // that still holds claim flags keeps the window open. After that, only waits do.
  if (ClaimTimeLeft(m_dwClaimStart, int64_t{m_nClaimSeconds} * 1000 - 500)) {
    for (int i = 0; i < m_nChairs; ++i) {
      if (i != chair && i != PrevChair(chair) && m_dwPGCHFlags[i]) return 0;
    }
  }
  for (int i = 0; i < m_nChairs; ++i) {
    if (m_WaitOPE[i] != 0) return 0;
  }
  return 1;
}

namespace {
bool AnyWaitAbove(const int32_t* wait, int n, int p) {
  for (int i = 0; i < n; ++i) {
    // The comparison is unsigned, so a negative wait counts as above every non-negative p.
    if (static_cast<uint32_t>(wait[i]) > static_cast<uint32_t>(p)) return true;
  }
  return false;
}
}  // namespace

int CVelkaRules::ValidatePungRequest(const ActionBody& b) {
  // Fails while any chair waits above this chair's own pung priority. For example, chair 3 waiting
  // at 399 (a win on chair 0's discard) blocks chair 1's pung at 197.
  if (AnyWaitAbove(m_WaitOPE, m_nChairs, GetClaimPriority(b.id.nChair, b.nSource, CLAIM_PUNG))) return 0;
  return CMahjongTable::ValidatePungRequest(b);
}

int CVelkaRules::ValidateChowRequest(const ActionBody& b) {
  if (AnyWaitAbove(m_WaitOPE, m_nChairs, GetClaimPriority(b.id.nChair, b.nSource, CLAIM_CHOW))) return 0;
  return CMahjongTable::ValidateChowRequest(b);
}

int CVelkaRules::ValidateExposedKongRequest(const ActionBody& b) {
  if (AnyWaitAbove(m_WaitOPE, m_nChairs, GetClaimPriority(b.id.nChair, b.nSource, CLAIM_KONG))) return 0;
  return CMahjongTable::ValidateExposedKongRequest(b);
}

int CVelkaRules::ValidateAddedKongRequest(const ActionBody& b) {
  if (AnyWaitAbove(m_WaitOPE, m_nChairs, GetClaimPriority(b.id.nChair, b.nSource, CLAIM_KONG))) return 0;
  return CMahjongTable::ValidateAddedKongRequest(b);
}

// A robbing request on a kong made from a discard, where such kongs may not be robbed, is
// judged as an ordinary win on the discard, and becomes one.
int CVelkaRules::CheckWinRequest(WinBody& b) {
  if ((m_dwStatus & STATUS_HOLD) || !IsWinBodySound(b)) return 0;
  if (!(b.nRequest & REQ_ROB_KONG)) {
    if (b.nRequest & REQ_DISCARD) return CanWinOnDiscard(b.id.nChair, b.nSource, b.nTile);
    if (b.nRequest & REQ_SELF_DRAWN) return CanWinSelfDrawn(b.id.nChair, b.nSource, b.nTile);
    return 0;
  }
  if (b.nKongKind == KONG_ON_DISCARD) {
    // A nonzero answer from CanRobKongOnDiscard refuses the request; on zero the request is judged
    // as a win on the discard.
    if (CanRobKongOnDiscard(b.id.nChair, b.nSource, b.nTile)) return 0;
    const int result = CanWinOnDiscard(b.id.nChair, b.nSource, b.nTile);
    if (result) b.nRequest = REQ_DISCARD;
    return result;
  }
  if (b.nKongKind == KONG_OF_OWN_TILES) return CanRobKongOfOwnTiles(b.id.nChair, b.nSource, b.nTile);
  return 0;
}

int CVelkaRules::CollectWinners(const ActionBody& b, int32_t* out, int outWords) {
  // out needs a 4-word head plus one word per chair; word 4 + i takes chair i's CanWin answer when
  // that chair can rob.
  if (!IsActionBodySound(b, 0) || outWords < 4 + m_nChairs) return 0;
  const int a = b.id.nChair, s = b.nSource;
  // A kong whose chair is its own source needs the own-kong rule, and any other kong needs the
  // exposed-kong rule. Without the rule no chair is tested, but the head is still written.
  const int needed = a == s ? RULE_ROB_OWN_KONG : RULE_ROB_EXPOSED_KONG;
  int found = 0;
  if (m_nRule & needed) {
    for (int i = 0; i < m_nChairs; ++i) {
      if (i == a || i == s) continue;
      WinResult scratch;
      ClearWinResult(&scratch);
      const int result = CanWin(i, b.nTile, &scratch, REQ_ROB_KONG);
      if (!(result & WIN_FOUND)) continue;
      out[4 + i] = result;
      // Each possible robber's pass flag is cleared, so the table waits for its answer.
      m_Pass[i] = 0;
      ++found;
    }
  }
  WriteKongRequestHead(b, out);
  return found;
}

// ---- Melds ---------------------------------------------------------------------------

int CVelkaRules::DoPung(const ActionBody& b) {
  m_nResponsibleChair = -1;
  return CMahjongTable::DoPung(b);
}

int CVelkaRules::DoExposedKong(const ActionBody& b) {
  CMahjongTable::DoExposedKong(b);
  // The feeder of a sound exposed kong becomes the responsible chair, which FindResponsiblePayer
  // charges on a kong-bloom win. The answer is 0 whatever the base returns.
  if (IsActionBodySound(b, 3)) m_nResponsibleChair = b.nSource;
  return 0;
}

int CVelkaRules::DoConcealedKong(const ActionBody& b) {
  m_nResponsibleChair = -1;
  return CMahjongTable::DoConcealedKong(b);
}

int CVelkaRules::DoAddedKong(const ActionBody& b) {
  m_nResponsibleChair = -1;
  return CMahjongTable::DoAddedKong(b);
}

// A flower replacement is no kong: the run that a kong bloom needs is left as it was.
int CVelkaRules::DoFlower(const ActionBody& b) {
  const int run = m_nReplacementRun;
  CMahjongTable::DoFlower(b);
  m_nReplacementRun = run;
  return 0;
}
