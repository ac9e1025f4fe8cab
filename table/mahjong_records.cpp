// The mahjong table's records: the level-3 snapshot, the meld snapshot and the state
// summary. Lists longer than a record's rows (6 melds per family, 36 discards or flowers
// per chair) are cut to the rows.
#include <algorithm>
#include <cstring>

#include "table/mahjong_table.h"

namespace {

constexpr int kMeldRows = 6;
constexpr int kCardRows = 36;
// Per family: 4 chairs × 6 rows × 28 bytes (a MeldRecord's seven words) plus one count word per
// chair, 672 + 16 = 688. Per card list: 4 × 36 × 4 + 16 = 592.
constexpr int kFamilyBytes = kMahjongChairs * kMeldRows * 28 + kMahjongChairs * 4;   // 688
constexpr int kCardListBytes = kMahjongChairs * kCardRows * 4 + kMahjongChairs * 4;  // 592
// Five families and the two card lists fill the meld area exactly: 5 × 688 + 2 × 592 = 4624 bytes.
static_assert(kFamilyBytes * kMeldFamilies + 2 * kCardListBytes == kMeldSnapshotSize, "meld area layout");

// Turns a byte offset into a word reference, so offsets must be multiples of 4: byte 5764 is word
// 1441.
int32_t& At(int32_t* record, int offset) { return record[offset / 4]; }

// Every row of all four chairs is first written as an empty meld, cards and source -1. Rows past a
// chair's list and chairs past nChairs therefore read as empty, and a missing chair's count keeps
// the 0 of the caller's memset.
void WriteMeldFamily(int32_t* area, const MeldList* chairs, int nChairs) {
  for (int c = 0; c < kMahjongChairs; ++c) {
    int32_t* rows = area + c * kMeldRows * 7;
    for (int i = 0; i < kMeldRows; ++i) {
      MeldRecord empty{{-1, -1, -1, -1}, -1, {0, 0}};
      std::memcpy(rows + i * 7, &empty, sizeof empty);
    }
    if (c >= nChairs) continue;
    const int n = std::min(static_cast<int>(chairs[c].size()), kMeldRows);
    // Copies at most 6 records straight from the list's storage, matching the row stride of 7
    // words.
    if (n > 0) std::memcpy(rows, chairs[c].data(), static_cast<size_t>(n) * sizeof(MeldRecord));
    // The count words follow all 24 rows, one per chair, and hold the rows written rather than the
    // list length: 8 pungs give 6.
    area[kMahjongChairs * kMeldRows * 7 + c] = n;
  }
}

void WriteCardList(int32_t* area, const std::vector<int>* chairs, int nChairs) {
  // Only the 144 card words are set to -1. The four count words after them stay 0 unless a chair
  // is written.
  FillMinusOne(area, kMahjongChairs * kCardRows);
  for (int c = 0; c < nChairs && c < kMahjongChairs; ++c) {
    const int n = std::min(static_cast<int>(chairs[c].size()), kCardRows);
    std::copy(chairs[c].begin(), chairs[c].begin() + n, area + c * kCardRows);
    area[kMahjongChairs * kCardRows + c] = n;
  }
}

}  // namespace

void CMahjongTable::BuildMeldSnapshot(int32_t* record) {
  // Zeroing the whole area first leaves the count words of absent chairs at 0.
  std::memset(record, 0, kMeldSnapshotSize);
  for (int f = 0; f < kMeldFamilies; ++f) WriteMeldFamily(&At(record, f * kFamilyBytes), m_melds[f], m_nChairs);
  WriteCardList(&At(record, kMeldFamilies * kFamilyBytes), m_discards, m_nChairs);
  WriteCardList(&At(record, kMeldFamilies * kFamilyBytes + kCardListBytes), m_flowers, m_nChairs);
}

void CMahjongTable::BuildSnapshot(int32_t* record, int size, int chair, int flag) {
  // A buffer that is too small gets nothing written, not even the card table's part.
  if (size < kMahjongSnapshotSize) return;
  CCardTable::BuildSnapshot(record, size, chair, flag);
  // The mahjong fields follow the card table's at fixed byte offsets, each block ending where the
  // next begins. These 12 words end at 5812, the two flag arrays at 5828 and 5844, the pending
  // kong at 5856, the joker counts at 5872 and the run words at 5884. The 3 × 4 × 4 provider words
  // end at 6076, where the meld area starts.
  const int32_t words[] = {m_nClaimSeconds, m_nReservedValue, m_nHandTypes,        m_nSecondRuleMask,
                           m_anSpare[0],    m_anSpare[1],     m_nMarkSummary,      m_nBankerRun,
                           m_nJokerID2,     m_nDealtCount,    m_nReplacementCount, m_nNextDrawPos};
  std::memcpy(&At(record, 5764), words, sizeof words);
  std::memcpy(&At(record, 5812), m_dwPGCHFlags, sizeof m_dwPGCHFlags);
  std::memcpy(&At(record, 5828), m_anTakeFlags, sizeof m_anTakeFlags);
  std::memcpy(&At(record, 5844), m_anPendingKong, sizeof m_anPendingKong);
  std::memcpy(&At(record, 5856), m_anJokersDiscarded, sizeof m_anJokersDiscarded);
  const int32_t run[] = {m_nJokerRunChair, m_nJokerRunLength, m_nReplacementRun};
  std::memcpy(&At(record, 5872), run, sizeof run);
  std::memcpy(&At(record, 5884), m_anProvider, sizeof m_anProvider);
  BuildMeldSnapshot(&At(record, 6076));
}

void CMahjongTable::BuildStateSummary(int32_t* record, int size) {
  if (size < kStateSummarySize) return;
  std::memset(record, 0, kStateSummarySize);
  // The hand id goes first, and the words start after it at byte 32.
  std::memcpy(record, m_szHandId, sizeof m_szHandId);
  const int banker = m_nBanker;
  const int first = FirstHeldCard(banker);
  // Gives 8 when the hand is in play and the banker's first held card, taken as self-drawn,
  // completes a win; otherwise 0.
  const int bankerWins = IsPlaying() && first >= 0 && CanWinOnOwnTile(banker, first) ? 8 : 0;
  // Rule bits are reported as flags. Chow allowed is 1 when RULE_NO_CHOW is clear, and each of the
  // three high bits becomes 0 or 1.
  const int32_t words[] = {m_nHandCount,
                           m_nSilverStake,
                           m_nPointStake,
                           banker,
                           m_nBankerRun,
                           m_nCurrentChair,
                           static_cast<int32_t>(m_dwStatus),
                           bankerWins,
                           m_nFirstDealer,
                           m_nFirstPlayer,
                           m_args.nTurnSeconds,
                           m_args.nUpperBound,
                           m_args.nSmallCount,
                           m_nSilverGame,
                           m_nAllBit4000,
                           m_anDice[0],
                           m_anDice[1],
                           m_anDice[2],
                           m_anDice[3],
                           m_nMarkSummary,
                           (m_nRule & RULE_NO_CHOW) ? 0 : 1,
                           (m_nRule & 0x20000000) ? 1 : 0,
                           (m_nRule & 0x40000000) ? 1 : 0,
                           (m_nRule & static_cast<int>(0x80000000u)) ? 1 : 0,
                           m_nWallStart,
                           m_nJokerIndicatorPos,
                           m_nJokerID,
                           m_nJokerID2,
                           CardOfRecord(m_nJokerIndicatorPos),
                           m_nReplacementCount,
                           m_nNextDrawPos,
                           m_nClaimSeconds,
                           2};
  static_assert(sizeof words == kStateSummarySize - 32, "41 words less the hand id");
  std::memcpy(&At(record, 32), words, sizeof words);
}
