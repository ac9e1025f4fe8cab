/*
 * Runs the generic table. The constructor clamps the chair count, takes the clock and the id
 * source from the seams, and clears all state through Reset, which splits into a per-game clear
 * and a per-hand clear. Users live in m_users, which owns them; m_apChairUser holds each chair's
 * seated player and m_chairUsers lists every user attached to a chair, both as raw pointers into
 * m_users. StartGame checks seats and limits and then runs a fixed sequence of virtual hooks;
 * EndHand picks the next banker and clears the hand. Times are milliseconds from the clock,
 * compared by unsigned subtraction, so a wrap does no harm.
 */
#include "table/game_table.h"

#include <algorithm>
#include <cstring>

#include "net/krn_support.h"

// A chair count outside 1..kMaxChairs is clamped, so 0 becomes 1. A missing clock or id source
// falls back to the system clock or the device random source.
CGameTable::CGameTable(int tableNumber, int silverFactor, int levelUnit, int chairs, int rule, int reserved,
                       int requestLimit, const TableSeams& seams)
    : m_nTableNumber(tableNumber),
      m_nSilverFactor(silverFactor),
      m_nLevelUnit(levelUnit),
      m_nChairs(std::clamp(chairs, 1, kMaxChairs)),
      m_nRule(rule),
      m_nReserved(reserved),
      m_nRequestLimit(requestLimit),
      m_seams(seams),
      m_pClock(seams.clock ? seams.clock : &SystemClock()) {
  if (!m_seams.idSource) m_seams.idSource = &DeviceRandom();
  // Virtual calls in a constructor reach CGameTable's own versions, so a derived Reset or
  // EmptyFunction does not run here.
  EmptyFunction();
  CGameTable::Reset(1);
}

// Reset(1) empties m_users, which destroys every owned user.
CGameTable::~CGameTable() { CGameTable::Reset(1); }

// Clearing m_users destroys the users that the seat pointers named, so those pointers are nulled
// in the same pass. Teams go to -1 (no team) and settings to their defaults.
void CGameTable::ClearPerGame() {
  m_users.clear();
  for (auto& chairMap : m_chairUsers) chairMap.clear();
  std::fill(std::begin(m_apChairUser), std::end(m_apChairUser), nullptr);
  std::fill(std::begin(m_anMarkWord), std::end(m_anMarkWord), 0);
  std::fill(std::begin(m_anChairOption), std::end(m_anChairOption), 0);
  std::fill(std::begin(m_anStatusMark), std::end(m_anStatusMark), 0);
  m_nAllBit2 = m_nSilverGame = m_nAllBit4000 = 0;
  std::fill(std::begin(m_anSpareWord), std::end(m_anSpareWord), 0);
  m_settings = HandSettings();
  m_nFirstHandMark = m_nHandCount = m_nBanker = 0;
  std::fill(std::begin(m_anTeam), std::end(m_anTeam), -1);
  m_nStakeRecordWord = 0;
  std::fill(std::begin(m_anLeaveTime), std::end(m_anLeaveTime), 0);
  m_nPointStake = m_nSilverStake = 0;
}

// With the current chair at -1, the next SetCurrentChair credits no think time.
void CGameTable::ClearPerHand() {
  std::fill(std::begin(m_anDice), std::end(m_anDice), 0);
  m_dwStatus = 0;
  m_dwStatusTime = Now();
  m_nCurrentChair = -1;
  m_dwTurnStart = m_dwTurnClock = m_dwStartTime = 0;
  std::fill(std::begin(m_anThinkTime), std::end(m_anThinkTime), 0);
  std::memset(m_anSpareArray, 0, sizeof m_anSpareArray);
  std::fill(std::begin(m_anListMark), std::end(m_anListMark), 0);
  std::fill(std::begin(m_anTotal), std::end(m_anTotal), 0);
  std::fill(std::begin(m_anUnitResult), std::end(m_anUnitResult), 0);
  std::fill(std::begin(m_anRequestCount), std::end(m_anRequestCount), 0);
  m_nOutcome = 0;
  std::memset(m_szHandId, 0, sizeof m_szHandId);
}

void CGameTable::Reset(int newGame) {
  if (newGame) ClearPerGame();
  ClearPerHand();
}

// ---- Users ---------------------------------------------------------------------------

int CGameTable::InsertUser(std::unique_ptr<CTableUser> user, int chair) {
  // A refused user is destroyed when the unique_ptr parameter goes out of scope. A watcher may
  // pass an invalid chair and then sits only in m_users; with a valid chair it is listed in that
  // chair's map but not seated.
  if (!user || m_users.count(user->nUserId)) return 0;
  const bool player = user->nWatcher == 0;
  if (player && (!IsValidChair(chair) || m_apChairUser[chair])) return 0;
  CTableUser* raw = user.get();
  m_users[raw->nUserId] = std::move(user);
  if (IsValidChair(chair)) m_chairUsers[chair][raw->nUserId] = raw;
  if (player) m_apChairUser[chair] = raw;
  return 1;
}

// Clears every seat that points at the user. Callers run it before erasing, while the pointer
// still names a live user.
static void Unseat(CTableUser* (&seats)[kMaxChairs], const CTableUser* user) {
  for (auto& seat : seats) {
    if (seat == user) seat = nullptr;
  }
}

void CGameTable::RemoveUserFromChair(int userId, int chair) {
  const auto it = m_users.find(userId);
  if (it != m_users.end()) {
    Unseat(m_apChairUser, it->second.get());
    m_users.erase(it);
  }
  if (IsValidChair(chair)) m_chairUsers[chair].erase(userId);
}

// A nonzero deleteUser destroys the user; in every case the id is erased from every chair's list.
void CGameTable::RemoveUser(int userId, int deleteUser) {
  if (deleteUser) {
    const auto it = m_users.find(userId);
    if (it != m_users.end()) {
      Unseat(m_apChairUser, it->second.get());
      m_users.erase(it);
    }
  }
  for (auto& chairMap : m_chairUsers) chairMap.erase(userId);
}

CTableUser* CGameTable::FindPlayer(int userId) const {
  const auto it = m_users.find(userId);
  return it != m_users.end() && it->second->nWatcher == 0 ? it->second.get() : nullptr;
}

CTableUser* CGameTable::FindWatcher(int userId) const {
  const auto it = m_users.find(userId);
  return it != m_users.end() && it->second->nWatcher != 0 ? it->second.get() : nullptr;
}

int CGameTable::IsPlayer(int userId) const { return FindPlayer(userId) ? 1 : 0; }
int CGameTable::IsWatcher(int userId) const { return FindWatcher(userId) ? 1 : 0; }

int CGameTable::GetUserRank(int userId) const {
  const auto it = m_users.find(userId);
  // An unknown id gives rank 0.
  return it != m_users.end() && it->second->nUserId == userId ? it->second->nRank : 0;
}

// ---- Hand ----------------------------------------------------------------------------

void CGameTable::Deal() { m_nBanker = ChooseBanker(); }

void CGameTable::RollDice() {
  RandomDicePair(&m_anDice[0], &m_anDice[1], 0);
  RandomDicePair(&m_anDice[2], &m_anDice[3], 1);
}

// Returns 1 on a start. On a refusal it returns a START_ code with *outChair set to the first
// offending chair in index order; the checks run empty seats, then silver, then minimum score,
// then maximum score. The hand count, start time, stakes and settings are stored before the limit
// checks, so they stay set when a later check refuses.
int CGameTable::StartGame(int* outChair, const StartArgs& args) {
  for (int c = 0; c < m_nChairs; ++c) {
    if (!m_apChairUser[c]) {
      *outChair = c;
      return START_EMPTY_CHAIR;
    }
  }
  ++m_nHandCount;
  m_dwStartTime = Now();
  m_nPointStake = GetPointStake(args.nPointStake);
  m_nAllBit2 = AllHaveBits(m_anChairOption, m_nChairs, 0x2);
  m_nSilverGame = AllHaveBits(m_anChairOption, m_nChairs, OPTION_SILVER_GAME);
  m_nAllBit4000 = AllHaveBits(m_anChairOption, m_nChairs, 0x4000);
  m_settings = args.settings;
  // The silver check runs only in a silver game without RULE_NO_DEPOSIT_CHECK. The stake is
  // computed first and is kept even when a chair then falls short.
  if (m_nSilverGame && !(m_nRule & RULE_NO_DEPOSIT_CHECK)) {
    m_nSilverStake = GetSilverStake(m_settings.nSilverStakeBase);
    for (int c = 0; c < m_nChairs; ++c) {
      if (m_apChairUser[c]->nSilver < m_settings.nMinSilver) {
        *outChair = c;
        return START_SILVER_TOO_LOW;
      }
    }
  }
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_apChairUser[c]->nScore < m_settings.nMinScore) {
      *outChair = c;
      return START_SCORE_TOO_LOW;
    }
  }
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_apChairUser[c]->nScore > m_settings.nMaxScore) {
      *outChair = c;
      return START_SCORE_TOO_HIGH;
    }
  }
  // The order matters. Deal sets the banker that BeginFirstTurn hands the turn to, and
  // NoteFirstHand sees the hand count already raised, so the first hand marks itself.
  RollDice();
  Deal();
  AfterDeal();
  BeginPlay();
  BeginFirstTurn();
  AssignTeams();
  NoteFirstHand();
  EnsureRandomId(m_szHandId, *m_seams.idSource);
  return 1;
}

// Reset(0) clears only the hand and keeps the users, the settings, the teams and the banker just
// chosen.
int CGameTable::EndHand(GameResultRecord* record, int x) {
  m_nBanker = CalcNextBanker(record, x);
  OnHandEnded(record, x);
  GetFirstHandMark(record, x);
  m_nStakeRecordWord = GetRecordWord1(record, x);
  Reset(0);
  return 1;
}

int CGameTable::FinishHand(GameResultRecord* record, int a, int b, int flag, const LevelNameMap& names) {
  BuildResultRecord(record, a, b);
  if (flag)
    ClearResults(record);
  else
    ApplyResults(record);
  FillNames(record, a, names);
  StoreSilverStake(record);
  return 1;
}

// ---- Teams and turns -----------------------------------------------------------------

int CGameTable::CountTeams() const {
  // Counts the distinct team numbers in 0..kMaxChairs-1 and skips -1: teams {0,1,0,1} give 2.
  bool seen[kMaxChairs] = {};
  int n = 0;
  for (int c = 0; c < m_nChairs; ++c) {
    const int t = m_anTeam[c];
    if (t >= 0 && t < kMaxChairs && !seen[t]) {
      seen[t] = true;
      ++n;
    }
  }
  return n;
}

int CGameTable::CountTeamMembers(int team) const {
  if (team < 0 || team >= kMaxChairs) return 0;
  return static_cast<int>(std::count(m_anTeam, m_anTeam + m_nChairs, team));
}

int CGameTable::CountOtherTeamMembers(int team) const {
  int n = 0;
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_anTeam[c] >= 0 && m_anTeam[c] != team) ++n;
  }
  return n;
}

int CGameTable::NextChairOfTeam(int chair, int team) const {
  if (!IsValidChair(chair)) return -1;
  // Walks once around the table from the next chair and never tests the chair itself. It returns
  // -1 when no other chair matches, which is always the case with one chair.
  for (int c = NextChair(chair); c != chair; c = NextChair(c)) {
    if (m_anTeam[c] == team) return c;
  }
  return -1;
}

int CGameTable::NextChairNotOfTeam(int chair, int team) const {
  if (!IsValidChair(chair)) return -1;
  for (int c = NextChair(chair); c != chair; c = NextChair(c)) {
    if (m_anTeam[c] != team) return c;
  }
  return -1;
}

void CGameTable::AssignTeams() {
  for (int c = 0; c < m_nChairs; ++c) m_anTeam[c] = c;
}

int CGameTable::NoteFirstHand() {
  // The mark stays set until ClearPerGame, even after later hands.
  if (m_nHandCount == 1) m_nFirstHandMark = 1;
  return m_nFirstHandMark;
}

int CGameTable::SetCurrentChair(int chair) {
  // Asking for the chair that is already current keeps its clock running.
  if (chair == m_nCurrentChair) return chair;
  const uint32_t now = Now();
  if (IsValidChair(m_nCurrentChair) && m_dwTurnClock != 0)
    m_anThinkTime[m_nCurrentChair] += static_cast<int32_t>(now - m_dwTurnClock);
  m_nCurrentChair = chair;
  m_dwTurnStart = m_dwTurnClock = now;
  return chair;
}

// NextChair counts down and wraps: with 4 chairs, 0→3 and 3→2. PrevChair counts up, so 3→0.
// Because chair % m_nChairs is never below -(m_nChairs-1), any int maps into range: -1 gives 2
// here.
int CGameTable::NextChair(int chair) const { return ((chair % m_nChairs) + m_nChairs * 2 - 1) % m_nChairs; }
int CGameTable::PrevChair(int chair) const { return ((chair % m_nChairs) + m_nChairs + 1) % m_nChairs; }

int CGameTable::BeginFirstTurn() {
  SetCurrentChair(m_nBanker);
  return m_nCurrentChair;
}

int CGameTable::TeamRelation(int a, int b, int x) const {
  // The same chair gives -x. An invalid chair counts as an opponent (1); otherwise the result is 1
  // for different teams and 0 for the same team.
  if (a == b) return -x;
  if (!IsValidChair(a) || !IsValidChair(b)) return 1;
  return m_anTeam[a] != m_anTeam[b] ? 1 : 0;
}

int CGameTable::ResolveTimedOutChair(int chair, int seconds) {
  // When another chair acts after the current turn has run longer than seconds (say 25000 ms
  // against 20 s), the current chair is returned instead.
  if (chair != m_nCurrentChair && static_cast<int64_t>(Now() - m_dwTurnStart) > int64_t{seconds} * 1000)
    return m_nCurrentChair;
  return chair;
}

// ---- Status --------------------------------------------------------------------------

uint32_t CGameTable::SetStatusBits(uint32_t bits) {
  m_dwStatus |= bits;
  // Every status change stamps m_dwStatusTime, so TouchStatus (bits 0) only refreshes the time.
  m_dwStatusTime = Now();
  return m_dwStatus;
}

uint32_t CGameTable::ClearStatusBits(uint32_t bits) {
  m_dwStatus &= ~bits;
  m_dwStatusTime = Now();
  return m_dwStatus;
}

uint32_t CGameTable::SetStatus(uint32_t value) {
  m_dwStatus = value;
  m_dwStatusTime = Now();
  return m_dwStatus;
}

// ---- Queries -------------------------------------------------------------------------

int CGameTable::IsBankerKept(const GameResultRecord*, int, int chair) {
  if (!IsValidChair(chair) || !IsValidChair(m_nBanker)) return 0;
  // Outcome bit 0x1 keeps the banker for a teammate, and 4 or 8 from SetOutcomeDecided keeps it
  // for an opponent. A drawn outcome (2) or 0 gives 0.
  if (m_nOutcome & 0x1) return m_anTeam[m_nBanker] == m_anTeam[chair] ? 1 : 0;
  if (m_nOutcome & 0xC) return m_anTeam[m_nBanker] != m_anTeam[chair] ? 1 : 0;
  return 0;
}

int CGameTable::CountChairRequest(int chair) {
  // Grants up to m_nRequestLimit requests per chair; ClearPerHand restarts the count.
  if (!IsValidChair(chair) || m_anRequestCount[chair] >= m_nRequestLimit) return 0;
  ++m_anRequestCount[chair];
  return 1;
}

int CGameTable::IsRejoinWindow(int chair, int seconds) {
  // Open only between games: not playing, no hand played yet, spare word 2 set, and a leave time
  // recorded for the chair.
  if (IsPlaying() || m_nHandCount != 0 || !m_anSpareWord[2] || !IsValidChair(chair) || !m_anLeaveTime[chair]) return 0;
  const uint32_t since = Now() - static_cast<uint32_t>(m_anLeaveTime[chair]);
  return static_cast<int64_t>(since) < int64_t{seconds} * 1000 ? 1 : 0;
}

int CGameTable::IsWithinSecondsOfStart(int seconds) {
  // 0 seconds means no window at all.
  if (seconds == 0) return 0;
  return static_cast<int64_t>(Now() - m_dwStartTime) < int64_t{seconds} * 1000 ? 1 : 0;
}

int CGameTable::AnyOption(int bits) const { return AnyHasBits(m_anChairOption, m_nChairs, bits); }

int CGameTable::IsRankedTable() const { return (m_nRule & RULE_RANKED_TABLE) || AnyOption(OPTION_RANKED) ? 1 : 0; }

int CGameTable::NotAllSilverGame() const { return AllHaveBits(m_anChairOption, m_nChairs, OPTION_SILVER_GAME) ? 0 : 1; }

int CGameTable::ReachedScoreLimit(const GameResultRecord* record) const {
  // Off unless both the rule bit and a nonzero limit are set; a single chair reaching the limit is
  // enough.
  if (!(m_nRule & RULE_SCORE_LIMIT_ENDS) || !m_settings.nScoreLimit) return 0;
  for (int c = 0; c < m_nChairs; ++c) {
    if (record->anPointResult[c] >= m_settings.nScoreLimit) return 1;
  }
  return 0;
}

int CGameTable::AnyMark() const {
  for (int c = 0; c < m_nChairs; ++c) {
    if (m_anStatusMark[c] & 1) return 1;
  }
  return 0;
}
