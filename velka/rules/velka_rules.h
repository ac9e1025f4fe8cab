// Variant 1's table model on the mahjong table: the dice's wall break, the shuffle and deck
// check, the 5048-byte table state and 952-byte state record, the hand result with its
// settlement (win payments, buy-horse, kong payments, responsibility, zero-sum check), the
// ladder of fourteen hand types, the claim priorities and waiting windows, and the win
// search that ranks every decomposition of a hand. The dorna rules derive from it.
#pragma once

#include <cstdint>

#include "mahjong/protocol/table_state.h"
#include "table/mahjong_table.h"

constexpr int kVelkaRule = static_cast<int>(0x90082300u);
constexpr int kVelkaHandTypes = 0x10A116;
constexpr int RULE_RESPONSIBILITY = 0x80000;
constexpr int RULE_ALL_WINS_EQUAL = 0x40000;
constexpr int HT_NINE_GATES = 0x200;  // second mask and WinResult word 1

// Cells of the variant-1 hand types.
enum VelkaCell {
  VC_CHICKEN = 0,
  VC_PURE_SUIT,
  VC_SEVEN_PAIRS,
  VC_ALL_HONOURS,
  VC_LITTLE_WINDS,
  VC_BIG_DRAGONS,
  VC_BIG_WINDS,
  VC_CONCEALED_PUNGS,
  VC_FOUR_KONGS,
  VC_ORPHANS,
  VC_HEAVENLY,
  VC_ROB_KONG,
  VC_KONG_BLOOM,
  VC_SELF_DRAWN
};

using HandNameTable = char[kHandNameCells][kHandNameCellBytes];
using HandValueTable = int32_t[kHandNameCells];

int VelkaSuitHook(int card, int rule);
int VelkaRankHook(int card, int rule);
// The index for honours and for suit tiles of rank 1 or 9, else 0.
int IsTerminalOrHonorIndex(int index);
// The names joined by "|" (31 separators), cut to fit the field.
void JoinHandNames(const HandNameTable& names, char* out, int outSize);

class CVelkaRules : public CMahjongTable {
 public:
  explicit CVelkaRules(const MahjongTableArgs& args, const TableSeams& seams = TableSeams());
  ~CVelkaRules() override;

  // ---- Set-up, wall and records ----
  void Reset(int newGame) override;
  int AfterDeal() override;
  int GetStartRecordSize() const override { return sizeof(TableState); }
  virtual int BuildStartRecord(int32_t* record, int size, int chair, int flag);
  int GetStateRecordSize() const override { return sizeof(StateRecord); }
  virtual int BuildStateRecord(int32_t* record, int size, int chair, int flag);
  int GetResultRecordSize() const override;
  int BuildResultRecord(GameResultRecord* record, int a, int b) override;
  int CalcNextBanker(const GameResultRecord* record, int x) override;
  int SettleScores(GameResultRecord* record, int a, int b, int32_t* points) override;
  int IsBankerKept(const GameResultRecord* record, int a, int b) override;
  int GetPenalty(int base) const override;
  int GetWallStart() override;
  virtual int GetRecordedNextBanker(const GameResultRecord* record, int x) const;
  // The card table's end-of-hand step takes the first dealer from the record, not by lot.
  int CalcFirstDealer(const GameResultRecord* record, int x) override { return GetRecordedNextBanker(record, x); }
  void Shuffle() override;
  int CheckDeck() const override;
  // The default hooks' answers, as VelkaSuitHook and VelkaRankHook give them.
  int GetSuit(int card) const override { return SuitOfCard(card, m_nRule); }
  int GetRank(int card) const override { return RankOfCard(card, m_nRule); }

  // ---- Claims, draws and melds ----
  int PlayCards(int chair, const int* cards) override;
  int DrawTile(int chair) override;
  int Pass(int chair, int = 0) override;
  int IsClaimWindowOver(int chair) override;
  int CanTakeDiscard(int chair, int discarder) const override;
  int ValidatePungRequest(const ActionBody& body) override;
  int ValidateChowRequest(const ActionBody& body) override;
  int ValidateExposedKongRequest(const ActionBody& body) override;
  int ValidateAddedKongRequest(const ActionBody& body) override;
  int IsWinClaimPending(const ActionBody& body) override;
  int IsClaimPending(const ActionBody& body) override;
  int IsRobKongWinPending(const ActionBody& body) override;
  int IsRobKongWinPendingAfterKong(const ActionBody& body) override;
  // A robbing request on a kong made from a discard that is judged as an ordinary win on the
  // discard leaves here with its request flags changed to REQ_DISCARD, so that resolving it
  // settles a discard win.
  int CheckWinRequest(WinBody& body) override;
  int CollectWinners(const ActionBody& body, int32_t* outList, int outWords) override;
  int DoPung(const ActionBody& body) override;
  int DoExposedKong(const ActionBody& body) override;
  int DoConcealedKong(const ActionBody& body) override;
  int DoAddedKong(const ActionBody& body) override;
  int DoFlower(const ActionBody& body) override;
  int OnPungDone(const ActionBody& body) override { return RecordClaimSource(body); }
  int OnExposedKongDone(const ActionBody& body) override { return RecordClaimSource(body); }
  int ClearKongState() override { return CMahjongTable::ClearKongState(); }
  int GetClaimOptions(int chair, int tile, WinResult* result, int mask) override;
  virtual int GetClaimPriority(int chair, int discarder, int ops) const;
  virtual int IsOtherWinPending(const WinBody& body);
  virtual int RecordClaimSource(const ActionBody& body);

  // ---- Win search and hand types ----
  // The shape CanWin asks before thirteen orphans and the standard reading.
  enum { SHAPE_SEVEN_PAIRS, SHAPE_NINE_GATES };
  int CanWinBasic(int chair, int tile, WinResult* result, int request) override;
  int CanWin(int chair, int tile, WinResult* result, int request) override;
  int FindBestWin(int chair, int tile, WinResult* result, int request) override;
  int CalcHandTypes(int chair, int tile, WinResult* result, int request) override;
  int CheckConcealedHand(int chair, int tile, WinResult* result, int request) override;
  int CheckAllMelded(int chair, int tile, WinResult* result, int request) override;
  // Two slots of the table model that answer 0 and do nothing; the operations around them
  // keep their order.
  virtual int EmptySlotBeforeHandValue() const { return 0; }
  virtual int GetHandValue(const WinResult* result, int n) const;
  virtual int FindBestWinAnyTile(int chair, WinResult* out);
  virtual int IsNineGates(const int* counts, int tile, int chair, WinResult* result);
  virtual int IsThirteenOrphansShape(const int* counts, int tile, int chair, WinResult* result);
  virtual int CanWinStandard(const int* counts, int tile, int request, int chair, WinResult* result);
  virtual int IsSevenPairs(const int* counts, int tile, int request, WinResult* result);
  virtual int AppendChairMelds(int chair, WinResult* result, int flags) const;
  virtual int EmptySlotAfterChairMelds() const { return 0; }
  virtual int MeldsEqual(const WinMeld& a, const WinMeld& b) const;
  virtual int GetMeldList(int chair, MeldRecord* out, int flags) const;
  virtual int GetChairCounts(int chair, int* out, int flags) const;
  int IsThirteenOrphans(int chair, int tile, WinResult* result, int request) const;
  int IsFourKongs(int chair, int tile, WinResult* result, int request) const;
  int IsFourConcealedPungs(int chair, int tile, WinResult* result, int request) const;
  int IsBigFourWinds(int chair, int tile, WinResult* result, int request) const;
  int IsBigThreeDragons(int chair, int tile, WinResult* result, int request) const;
  int IsLittleFourWinds(int chair, int tile, WinResult* result, int request) const;

  // ---- Settlement ----
  int SettleKongs(GameResultRecord* record, int a, int b, int32_t* points) override;
  virtual int GetDealerStreakStake() const;
  virtual int FillPlayerResult(int chair, void* entry, const WinResult& result);
  virtual int FindResponsiblePayer(GameResultRecord* record, int a, int b, int32_t* points);
  virtual int CountKongs(int chair) const;
  virtual void LogGameInfo() const;
  virtual int AdvanceChairCounter(int chair);
  int CalcWinPayments(int32_t* amounts) const;
  int CalcKongPayments(int32_t* amounts) const;
  int SettleHorses(int handValue, int32_t* amounts);
  // The seat (0 banker, 1 next, 2 opposite, 3 before) a horse tile's face points at.
  static int HorseStep(int index);

  // ---- Accessors ----
  const HandNameTable& HandNames() const { return Names(); }
  int MainCellCount() const { return m_nVariantMainCells; }
  int HorseCount() const { return m_nHorseCount; }
  int HorseTile(int i) const { return m_nHorseTiles[i & 3]; }
  int HorseAmount(int chair) const { return m_nHorseAmount[chair & 3]; }
  int ResponsibleChair() const { return m_nResponsibleChair; }
  int ClaimSource(int chair, int slot) const { return m_ClaimSources[chair & 3][slot & 3]; }
  int WaitOpe(int chair) const { return m_WaitOPE[chair & 3]; }
  int Passed(int chair) const { return m_Pass[chair & 3]; }
  int DiscardMemory(int chair, int index) const;
  int LastDelta(int chair) const { return m_nLastDelta[chair & 3]; }
  int Total(int chair) const { return m_nTotal[chair & 3]; }
  int ChairCounter(int chair) const { return m_nChairCounter[chair & 3]; }
  // The longest search seen since the process started (recursion steps of one search).
  static int LargestSearch();
  static uint64_t FindBestWinCalls();

 protected:
  struct SearchState;
  int SearchDecomposition(SearchState& s, const WinResult& work);
  int TryMeld(SearchState& s, const WinResult& work, int kind, const int* faces, int nFaces, int jokers,
              bool makesPair);
  int ScoreLeaf(SearchState& s, const WinResult& work);
  // Copies the chair's counts less the tile when it is already in the hand.
  int PrepareCounts(int chair, int tile, int request, int* counts);
  // The counts PrepareCounts would copy: the chair's own row when nothing is taken off,
  // else `buffer` filled; null for a chair not at the table. The win tests only read them.
  const int* CountsForWinTests(int chair, int tile, int request, int* buffer);
  // Yes or no: the search stops at the first complete reading.
  int HasStandardReading(const int* counts, int tile, int request, int chair);
  // True when, without wild tiles, the first exits of all three tests CanWin asks reject
  // the counts (as PrepareCounts leaves them) with the tile: CanWin then answers no.
  bool RulesOutWin(const int* counts, int tile, int firstShape) const;
  // The win checks of GetClaimOptions leave a result as it was: CanWin reads the counts only.
  bool ClaimResultWrittenOnlyOnWin() const override { return true; }
  static void NoteFindBestWin();
  int RunSearch(const int* counts, int tile, int request, int chair, WinResult* result, int threshold);
  int TakeOutJokers(int* counts, SearchState* state) const;
  // The joker pools of every search stay empty: the rule word has no jokers or none is set.
  bool NoJokersInPlay() const { return !(m_nRule & RULE_JOKERS) || m_nJokerID == -1; }
  // The variant word at the end of the table-state records.
  virtual int VariantWord() const { return m_nHorseCount; }
  virtual const HandNameTable& Names() const;
  virtual const HandValueTable& Values() const;
  // Winning chair of the hand, -1 for none.
  int Winner() const { return m_win.nFirstWinner; }
  bool HasWinner() const { return !(m_nOutcome & OUTCOME_DRAWN) && InChairs(Winner()); }
  // Offsets 0-2079 of the result record, the per-chair words and the entry count.
  void FillResultCommon(HandResultCommon* common);
  void FillSnapshot(StateSnapshot* head) const;
  void FillHandTiles(int chair, int flag, int32_t* counts, int32_t* hand) const;
  void ZeroSumCheck(int32_t* points) const;
  void ClearHandWords();
  // Replaces every dealt flower from the wall's tail, chair by chair.
  void ReplaceDealtFlowers();
  // Runs a recogniser over the chair's counts: the winning tile's face added when the tile
  // is not in the hand yet.
  void ScoringCounts(int chair, int tile, int request, int* counts) const;
  // The count tests of the hand types on a table ScoringCounts filled.
  int ThirteenOrphansIn(const int* counts) const;
  static int BigFourWindsIn(const int* counts);
  static int BigThreeDragonsIn(const int* counts);
  static int LittleFourWindsIn(const int* counts);
  int LaidCount(int family, int chair) const;
  bool HasLaidMelds(int chair) const;
  int ScoreCandidate(int chair, int tile, int request, const WinResult* dst, WinResult* cand, int best,
                     WinResult* kept);
  int WaitForHigher(const ActionBody& body, int op, int waitValue);

  int32_t m_anHandWord[4] = {};
  int32_t m_DiscardMemory[kMahjongChairs][49] = {};
  int32_t m_nChairCounter[kMahjongChairs] = {};
  int32_t m_WaitOPE[kMahjongChairs] = {};
  int32_t m_Pass[kMahjongChairs] = {};
  int32_t m_ClaimSources[kMahjongChairs][4] = {};
  int m_nResponsibleChair = -1;
  int32_t m_nLastDelta[kMahjongChairs] = {};
  int32_t m_nTotal[kMahjongChairs] = {};
  int32_t m_nHorseTiles[4] = {-1, -1, -1, -1};
  int m_nHorseCount = 1;
  int m_nVariantMainCells = VC_ROB_KONG;  // cells below are main types
  int m_nHorseHits = 0;
  int32_t m_nHorseAmount[kMahjongChairs] = {};
};

// Builds a variant-1 table with the deliverable's constructor arguments.
// The arguments both variants build their rules with: the defaults, the variant's words
// and the suit and rank hooks above.
MahjongTableArgs VariantTableArgs(int rule, int handTypes, int secondRuleMask);
std::unique_ptr<CVelkaRules> MakeVelkaRules(const TableSeams& seams = TableSeams());
