// Variant 1: the hand result record, the win payments, the zero-sum check and the game-state
// dump it writes on failure.
#include <algorithm>
#include <cstring>
#include <string>

#include "net/krn_log.h"
#include "net/krn_support.h"
#include "velka/rules/velka_rules.h"

namespace {

const HandNameTable kVelkaNames = {"鸡胡",   "清一色",   "七对",   "字一色", "小四喜", "大三元", "大四喜",
                                   "四暗刻", "十八罗汉", "十三幺", "天和",   "抢杠胡", "杠上花", "自摸"};
const HandValueTable kVelkaValues = {1, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, -1, -1, 0};

}  // namespace

// Written straight into the field: what does not fit is cut, the rest is zeros.
void JoinHandNames(const HandNameTable& names, char* out, int outSize) {
  // A non-positive size leaves the buffer untouched. Otherwise one byte is held back as `room`, so
  // the final memset always writes at least one zero and the field ends terminated. For example,
  // with outSize 5 and cells "ab" and "cd", the field gets "ab|c" and then one zero byte.
  if (outSize <= 0) return;
  const size_t room = static_cast<size_t>(outSize) - 1;
  size_t n = 0;
  const auto append = [&](const char* text, size_t length) {
    // The append is clamped to the room that is left, so `n` never passes `room`. A long cell is
    // cut short, and any later text is dropped.
    const size_t take = std::min(length, room - n);
    std::memcpy(out + n, text, take);
    n += take;
  };
  for (int k = 0; k < kHandNameCells && n < room; ++k) {
    // strnlen caps each cell at kHandNameCellBytes, so a cell with no terminator is not read past
    // its width.
    append(names[k], strnlen(names[k], kHandNameCellBytes));
    // The separator goes between cells but not after the last one, and it is added even when a
    // cell is empty.
    if (k + 1 < kHandNameCells) append("|", 1);
  }
  std::memset(out + n, 0, static_cast<size_t>(outSize) - n);
}

const HandNameTable& CVelkaRules::Names() const { return kVelkaNames; }
const HandValueTable& CVelkaRules::Values() const { return kVelkaValues; }

int CVelkaRules::GetResultRecordSize() const {
  // The record is one header followed by one player entry per chair.
  return static_cast<int>(sizeof(VelkaHandResult) + sizeof(VelkaPlayerResult) * m_nChairs);
}

void CVelkaRules::FillResultCommon(HandResultCommon* common) {
  for (int c = 0; c < m_nChairs; ++c) {
    common->anHandCount[c] = static_cast<int32_t>(SumCounts(m_anCount[c]));
    GetHeldCards(c, common->anHand[c], kHandSlots);
    // The meld slots are reset to -1 before GetMeldList fills up to 7 of them, so any slot it
    // leaves shows -1 rather than stale cards.
    for (MeldRecord& meld : common->melds[c]) {
      std::fill(std::begin(meld.anCard), std::end(meld.anCard), -1);
      meld.nSource = 0;
      meld.anSpare[0] = meld.anSpare[1] = 0;
    }
    common->anMeldTiles[c] = GetMeldList(c, common->melds[c], 7);
  }
  JoinHandNames(Names(), common->szNames, sizeof common->szNames);
  int32_t* words = common->table.anVariant;
  std::copy(std::begin(m_anHandWord), std::end(m_anHandWord), words);
  // The two offsets are byte offsets, so dividing by 4 turns them into an index in int32 words.
  // The chair count is written over that word after the hand words have been copied.
  words[(kResultEntryCountAt - kResultChairWordsAt) / 4] = m_nChairs;
}

// The outcome flags are set before any entry reads them: a self-drawn win must never be
// settled as a win on a discard.
int CVelkaRules::BuildResultRecord(GameResultRecord* record, int a, int b) {
  auto* r = reinterpret_cast<VelkaResultRecord*>(record);
  // SetWinOutcome runs only when the hand was not drawn and at least one chair won.
  if (!(m_nOutcome & OUTCOME_DRAWN) && m_win.nWinners > 0) SetWinOutcome();
  FillResultCommon(&r->header.common);
  for (int c = 0; c < m_nChairs; ++c) FillPlayerResult(c, &r->players[c], m_winResults[c]);
  r->header.nStakeWord = GetDealerStreakStake();
  std::copy(std::begin(m_nHorseTiles), std::end(m_nHorseTiles), r->header.anHorseTile);
  // The base class fills anSilverResult, which the loop below reads. It must run after the
  // variant's fields are in place.
  CMahjongTable::BuildResultRecord(record, a, b);
  for (int c = 0; c < m_nChairs; ++c) {
    m_nLastDelta[c] = record->anSilverResult[c];
    // m_nLastDelta keeps this hand's change, and m_nTotal accumulates across hands.
    m_nTotal[c] += m_nLastDelta[c];
  }
  return 1;
}

int CVelkaRules::FillPlayerResult(int chair, void* entry, const WinResult& result) {
  auto* e = static_cast<VelkaPlayerResult*>(entry);
  // The entry is zeroed first, so the horse fields stay 0 when there is no winner.
  std::memset(e, 0, sizeof *e);
  e->nChair = chair;
  e->nWinFlags = result.nFlags;
  e->nWinWait = result.nWait;
  e->nWinValue = WinValue(chair);
  std::copy(std::begin(result.anValue), std::end(result.anValue), e->anValue);
  int32_t kongs[kMahjongChairs] = {};
  CalcKongPayments(kongs);
  // `chair & 3` keeps the index inside the four-entry arrays.
  e->nKongPayment = kongs[chair & 3];
  e->nKongs = CountKongs(chair);
  if (HasWinner()) {
    // SettleHorses recomputes m_nHorseAmount for every chair on each call.
    e->nHorseHits = SettleHorses(GetHandValue(&m_winResults[Winner()], kHandNameCells), m_nHorseAmount);
    e->nHorseAmount = m_nHorseAmount[chair & 3];
  }
  int32_t wins[kMahjongChairs] = {};
  CalcWinPayments(wins);
  const int w = Winner();
  // On a self-drawn kong-bloom win with a responsible chair, that chair alone pays the winner's
  // whole gain. For example, with v = 2 the winner gets +6, the responsible chair -6, and the
  // others 0.
  if (HasWinner() && (m_winResults[w].nFlags & HT_KONG_BLOOM) && InChairs(m_nResponsibleChair) &&
      (m_nOutcome & OUTCOME_SELF_DRAWN)) {
    for (int c = 0; c < m_nChairs; ++c) {
      if (c != w) wins[c] = 0;
    }
    wins[m_nResponsibleChair] = -wins[w];
  }
  e->nWinPayment = wins[chair & 3];
  return 1;
}

int CVelkaRules::CalcWinPayments(int32_t* amounts) const {
  // The method adds to `amounts` and never clears it, so callers pass zeroed arrays.
  if (!HasWinner()) return 1;
  const int w = Winner();
  if (m_nOutcome & OUTCOME_SELF_DRAWN) {
    const int v = GetHandValue(&m_winResults[w], kHandNameCells);
    // Worked example: with v = 2 and four chairs, the winner gets +6 and each other chair -2.
    for (int c = 0; c < m_nChairs; ++c) amounts[c] += c == w ? 3 * v : -v;
    return 1;
  }
  const int discarder = m_win.nLosingChair;
  if (!InChairs(discarder)) return 1;  // no payer to take a discard win from
  // A robbed kong multiplies the winner's value by 3. For example, a value of 2 gives +6 to the
  // winner and -6 to the discarder.
  const int factor = (m_nOutcome & OUTCOME_ROB_KONG) ? 3 : 1;
  for (int c = 0; c < m_nChairs; ++c) {
    // Only chairs with a positive win value are paid, so several winners each take from the one
    // discarder.
    if (m_anWinValue[c] <= 0) continue;
    amounts[c] += factor * GetHandValue(&m_winResults[c], kHandNameCells);
    amounts[discarder] -= amounts[c];
  }
  return 1;
}

void CVelkaRules::ZeroSumCheck(int32_t* points) const {
  if (m_nChairs <= 0) return;
  // The sum is taken in 64 bits, so adding the int32 points cannot overflow.
  int64_t sum = 0;
  for (int c = 0; c < m_nChairs; ++c) sum += points[c];
  if (sum == 0) return;
  KrnLogWrite("%s", "错误的记分错误，记分总和不为0!");
  for (int c = 0; c < 4; ++c) KrnLogWrite("nWinPoints[%d]:%d", c, points[c]);
  LogGameInfo();
  // When the sum is not zero, every chair's points are dropped to 0 after the game state has been
  // logged.
  std::fill(points, points + m_nChairs, 0);
}

int CVelkaRules::SettleScores(GameResultRecord* record, int a, int b, int32_t* points) {
  // The order is win payments, then the responsibility adjustment, then horses. Kongs are settled
  // whatever the outcome, and the zero-sum check runs last on the combined points.
  if (HasWinner()) {
    const int d = GetHandValue(&m_winResults[Winner()], kHandNameCells);
    int32_t wins[kMahjongChairs] = {};
    CalcWinPayments(wins);
    for (int c = 0; c < m_nChairs; ++c) points[c] += wins[c];
    if (m_nRule & RULE_RESPONSIBILITY) FindResponsiblePayer(record, a, b, points);
    SettleHorses(d, m_nHorseAmount);
    for (int c = 0; c < m_nChairs; ++c) points[c] += m_nHorseAmount[c];
  }
  SettleKongs(record, a, b, points);
  ZeroSumCheck(points);
  return 0;
}

int CVelkaRules::IsBankerKept(const GameResultRecord*, int, int) {
  if (m_nOutcome & OUTCOME_DRAWN) return 1;
  // After a drawn hand the banker is kept. Otherwise the banker is kept only if it holds a
  // positive win value.
  return HasWinner() && InChairs(m_nBanker) && m_anWinValue[m_nBanker] > 0 ? 1 : 0;
}

// The stake is computed and dropped: the record's stake word is always 0. The exponent is
// kept below 31 so that the power stays within an int.
int CVelkaRules::GetDealerStreakStake() const {
  // A run of 0 or 1 both give exponent 0.
  PowerOfTwo(std::clamp(m_nBankerRun, 1, 31) - 1);
  return 0;
}

void CVelkaRules::LogGameInfo() const {
  KrnLogWrite("%s", "LogGameInfo......start!");
  // A chair with no user logs id 0. Player ids are logged only for three or four chairs.
  const auto id = [this](int c) { return UserAt(c) ? UserAt(c)->nUserId : 0; };
  if (m_nChairs == 3) KrnLogWrite("Player0:%d,Player1:%d,Player2:%d", id(0), id(1), id(2));
  if (m_nChairs == 4) KrnLogWrite("Player0:%d,Player1:%d,Player2:%d,player3:%d", id(0), id(1), id(2), id(3));
  KrnLogWrite("m_dwStatus:%d", static_cast<int>(m_dwStatus));
  KrnLogWrite("m_nCurrentChair:%d,", m_nCurrentChair);
  KrnLogWrite("m_nJokerID:%d,m_nJokerID2", m_nJokerID);
  // Each chair's value is formatted through a 32-byte buffer and appended, so the whole row goes
  // out as one log line.
  const auto row = [this](const char* label, const int32_t* values, const char* format) {
    std::string line = label;
    char buffer[32];
    for (int c = 0; c < m_nChairs; ++c) {
      std::snprintf(buffer, sizeof buffer, format, values[c]);
      line += buffer;
    }
    KrnLogWrite("%s", line.c_str());
  };
  row("m_WaitOPE:", m_WaitOPE, "%d ");
  row("m_Pass:", m_Pass, "%d ");
  row("m_dwPGCHFlags:", m_dwPGCHFlags, "%d ");
  for (int c = 0; c < m_nChairs; ++c) {
    KrnLogWrite("chairno:%d's Cards:", c);
    std::string counts = "LayInHands:";
    // The 49 counts are joined with no separator between them.
    for (int i = 0; i < 49; ++i) counts += std::to_string(m_anCount[c][i]);
    KrnLogWrite("%s", counts.c_str());
    std::string melds = "LayDownUnit";
    const auto add = [&melds](const MeldList& list, const char* format, int slot) {
      char buffer[32];
      for (const MeldRecord& m : list) {
        std::snprintf(buffer, sizeof buffer, format, m.anCard[slot]);
        melds += buffer;
      }
    };
    // Pungs and chows log slot 2, while kongs log slot 3, their fourth card. Each meld gives one
    // number.
    add(m_melds[MELD_PUNGS][c], "碰%d,", 2);
    add(m_melds[MELD_CHOWS][c], "吃%d,", 2);
    add(m_melds[MELD_CONCEALED_KONGS][c], "暗杠%d,", 3);
    add(m_melds[MELD_EXPOSED_KONGS][c], "明杠%d,", 3);
    add(m_melds[MELD_ADDED_KONGS][c], "碰杠%d,", 3);
    KrnLogWrite("%s", melds.c_str());
  }
  KrnLogWrite("%s", "LogGameInfo......end!");
}
