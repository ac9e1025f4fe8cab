// Variant 1: buy-horse, the kong payments of every hand and the responsibility rule.
#include <algorithm>

#include "velka/rules/velka_rules.h"

int CVelkaRules::HorseStep(int index) {
  // Counts seats from the banker: honours step (index − 31) mod 4, so 31 and 35 point at the
  // banker. Suit tiles step (rank − 1) mod 4, so ranks 1, 5 and 9 point at the banker and rank 2
  // at the next chair.
  if (index >= 31 && index <= 37) return (index - 31) % 4;
  if (index >= 41 && index <= 48) return (index - 41) % 4;
  if (index >= 1 && index <= 29 && index % 10 != 0) return (index % 10 - 1) % 4;
  return 0;
}

int CVelkaRules::LaidCount(int family, int chair) const {
  return InChairs(chair) ? static_cast<int>(m_melds[family][chair].size()) : 0;
}

int CVelkaRules::CountKongs(int chair) const {
  return LaidCount(MELD_EXPOSED_KONGS, chair) + LaidCount(MELD_CONCEALED_KONGS, chair) +
         LaidCount(MELD_ADDED_KONGS, chair);
}

int CVelkaRules::SettleHorses(int v, int32_t* amounts) {
  for (int c = 0; c < kMahjongChairs; ++c) {
    // An amount already set means the horses were settled; the earlier hit count is returned
    // unchanged.
    if (amounts[c] != 0) return m_nHorseHits;
  }
  const int w = Winner(), b = m_nBanker;
  if (!InChairs(w) || !InChairs(b)) return 0;
  // The stake u is the hand value plus 2 per concealed kong and 1 per exposed or added kong of the
  // winner.
  const int u =
      v + 2 * LaidCount(MELD_CONCEALED_KONGS, w) + LaidCount(MELD_EXPOSED_KONGS, w) + LaidCount(MELD_ADDED_KONGS, w);
  const int h = std::min(m_nHorseCount, 4);
  int hits = 0;
  for (int k = 0; k < h; ++k) {
    if (m_nHorseTiles[k] < 0) continue;
    int seat = b;
    for (int step = HorseStep(CardToIndex(m_nHorseTiles[k], 0)); step > 0; --step) seat = NextChair(seat);
    if (seat == w) ++hits;
  }
  // Both branches sum to zero. With v 5, one concealed kong (u 7), two horses, one hit and a
  // banker who did not win: the other two pay 7 each, and the banker gains 14 but pays 7 to the
  // winner.
  if (hits > 0) {
    for (int c = 0; c < m_nChairs; ++c) {
      if (c != w && c != b) amounts[c] -= hits * u;
    }
    amounts[b] += (b == w ? 3 : 2) * hits * u;
    amounts[b] -= (h - hits) * u;
    amounts[w] += (h - hits) * u;
  } else {
    amounts[b] -= h * u;
    amounts[w] += h * u;
  }
  m_nHorseHits = hits;
  return hits;
}

int CVelkaRules::CalcKongPayments(int32_t* amounts) const {
  for (int c = 0; c < m_nChairs; ++c) {
    for (size_t k = 0; k < m_melds[MELD_CONCEALED_KONGS][c].size(); ++k) {
      // A concealed kong takes 2 from every chair, owner included, so with four chairs it nets +6
      // against −2 each. An added kong nets +3 against −1 each.
      amounts[c] += 8;
      for (int o = 0; o < m_nChairs; ++o) amounts[o] -= 2;
    }
    for (const MeldRecord& meld : m_melds[MELD_EXPOSED_KONGS][c]) {
      if (!InChairs(meld.nSource)) continue;  // a kong without a feeder pays nobody
      amounts[c] += 3;
      amounts[meld.nSource] -= 3;
    }
    for (size_t k = 0; k < m_melds[MELD_ADDED_KONGS][c].size(); ++k) {
      amounts[c] += 4;
      for (int o = 0; o < m_nChairs; ++o) amounts[o] -= 1;
    }
  }
  return 1;
}

int CVelkaRules::SettleKongs(GameResultRecord*, int, int, int32_t* points) { return CalcKongPayments(points); }

int CVelkaRules::FindResponsiblePayer(GameResultRecord* record, int, int, int32_t* points) {
  const int w = Winner();
  // Applies only to a winning hand with the kong-bloom flag and a seated responsible chair.
  if (!HasWinner() || !(m_winResults[w].nFlags & HT_KONG_BLOOM) || !InChairs(m_nResponsibleChair)) return -1;
  const int r = m_nResponsibleChair;
  if (m_nOutcome & OUTCOME_SELF_DRAWN) {
    for (int c = 0; c < m_nChairs; ++c) {
      if (c != w) points[c] = 0;
    }
    // On a self-drawn win the other losers pay nothing, and the responsible chair pays the
    // winner's whole gain: a winner at +24 leaves that chair at −24.
    points[r] = -points[w];
  }
  reinterpret_cast<MahjongResultRecord*>(record)->nResponsibleUser = UserAt(r) ? UserAt(r)->nUserId : 0;
  return r;
}

int CVelkaRules::RecordClaimSource(const ActionBody& body) {
  const int chair = body.id.nChair;
  if (!InChairs(chair)) return 0;
  for (int32_t& slot : m_ClaimSources[chair]) {
    // Fills the first free slot of four; a chair whose four slots are taken keeps them as they
    // are.
    if (slot == -1) {
      slot = body.nSource;
      break;
    }
  }
  return 0;
}
