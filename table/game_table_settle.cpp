// The generic table's settlement: stakes, levels, loss caps, table fees and the level-1
// records (snapshot, result record, player entries, score notice, team list).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "table/game_table.h"

namespace {

// Reads one int member of each seated user through a pointer to member; an empty seat gives 0.
int SeatedValues(CTableUser* const* seats, int chairs, int CTableUser::*field, int* out) {
  for (int c = 0; c < chairs; ++c) out[c] = seats[c] ? seats[c]->*field : 0;
  return chairs;
}

// The int32 word at a byte offset of a record.
int32_t& At(int32_t* record, int offset) { return record[offset / 4]; }

void CopyWords(int32_t* record, int offset, const int32_t* values, int n) {
  std::memcpy(&At(record, offset), values, static_cast<size_t>(n) * 4);
}

}  // namespace

// ---- Stakes and levels ---------------------------------------------------------------

int CGameTable::GetPointStake(int pointStake) {
  // A positive explicit stake wins. Otherwise it is derived from the seated scores, with empty
  // chairs counting as 0.
  if (pointStake > 0) return pointStake;
  int scores[kMaxChairs];
  SeatedValues(m_apChairUser, m_nChairs, &CTableUser::nScore, scores);
  return LevelValueOfLowest(scores);
}

// The product is taken in 64 bits. The cap applies in fee mode 0 or flat mode when it is positive,
// and the result is clamped to int: a stake of 300 with base 10 gives 3000, and a cap of 2000 cuts
// it to 2000.
int CGameTable::GetSilverStake(int base) {
  int silver[kMaxChairs];
  SeatedValues(m_apChairUser, m_nChairs, &CTableUser::nSilver, silver);
  // When m_nAllBit2 is set, factor 0 is passed instead of m_nSilverFactor.
  const int factor = m_nAllBit2 ? 0 : m_nSilverFactor;
  int64_t stake = int64_t{StakeOfLowest(silver, factor)} * base;
  const int cap = m_settings.nSilverStakeCap;
  if ((m_settings.nFeeMode == 0 || m_settings.nFeeMode == FEE_MODE_FLAT) && cap > 0 && stake > cap) stake = cap;
  return static_cast<int>(std::clamp<int64_t>(stake, INT32_MIN, INT32_MAX));
}

int CGameTable::LevelValueOfLowest(const int* values) const {
  return LevelValueFromScores(values, m_nChairs, m_nLevelUnit);
}

int CGameTable::StakeOfLowest(const int* values, int factor) const {
  return StakeFromScores(values, factor, m_nChairs);
}

void CGameTable::ComputeLevels(const int32_t* scores, const int32_t* results, int32_t* levels) {
  for (int c = 0; c < m_nChairs; ++c) levels[c] = GetLevel(scores[c] + results[c], m_nLevelUnit);
}

// FinishHand calls this after ApplyResults, so the stake reflects the updated holdings.
void CGameTable::StoreSilverStake(GameResultRecord* record) {
  record->nStoredSilverStake = GetSilverStake(m_settings.nSilverStakeBase);
}

int CGameTable::SumChairs(const int32_t* values) const {
  int64_t sum = 0;
  for (int c = 0; c < m_nChairs; ++c) sum += values[c];
  // The sum is kept in 64 bits but truncated to int on return.
  return static_cast<int>(sum);
}

int CGameTable::AccumulateTotals(const int32_t* points, const int32_t* silver, int32_t* pointTotals,
                                 int32_t* silverTotals) {
  for (int c = 0; c < m_nChairs; ++c) pointTotals[c] += points[c];
  // Silver totals move only in a silver game with a nonzero stake.
  if (m_nSilverGame && m_nSilverStake) {
    for (int c = 0; c < m_nChairs; ++c) silverTotals[c] += silver[c];
  }
  return 0;
}

// ---- Loss caps and fees --------------------------------------------------------------

int CGameTable::CapLoss(int chair, int units, int* outFee) const {
  // The loss is units times the stake, cut to the chair's holdings and to nLossCap. The fee
  // divides by -100 and truncates toward zero: a loss of 1000 gives -50, and a loss of 30 gives
  // -1.
  int64_t loss = int64_t{units} * m_nSilverStake;
  if (CTableUser* user = UserAt(chair)) loss = std::min<int64_t>(loss, user->nSilver);
  if (m_settings.nLossCap) loss = std::min<int64_t>(loss, m_settings.nLossCap);
  *outFee = static_cast<int>((int64_t{GetFeePercent()} * loss) / -100);
  return static_cast<int>(loss);
}

// Splits c among the chairs outside b's team. The remainder goes to the first such chair after b
// in NextChair order: c=10 with 3 others gives 3 each, and that chair gets 4.
int CGameTable::ShareOfLoss(int a, int b, int c) const {
  if (a == b || !IsValidChair(b)) return 0;
  const int others = CountOtherTeamMembers(m_anTeam[b]);
  if (others == 0) return 0;
  int share = c / others;
  if (c % others != 0 && a == NextChairNotOfTeam(b, m_anTeam[b])) share += c % others;
  return share;
}

// A loser at chair i pays no more than limit; the winners give up the deficit in shares
// of their original winnings, each share rounded up.
void CGameTable::CapOneLoss(int32_t* values, int i, int limit, const int32_t* before, int64_t winnings) {
  // Only a loss deeper than limit is cut.
  if (values[i] >= 0 || int64_t{values[i]} + limit >= 0) return;
  const double deficit = -(static_cast<double>(values[i]) + limit);
  values[i] = -limit;
  // With no winnings, the cut loss is simply forgiven.
  if (winnings <= 0) return;
  for (int j = 0; j < m_nChairs; ++j) {
    if (before[j] <= 0) continue;
    // With values {-500,300,200}, limit 400 and winnings 500, the deficit of 100 takes ceil(60)=60
    // from chair 1 and ceil(40)=40 from chair 2; no winner drops below 0.
    const double share = std::ceil(deficit / static_cast<double>(winnings) * before[j]);
    values[j] = static_cast<int32_t>(std::max(0.0, values[j] - share));
  }
}

int CGameTable::CapLosses(const int32_t* holdings, int32_t* values) {
  int32_t before[kMaxChairs];
  // before keeps the original results, so every share is proportional to the original winnings
  // even after earlier caps have reduced them.
  std::copy(values, values + m_nChairs, before);
  int64_t winnings = 0;
  for (int c = 0; c < m_nChairs; ++c) winnings += std::max(before[c], 0);
  const int smallest = *std::min_element(holdings, holdings + m_nChairs);
  for (int i = 0; i < m_nChairs; ++i) {
    const int limit = (m_nRule & RULE_OWN_HOLDINGS_CAP) ? holdings[i] : smallest;
    // A negative limit is raised to 0, so that loser then pays nothing.
    CapOneLoss(values, i, std::max(limit, 0), before, winnings);
  }
  return SumChairs(values);
}

// With q = v/100: up to 100 there is no fee, up to 10000 the fee is unit*q, up to 100000 it is
// ceil(v*0.00005)*unit*q, and above that 5*unit*q, never more than percent*q. With unit 1 and
// percent 5, v=50000 gives q=500 and 3*500=1500, under the ceiling of 2500.
static int64_t GraduatedFee(int64_t v, int64_t unit, int percent) {
  const int64_t q = v / 100;
  int64_t fee = 0;
  if (v <= 100)
    fee = 0;
  else if (v <= 10000)
    fee = unit * q;
  else if (v <= 100000)
    fee = static_cast<int64_t>(std::ceil(static_cast<double>(v) * 0.00005)) * (unit * q);
  else
    fee = 5 * unit * q;
  return std::min(fee, percent * q);
}

// The graduated mode charges only winners. The flat mode charges every chair the flat fee, limited
// to its result plus its holdings; the shortfall is then taken from the positive results in chair
// order. Other modes charge nothing. Returns the total fee.
int CGameTable::DeductFees(int32_t* values, int32_t* fees) {
  int64_t total = 0;
  if (m_settings.nFeeMode == FEE_MODE_GRADUATED) {
    for (int c = 0; c < m_nChairs; ++c) {
      if (values[c] <= 0) continue;
      const int64_t fee = GraduatedFee(values[c], m_settings.nFeeUnit, GetFeePercent());
      values[c] = static_cast<int32_t>(values[c] - fee);
      fees[c] = static_cast<int32_t>(fees[c] + fee);
      total += fee;
    }
  } else if (m_settings.nFeeMode == FEE_MODE_FLAT) {
    const int64_t flat = m_settings.nFlatFee;
    int64_t shortage = 0;
    for (int c = 0; c < m_nChairs; ++c) {
      const CTableUser* user = m_apChairUser[c];
      const int64_t x = int64_t{values[c]} + (user ? user->nSilver : 0);
      int64_t fee = flat;
      // With a flat fee of 100, a chair with result -50 and silver 100 has x=50, pays 50 and
      // leaves a shortage of 50.
      if (x < flat) {
        shortage += flat - x;
        fee = x;
      }
      values[c] = static_cast<int32_t>(values[c] - fee);
      fees[c] = static_cast<int32_t>(fees[c] + fee);
      total += fee;
    }
    for (int c = 0; c < m_nChairs && shortage > 0; ++c) {
      if (values[c] <= 0) continue;
      const int64_t give = std::min<int64_t>(values[c], shortage);
      values[c] = static_cast<int32_t>(values[c] - give);
      fees[c] = static_cast<int32_t>(fees[c] + give);
      shortage -= give;
      total += give;
    }
  }
  return static_cast<int>(total);
}

int CGameTable::CheckNonPositive(int32_t* values, int32_t* others, int extra) {
  // The fees plus the results after fees equal the results before fees. When that sum is positive,
  // both the results and the fees are zeroed and 0 is returned.
  if (int64_t{extra} + SumChairs(values) <= 0) return 1;
  std::fill(values, values + m_nChairs, 0);
  std::fill(others, others + m_nChairs, 0);
  return 0;
}

void CGameTable::GetElapsed(int* outSeconds, int* outMinutes) {
  // A duration limit of 0 or less falls back to 60000.
  const int cap = m_settings.nDurationLimit > 0 ? m_settings.nDurationLimit : 60000;
  ElapsedSecondsAndMinutes(Now(), m_dwStartTime, outSeconds, outMinutes, cap);
}

// ---- Result record -------------------------------------------------------------------

int CGameTable::BuildResultRecord(GameResultRecord* r, int a, int b) {
  r->nOutcome = m_nOutcome;
  r->nChairs = m_nChairs;
  r->nHandCount = m_nHandCount;
  r->nBanker = m_nBanker;
  std::copy(m_anTeam, m_anTeam + kMaxChairs, r->anTeam);
  std::copy(m_anTotal, m_anTotal + kMaxChairs, r->anTotal);
  std::copy(m_anUnitResult, m_anUnitResult + kMaxChairs, r->anUnit);
  r->nPointStake = m_nPointStake;
  r->nSilverStake = m_nSilverStake;
  for (int c = 0; c < m_nChairs; ++c) {
    const CTableUser* user = m_apChairUser[c];
    r->anScoreBefore[c] = user ? user->nScore : 0;
    r->anSilverBefore[c] = user ? user->nSilver : 0;
    r->anPointProduct[c] = m_nPointStake * m_anUnitResult[c];
    r->anSilverProduct[c] = m_anUnitResult[c] * m_nSilverStake;
  }
  AccumulateTotals(r->anPointProduct, r->anSilverProduct, r->anPointResult, r->anSilverResult);
  SettleScores(r, a, b, r->anUnitSettled);
  r->nBankerKept = IsBankerKept(r, a, b);
  SettleStakes(r, a, r->anPointResult, r->anSilverResult);
  if (m_nSilverGame && m_nSilverStake) {
    CapLosses(r->anSilverBefore, r->anSilverResult);
    const int fees = DeductFees(r->anSilverResult, r->anFee);
    CheckNonPositive(r->anSilverResult, r->anFee, fees);
  }
  ComputeLevels(r->anScoreBefore, r->anPointResult, r->anLevel);
  r->nFlags |= GetResultFlags(r, a);
  r->nFlags |= GetResultFlags2(r, a);
  return 1;
}

void CGameTable::ApplyResults(const GameResultRecord* r) {
  for (int c = 0; c < m_nChairs; ++c) {
    CTableUser* user = m_apChairUser[c];
    if (!user) continue;
    user->nScore = r->anScoreBefore[c] + r->anPointResult[c];
    user->nLevel = r->anLevel[c];
    // Silver never goes below 0.
    if (m_nSilverGame && m_nSilverStake) user->nSilver = std::max(0, r->anSilverBefore[c] + r->anSilverResult[c]);
  }
}

// Used when FinishHand gets a nonzero flag: results are zeroed and levels keep the users' current
// values.
void CGameTable::ClearResults(GameResultRecord* r) {
  for (int c = 0; c < m_nChairs; ++c) {
    r->anPointResult[c] = r->anSilverResult[c] = 0;
    r->anLevel[c] = m_apChairUser[c] ? m_apChairUser[c]->nLevel : 0;
  }
}

void CGameTable::FillNames(GameResultRecord* r, int, const LevelNameMap& names) {
  // Titles are skipped entirely while any chair has its mark bit set.
  if (AnyMark()) return;
  for (int c = 0; c < m_nChairs; ++c) LookupNameIfPresent(names, r->anLevel[c], r->aszTitle[c], sizeof r->aszTitle[c]);
}

void CGameTable::BuildPlayerEntries(const GameResultRecord* r, int, PlayerEntry* entries) {
  int seconds = 0, minutes = 0;
  GetElapsed(&seconds, &minutes);
  for (int c = 0; c < m_nChairs; ++c) {
    PlayerEntry& e = entries[c];
    e.nUserId = m_apChairUser[c] ? m_apChairUser[c]->nUserId : 0;
    e.nStakeFactor = m_nSilverFactor;
    e.nChair = c;
    e.nPointStake = m_nPointStake;
    e.nSilverStake = m_nSilverStake;
    e.nScoreBefore = r->anScoreBefore[c];
    e.nSilverBefore = r->anSilverBefore[c];
    e.nMinutes = minutes;
    e.nSeconds = seconds;
    e.nOne = 1;
    e.nZero = 0;
    // Won, lost and drawn follow the sign of the point result.
    e.nWon = r->anPointResult[c] > 0;
    e.nLost = r->anPointResult[c] < 0;
    e.nDrawn = r->anPointResult[c] == 0;
    e.nPointResult = r->anPointResult[c];
    e.nSilverResult = r->anSilverResult[c];
    e.nLevel = r->anLevel[c];
    std::memcpy(e.szTitle, r->aszTitle[c], sizeof e.szTitle);
    e.nFee = r->anFee[c];
  }
}

void CGameTable::BuildScoreNotice(const GameResultRecord* r, int a, int value, int32_t* header, PlayerEntry* entries) {
  header[0] = m_nChairs;
  header[1] = m_nTableNumber;
  header[2] = value;
  // Bit 1 means not every chair chose a silver game, and bit 2 means a chair reached the score
  // limit; header[3] is not written.
  header[4] = (NotAllSilverGame() ? 1 : 0) | (ReachedScoreLimit(r) ? 2 : 0);
  for (int c = 0; c < m_nChairs; ++c) {
    entries[c].nTableNumber = m_nTableNumber;
    entries[c].nNotice = value;
  }
  BuildPlayerEntries(r, a, entries);
}

int CGameTable::BuildTeamList(int32_t* record, const LevelNameMap& names) {
  for (int c = 0; c < m_nChairs; ++c) {
    // The list is built only when every chair has bit 0 of its list mark set.
    if (!(m_anListMark[c] & 1)) return 0;
  }
  record[0] = m_nChairs;
  for (int c = 0; c < m_nChairs; ++c) {
    // Entries start at byte offset 20, each 13 words long: id, chair, score, silver and level,
    // then the 32-byte title.
    int32_t* entry = &At(record, 20) + c * 13;
    const CTableUser* user = m_apChairUser[c];
    entry[0] = user ? user->nUserId : 0;
    entry[1] = c;
    entry[2] = user ? user->nScore : 0;
    entry[3] = user ? user->nSilver : 0;
    entry[4] = user ? user->nLevel : 0;
    char title[33] = {};
    LookupName(names, entry[4], title, sizeof title);
    std::memcpy(&entry[5], title, 32);
  }
  return 1;
}

void CGameTable::AddToUserTotals(const PlayerEntry* entries) {
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_apChairUser[c]) m_apChairUser[c]->nMinutes += entries[c].nMinutes;
  }
}

// ---- Snapshot ------------------------------------------------------------------------

void CGameTable::BuildSnapshot(int32_t* record, int size, int, int) {
  if (size < kGameSnapshotSize) return;
  // The record is zeroed for its full size first, so every field not written below reads 0.
  std::memset(record, 0, static_cast<size_t>(size));
  const int32_t head[] = {m_nSilverFactor, m_nLevelUnit, m_nChairs, m_nRule, m_nRequestLimit};
  CopyWords(record, 0, head, 5);
  CopyWords(record, 20, m_anMarkWord, kMaxChairs);
  CopyWords(record, 52, m_anChairOption, kMaxChairs);
  const int32_t flags[] = {m_nAllBit2, m_nSilverGame, m_nAllBit4000};
  CopyWords(record, 84, flags, 3);
  const int32_t settings[] = {m_settings.nSilverStakeBase, m_settings.nMinSilver, m_settings.nFeeUnit,
                              m_settings.nLossCap, m_settings.nFeePercent};
  CopyWords(record, 96, settings, 5);
  At(record, 120) = m_nFirstHandMark;
  At(record, 124) = m_nHandCount;
  At(record, 128) = m_nBanker;
  CopyWords(record, 132, m_anTeam, kMaxChairs);
  CopyWords(record, 164, m_anDice, 4);
  At(record, 180) = static_cast<int32_t>(m_dwStatus);
  At(record, 184) = m_nCurrentChair;
  CopyWords(record, 188, m_anThinkTime, kMaxChairs);
  CopyWords(record, 220, m_anSpareArray[2], kMaxChairs);
  CopyWords(record, 252, m_anSpareArray[3], kMaxChairs);
  CopyWords(record, 284, m_anListMark, kMaxChairs);
  At(record, 316) = m_nPointStake;
  At(record, 320) = m_nSilverStake;
  At(record, 324) = m_nOutcome;
  CopyWords(record, 328, m_anTotal, kMaxChairs);
  CopyWords(record, 360, m_anUnitResult, kMaxChairs);
  CopyWords(record, 392, m_anRequestCount, kMaxChairs);
  // The think time of the turn in progress, in milliseconds, written only while a valid chair's
  // clock runs.
  if (IsValidChair(m_nCurrentChair) && m_dwTurnClock != 0)
    At(record, 424) = static_cast<int32_t>(Now() - m_dwTurnClock);
  At(record, 428) = m_nStakeRecordWord;
  At(record, 432) = AnyMarkFlag();
}
