// The generic game table: users and chairs, teams and turn order, the status word, think
// times, the start and end of a hand, stakes, levels, loss caps, fees and the level-1
// records. Every decision is a virtual operation that a card table, the mahjong table or a
// variant may replace. No operation takes a lock; all run on the caller's thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "table/table_records.h"
#include "table/table_seams.h"
#include "table/table_support.h"

// A seated player or a watcher; the table owns it once inserted.
class CTableUser {
 public:
  // Virtual so that the table's unique_ptr can destroy a derived user type.
  virtual ~CTableUser() = default;
  // Key of the table's user map; InsertUser refuses a second user with the same id.
  int32_t nUserId = 0;
  int32_t anUnread[2] = {0, 0};
  int32_t nWatcher = 0;  // nonzero for a watcher
  int32_t nScore = 0;
  // Read by the minimum-silver check, stakes, loss caps and flat fees. ApplyResults writes it back
  // and never below 0.
  int32_t nSilver = 0;
  int32_t nLevel = 0;
  int32_t nMinutes = 0;
  // The card table's shuffle salt reads nSeed and nRank of chair 0 only.
  int32_t nSeed = 0;
  int32_t nRank = 0;
};

// Set by BeginPlay and cleared with the whole status word by ClearPerHand; IsPlaying and IsIdle
// test it.
constexpr uint32_t STATUS_PLAYING = 0x1;
constexpr uint32_t STATUS_MARK = 0x1000;

// Skips the silver stake and the minimum-silver check in StartGame.
constexpr int RULE_NO_DEPOSIT_CHECK = 0x400000;
constexpr int RULE_RANKED_TABLE = 0x1000000;
// Lets ReachedScoreLimit report a chair whose point result reached the score limit.
constexpr int RULE_SCORE_LIMIT_ENDS = 0x2000000;
// Makes CapLosses limit each loser by its own holdings instead of the smallest holdings at the
// table.
constexpr int RULE_OWN_HOLDINGS_CAP = 0x4000000;

// m_nSilverGame is derived from this bit across the chair option words.
constexpr int OPTION_SILVER_GAME = 0x4;
constexpr int OPTION_RANKED = 0x100000;

// m_nOutcome takes 2 from SetOutcomeDrawn and 4 or 8 from SetOutcomeDecided; IsBankerKept tests
// the bits 0x1 and 0xC.
constexpr int OUTCOME_DRAWN = 2;

// StartGame refusals.
constexpr int START_EMPTY_CHAIR = -10010;
constexpr int START_SILVER_TOO_LOW = -10001;
constexpr int START_SCORE_TOO_LOW = -10100;
constexpr int START_SCORE_TOO_HIGH = -10200;

// The values of a hand that StartGame receives after the out chair and stores.
struct HandSettings {
  // Multiplies the stake that StakeOfLowest gives in GetSilverStake.
  int nSilverStakeBase = 0;
  int nMinSilver = 0;
  // Scales each winner's graduated fee.
  int nFeeUnit = 0;
  // When nonzero, caps what CapLoss charges one chair.
  int nLossCap = 0;
  // Copied into the snapshot; the fee code uses GetFeePercent.
  int nFeePercent = 0;
  int nScoreLimit = 0;
  // Takes 0, FEE_MODE_FLAT or FEE_MODE_GRADUATED; any other value takes no fee. nSilverStakeCap
  // applies only in mode 0 and in flat mode.
  int nFeeMode = 0;
  int nFlatFee = 0;
  int nSilverStakeCap = 0;
  // Caps GetElapsed; 0 or less means 60000.
  int nDurationLimit = 0;
  // StartGame refuses a score below nMinScore or above nMaxScore.
  int nMinScore = 0;
  int nMaxScore = 0;
};

struct StartArgs {
  HandSettings settings;
  // A positive value is used as it is; otherwise the stake comes from the seated scores.
  int nPointStake = 0;
};

constexpr int FEE_MODE_FLAT = 1;
constexpr int FEE_MODE_GRADUATED = 6;

class CGameTable {
 public:
  // chairs is cut to 1..8. The seams must outlive the table.
  CGameTable(int tableNumber, int silverFactor, int levelUnit, int chairs, int rule, int reserved, int requestLimit,
             const TableSeams& seams = TableSeams());
  virtual ~CGameTable();
  CGameTable(const CGameTable&) = delete;
  CGameTable& operator=(const CGameTable&) = delete;

  // Called once from the constructor.
  virtual void EmptyFunction() {}
  virtual void Reset(int newGame);
  virtual void ResetNewGame() { Reset(1); }

  // ---- Users ----
  // Inserts a user into the map; a player (watcher flag 0) with a valid chair is also
  // seated there. Refuses a null user, a taken user id, a bad chair or a taken chair: 0.
  virtual int InsertUser(std::unique_ptr<CTableUser> user, int chair);
  // Destroys the user and drops its id only from this chair's list.
  virtual void RemoveUserFromChair(int userId, int chair);
  virtual void RemoveUser(int userId, int deleteUser);
  virtual int IsPlayer(int userId) const;
  virtual int IsWatcher(int userId) const;
  virtual int IsValidChair(int chair) const { return chair >= 0 && chair < m_nChairs; }
  virtual CTableUser* FindPlayer(int userId) const;
  virtual CTableUser* FindWatcher(int userId) const;
  virtual int GetUserRank(int userId) const;
  CTableUser* UserAt(int chair) const { return IsValidChair(chair) ? m_apChairUser[chair] : nullptr; }

  // ---- Hand ----
  virtual void Deal();
  // Hook that StartGame runs right after Deal.
  virtual int AfterDeal() { return 1; }
  virtual void RollDice();
  virtual int StartGame(int* outChair, const StartArgs& args);
  virtual int EndHand(GameResultRecord* record, int x);
  virtual int FinishHand(GameResultRecord* record, int a, int b, int flag, const LevelNameMap& names);

  // ---- Records ----
  virtual int GetSnapshotSize() const { return kGameSnapshotSize; }
  // Zeroes the whole record and writes the level-1 fields; a size below kGameSnapshotSize leaves
  // the record untouched. chair and flag are ignored at this level.
  virtual void BuildSnapshot(int32_t* record, int size, int chair, int flag);
  virtual int GetStartRecordSize() const { return 0; }
  virtual int GetStateRecordSize() const { return 0; }
  virtual int GetResultRecordSize() const { return sizeof(GameResultRecord); }
  // a and b pass through to the settle hooks, and b is also the chair that IsBankerKept judges.
  virtual int BuildResultRecord(GameResultRecord* record, int a, int b);
  virtual int GetResultFlags(const GameResultRecord*, int) { return 0; }
  virtual int GetResultFlags2(const GameResultRecord*, int) { return 0; }
  virtual void ApplyResults(const GameResultRecord* record);
  virtual void ClearResults(GameResultRecord* record);
  virtual void FillNames(GameResultRecord* record, int a, const LevelNameMap& names);
  virtual void BuildPlayerEntries(const GameResultRecord* record, int a, PlayerEntry* entries);
  virtual void BuildScoreNotice(const GameResultRecord* record, int a, int value, int32_t* header,
                                PlayerEntry* entries);
  virtual int BuildTeamList(int32_t* record, const LevelNameMap& names);
  virtual void AddToUserTotals(const PlayerEntry* entries);

  // ---- Teams and turns ----
  virtual int IsIdle() const { return !IsPlaying(); }
  virtual int CountTeams() const;
  virtual int CountTeamMembers(int team) const;
  virtual int CountOtherTeamMembers(int team) const;
  virtual int NextChairOfTeam(int chair, int team) const;
  virtual int NextChairNotOfTeam(int chair, int team) const;
  virtual void AssignTeams();
  virtual int OnHandEnded(GameResultRecord*, int) { return 0; }
  virtual int AreEqual(int a, int b) const { return a == b; }
  virtual int NoteFirstHand();
  virtual int GetFirstHandMark(const GameResultRecord*, int) { return m_nFirstHandMark; }
  virtual int GetCurrentChair() const { return m_nCurrentChair; }
  virtual int SetCurrentChair(int chair);
  virtual void StampTurnStart() { m_dwTurnStart = Now(); }
  virtual int NextChair(int chair) const;
  virtual int PrevChair(int chair) const;
  virtual int BeginFirstTurn();
  virtual int ChooseBanker() { return RandomBelow(m_nChairs); }
  virtual int CalcNextBanker(const GameResultRecord*, int) { return RandomBelow(m_nChairs); }
  virtual int GetRecordWord0(const GameResultRecord* r, int) const { return r->nOutcome; }
  virtual int GetRecordWord1(const GameResultRecord* r, int) const { return r->nFlags; }
  virtual int TeamRelation(int a, int b, int x) const;
  virtual int ResolveTimedOutChair(int chair, int seconds);

  // ---- Status ----
  virtual uint32_t SetStatusBits(uint32_t bits);
  virtual uint32_t ClearStatusBits(uint32_t bits);
  virtual uint32_t SetStatus(uint32_t value);
  virtual uint32_t BeginPlay() { return SetStatusBits(STATUS_PLAYING); }
  virtual uint32_t TouchStatus() { return SetStatusBits(0); }
  virtual uint32_t SetMark() { return SetStatusBits(STATUS_MARK); }
  virtual uint32_t ClearMark() { return ClearStatusBits(STATUS_MARK); }
  virtual int IsPlaying() const { return (m_dwStatus & STATUS_PLAYING) ? 1 : 0; }

  // ---- Settlement ----
  virtual int SettleScores(GameResultRecord*, int, int, int32_t*) { return 0; }
  virtual int IsBankerKept(const GameResultRecord* record, int a, int chair);
  virtual int CountChairRequest(int chair);
  // A nonzero flag gives 8 and zero gives 4.
  virtual void SetOutcomeDecided(int, int flag) { m_nOutcome = flag ? 8 : 4; }
  virtual void SetOutcomeDrawn() { m_nOutcome = OUTCOME_DRAWN; }
  virtual int GetPointStake(int pointStake);
  virtual int GetSilverStake(int base);
  virtual int GetLevel(int score, int unit) const { return LevelFromScore(score, unit); }
  virtual void ComputeLevels(const int32_t* scores, const int32_t* results, int32_t* levels);
  virtual int LevelValueOfLowest(const int* values) const;
  virtual int StakeOfLowest(const int* values, int factor) const;
  virtual void StoreSilverStake(GameResultRecord* record);
  virtual int SumChairs(const int32_t* values) const;
  virtual int CapLosses(const int32_t* holdings, int32_t* values);
  virtual int DeductFees(int32_t* values, int32_t* fees);
  // Fixed at 5 here; CapLoss and the graduated fee ceiling both use it.
  virtual int GetFeePercent() const { return 5; }
  virtual int CheckNonPositive(int32_t* values, int32_t* others, int extra);
  virtual int SettleStakes(GameResultRecord*, int, int32_t*, int32_t*) { return 0; }
  virtual int AccumulateTotals(const int32_t* points, const int32_t* silver, int32_t* pointTotals,
                               int32_t* silverTotals);
  virtual int GetPenalty(int base) const { return -base; }
  // Returns the capped loss and, through outFee, a negative fee of GetFeePercent of it.
  virtual int CapLoss(int chair, int units, int* outFee) const;
  virtual int ShareOfLoss(int a, int b, int c) const;
  virtual void GetElapsed(int* outSeconds, int* outMinutes);

  // ---- Queries ----
  virtual int IsRejoinWindow(int chair, int seconds);
  virtual int IsRankedTable() const;
  virtual int NotAllSilverGame() const;
  virtual int ReachedScoreLimit(const GameResultRecord* record) const;
  virtual int AnyChairHasOption400() const { return AnyOption(0x400); }
  virtual int AnyChairHasOption80000() const { return AnyOption(0x80000); }
  virtual int AnyChairHasOption200() const { return AnyOption(0x200); }
  virtual int AnyMark() const;
  virtual int AnyMarkFlag() const { return AnyMark() ? 1 : 0; }
  virtual int IsWithinSecondsOfStart(int seconds);

  // ---- Plain accessors ----
  int Chairs() const { return m_nChairs; }
  int Rule() const { return m_nRule; }
  int Banker() const { return m_nBanker; }
  void SetBanker(int chair) { m_nBanker = chair; }
  uint32_t Status() const { return m_dwStatus; }
  int HandCount() const { return m_nHandCount; }
  int Outcome() const { return m_nOutcome; }
  const char* HandId() const { return m_szHandId; }
  // The index is masked to 0..3, so Die(5) reads die 1.
  int Die(int i) const { return m_anDice[i & 3]; }
  const HandSettings& Settings() const { return m_settings; }
  int PointStake() const { return m_nPointStake; }
  int SilverStake() const { return m_nSilverStake; }
  int ThinkTime(int chair) const { return IsValidChair(chair) ? m_anThinkTime[chair] : 0; }

  // Words that callers write.
  int32_t m_anMarkWord[kMaxChairs] = {};
  // StartGame derives the silver-game flag and the other all-chairs flags from these words.
  int32_t m_anChairOption[kMaxChairs] = {};
  int32_t m_anStatusMark[kMaxChairs] = {};
  // Word 2 enables the rejoin window.
  int32_t m_anSpareWord[4] = {};
  // Compared with Now() in milliseconds by IsRejoinWindow; 0 means no leave was recorded.
  int32_t m_anLeaveTime[kMaxChairs] = {};
  // BuildTeamList needs bit 0 set for every chair.
  int32_t m_anListMark[kMaxChairs] = {};
  int32_t m_anTotal[kMaxChairs] = {};
  int32_t m_anUnitResult[kMaxChairs] = {};
  // -1 means no team; AssignTeams gives each chair its own team.
  int32_t m_anTeam[kMaxChairs] = {};

 protected:
  // Milliseconds that wrap at 2^32; callers subtract them as unsigned values.
  uint32_t Now() { return m_pClock->NowMs(); }
  ITableProfile* Profile() const { return m_seams.profile; }
  int AnyOption(int bits) const;
  void ClearPerHand();
  void ClearPerGame();
  void CapOneLoss(int32_t* values, int i, int limit, const int32_t* before, int64_t winnings);

  const int m_nTableNumber;
  const int m_nSilverFactor;
  const int m_nLevelUnit;
  const int m_nChairs;
  const int m_nRule;
  const int m_nReserved;
  const int m_nRequestLimit;
  TableSeams m_seams;
  Clock* m_pClock;

  std::mutex m_lock;  // created and destroyed with the table; the table never takes it
  // Owns every user; erasing an entry destroys the user.
  std::map<int, std::unique_ptr<CTableUser>> m_users;
  // Raw pointers into m_users for each chair, watchers included.
  std::map<int, CTableUser*> m_chairUsers[kMaxChairs];
  // The seated player of each chair, or null.
  CTableUser* m_apChairUser[kMaxChairs] = {};

  int m_nAllBit2 = 0, m_nSilverGame = 0, m_nAllBit4000 = 0;
  HandSettings m_settings;
  int m_nFirstHandMark = 0;
  int m_nHandCount = 0;
  int m_nBanker = 0;
  int m_nStakeRecordWord = 0;
  // Filled by EnsureRandomId at each start and cleared per hand.
  char m_szHandId[32] = {};
  int m_anDice[4] = {};
  uint32_t m_dwStatus = 0;
  uint32_t m_dwStatusTime = 0;
  int m_nCurrentChair = -1;
  // A chair change sets both. StampTurnStart moves only m_dwTurnStart, which times out a turn,
  // while m_dwTurnClock keeps measuring think time.
  uint32_t m_dwTurnStart = 0;
  uint32_t m_dwTurnClock = 0;
  uint32_t m_dwStartTime = 0;
  // Milliseconds each chair has spent on its turns this hand.
  int32_t m_anThinkTime[kMaxChairs] = {};
  // Rows 2 and 3 are copied into the snapshot.
  int32_t m_anSpareArray[4][kMaxChairs] = {};
  int32_t m_anRequestCount[kMaxChairs] = {};
  int m_nPointStake = 0;
  int m_nSilverStake = 0;
  int m_nOutcome = 0;
};
