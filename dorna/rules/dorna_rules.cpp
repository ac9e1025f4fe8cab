// Variant 2: reset, the after-deal step without horses, dealer changes, the result record
// and the settlement in fan products with the extended responsibility rule.
#include "dorna/rules/dorna_rules.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<CDornaRules> MakeDornaRules(const TableSeams& seams) {
  return std::make_unique<CDornaRules>(VariantTableArgs(kDornaRule, kDornaHandTypes, kDornaSecondMask), seams);
}

// The dealer-change count is cleared only when a new game starts, so it carries across hands;
// VariantWord and PrevailingWind both read it.
void CDornaRules::Reset(int newGame) {
  CVelkaRules::Reset(newGame);
  if (newGame) m_nDealerChanges = 0;
}

int CDornaRules::AfterDeal() {
  CMahjongTable::AfterDeal();
  // Dealt flowers are replaced only after the base after-deal step has run.
  ReplaceDealtFlowers();
  return 1;
}

// Counts full turns of the deal around the table, modulo 4: with 4 chairs and 9 changes this is 9
// / 4 = 2, then 2 % 4 = 2. With no chairs it is 0, which also avoids dividing by zero.
int CDornaRules::VariantWord() const { return m_nChairs > 0 ? (m_nDealerChanges / m_nChairs) % 4 : 0; }

int CDornaRules::CalcNextBanker(const GameResultRecord* record, int x) {
  const auto* r = reinterpret_cast<const MahjongResultRecord*>(record);
  UpdateBankerRun(r);
  // A change is counted whenever the record's next dealer differs from m_nBanker.
  if (r->nNextBanker != m_nBanker) ++m_nDealerChanges;
  const int next = GetRecordedNextBanker(record, x);
  // A recorded chair outside the table falls back to chair 0.
  return InChairs(next) ? next : 0;
}

int CDornaRules::GetResultRecordSize() const {
  // One hand header plus one player entry per chair.
  return static_cast<int>(sizeof(DornaHandResult) + sizeof(DornaPlayerResult) * m_nChairs);
}

int CDornaRules::BuildResultRecord(GameResultRecord* record, int a, int b) {
  auto* r = reinterpret_cast<DornaResultRecord*>(record);
  // The win outcome is set only for a hand that is not drawn and has at least one winner.
  if (!(m_nOutcome & OUTCOME_DRAWN) && m_win.nWinners > 0) SetWinOutcome();
  FillResultCommon(&r->header.common);
  for (int c = 0; c < m_nChairs; ++c) FillPlayerResult(c, &r->players[c], m_winResults[c]);
  r->header.nStakeWord = GetDealerStreakStake();
  // The base builder fills anSilverResult, so the deltas and running totals can only be read after
  // it returns.
  CMahjongTable::BuildResultRecord(record, a, b);
  for (int c = 0; c < m_nChairs; ++c) {
    m_nLastDelta[c] = record->anSilverResult[c];
    m_nTotal[c] += m_nLastDelta[c];
  }
  return 1;
}

int CDornaRules::FillPlayerResult(int chair, void* entry, const WinResult& result) {
  auto* e = static_cast<DornaPlayerResult*>(entry);
  // Zeroed first, so any field not set below reads 0.
  std::memset(e, 0, sizeof *e);
  e->nChair = chair;
  e->nWinFlags = result.nFlags;
  e->nWinWait = result.nWait;
  std::copy(std::begin(result.anValue), std::end(result.anValue), e->anValue);
  e->nWinValue = WinValue(chair);
  e->nProduct = GetHandValue(&result, kHandNameCells);
  return 1;
}

int CDornaRules::SettleScores(GameResultRecord* record, int a, int b, int32_t* points) {
  // Win payments are made only when there is a winner, and responsibility only under
  // RULE_RESPONSIBILITY; the zero-sum check runs in every case.
  if (HasWinner()) {
    CalcWinPayments(points);
    if (m_nRule & RULE_RESPONSIBILITY) FindResponsiblePayer(record, a, b, points);
  }
  ZeroSumCheck(points);
  return 0;
}

int CDornaRules::FindResponsiblePayer(GameResultRecord* record, int, int, int32_t* points) {
  if (!HasWinner()) return -1;
  const int w = Winner();
  int r = -1, twelve = 0;
  // A kong-bloom win names the stored responsible chair, but only if that chair is on the table.
  if ((m_winResults[w].nFlags & HT_KONG_BLOOM) && InChairs(m_nResponsibleChair)) r = m_nResponsibleChair;
  if (m_nOutcome & OUTCOME_SELF_DRAWN) {
    int dragons = 0;
    for (const MeldRecord& pung : m_melds[MELD_PUNGS][w]) {
      const int face = FaceIndexOf(pung.anCard[0], m_nRule);
      // The short-circuit counts only faces 35 to 37. The loop stops at the third such pung, and
      // that pung's source is used only if it is another player.
      if (face >= 35 && face <= 37 && ++dragons == 3) {
        if (InChairs(pung.nSource) && pung.nSource != w) r = pung.nSource;
        break;
      }
    }
    // With no payer found yet, the fourth claim source pays, and the record is flagged as twelve
    // tiles.
    if (r == -1) {
      const int fourth = m_ClaimSources[w][3];
      if (!InChairs(fourth) || fourth == w) return -1;
      r = fourth;
      twelve = 1;
    }
    for (int c = 0; c < m_nChairs; ++c) {
      if (c != w && c != r) points[c] = 0;
    }
    // The payer covers the winner's whole gain. For example, if the winner gets +30 and each other
    // player -10, the payer becomes -30 and the others 0.
    points[r] = -points[w];
  }
  if (r == -1) return -1;
  auto* result = reinterpret_cast<DornaResultRecord*>(record);
  result->header.nTwelveTiles = twelve;
  // User id 0 is stored when no user sits at the payer's chair.
  result->header.common.table.nResponsibleUser = UserAt(r) ? UserAt(r)->nUserId : 0;
  return r;
}
