// The mahjong table: two jokers, a wall with a start position and a replacement tail,
// 13- or 16-tile hands, meld lists, discards and flowers, the turn and claim flow with its
// time windows, the checks of peers' requests, the moves, win resolution, settlement and
// the hand-type tests. Constructing one installs the six hand-library hooks for the whole
// process; they stay installed after the table is gone.
#pragma once

#include <vector>

#include "framework/result_codes.h"
#include "table/card_table.h"
#include "table/hand_types.h"
#include "table/tiles.h"

// Rule-word bits the mahjong table tests (the hand library's own bits are in hand_types.h).
constexpr int RULE_JOKER_NEXT_FACE = 0x2;
constexpr int RULE_SIXTEEN_TILES = 0x10;
constexpr int RULE_ROB_EXPOSED_KONG = 0x1000;
constexpr int RULE_ROB_OWN_KONG = 0x2000;
constexpr int RULE_JOKER_DISCARD_RUN = 0x20000;
constexpr int RULE_MULTIPLE_WINNERS = 0x40000;
constexpr int RULE_MELD_RESPONSIBILITY = 0x80000;
constexpr int RULE_SECOND_DICE = 0x10000000;

constexpr uint32_t STATUS_MUST_DISCARD = 0x100;
constexpr uint32_t STATUS_CLAIMS_OPEN = 0x400;
constexpr uint32_t STATUS_HOLD = 0x1000000;
constexpr uint32_t STATUS_KONG_ON_DISCARD = 0x2000000;
constexpr uint32_t STATUS_KONG_OF_OWN_TILES = 0x4000000;
constexpr uint32_t STATUS_KONG_EXTRA = 0x8000000;

constexpr int CLAIM_MAY_TAKE = 0x20;

// Hand-type word bits of the tests.
constexpr int HT_HEAVENLY = 0x100;
constexpr int HT_EARTHLY = 0x200;
constexpr int HT_BANKER_WIN = 0x800;
constexpr int HT_ALL_PUNGS = 0x1000;
constexpr int HT_PURE_SUIT = 0x2000;
constexpr int HT_MIXED_SUIT = 0x4000;
constexpr int HT_ALL_HONOURS_TYPE = 0x8000;
constexpr int HT_NO_JOKER = 0x10000;
constexpr int HT_JOKERS_AS_THEMSELVES = 0x20000;
constexpr int HT_THREE_JOKERS = 0x40000;
constexpr int HT_FOUR_JOKERS = 0x80000;
constexpr int HT_KONG_BLOOM = 0x100000;
constexpr int HT_SINGLE_TILE_LEFT = 0x200000;
constexpr int HT_LAST_TILE = 0x400000;
constexpr int HT_CONCEALED = 0x10000000;
constexpr int HT_ALL_MELDED = 0x20000000;

constexpr int OUTCOME_WIN_ON_DISCARD = 0x1000000;
constexpr int OUTCOME_SELF_DRAWN = 0x2000000;
constexpr int OUTCOME_ROB_KONG = 0x4000000;
constexpr int OUTCOME_SEVERAL_WINNERS = 0x10000000;

// GetWinResultCode answers RC_FAILED or RC_WIN_REFUSED (framework/result_codes.h).

enum MeldFamily {
  MELD_PUNGS = 0,
  MELD_CHOWS,
  MELD_EXPOSED_KONGS,
  MELD_CONCEALED_KONGS,
  MELD_ADDED_KONGS,
  kMeldFamilies
};

using MeldList = std::vector<MeldRecord>;

// Win summary of the hand.
struct WinSummary {
  int nLosingChair = -1;
  int nFirstWinner = -1;
  int nWinners = 0;
  int nWinningTile = -1;
};

// The construction arguments of a mahjong table, in the order the levels take them. The
// defaults are the values both variants pass, but for the rule word, the hand-type word and
// the second rule mask, which each variant sets, and the hooks: the hand library's own.
struct MahjongTableArgs {
  // The game table's.
  int tableNumber = -1;
  int silverFactor = -1;
  int levelUnit = 1;
  int chairs = 4;  // the mahjong arrays hold four: more are cut to four
  int rule = 0;
  int reserved = 0;
  int requestLimit = 3;
  CardTableArgs cards;  // the card table's
  // The mahjong table's.
  int claimSeconds = 20;
  int reservedValue = 100;
  int handTypes = 0;
  int secondRuleMask = 0;
  HandHooks hooks = DefaultHandHooks();  // installed for the whole process, after the reset
};

class CMahjongTable : public CCardTable {
 public:
  explicit CMahjongTable(const MahjongTableArgs& args, const TableSeams& seams = TableSeams());
  ~CMahjongTable() override;

  // ---- Overrides of the lower levels ----
  void Reset(int newGame) override;
  int AfterDeal() override;
  void RollDice() override;
  int StartGame(int* outChair, const StartArgs& args) override;
  int GetSnapshotSize() const override { return kMahjongSnapshotSize; }
  void BuildSnapshot(int32_t* record, int size, int chair, int flag) override;
  int GetResultRecordSize() const override { return sizeof(MahjongResultRecord); }
  int BuildResultRecord(GameResultRecord* record, int a, int b) override;
  int ChooseBanker() override;
  int CalcNextBanker(const GameResultRecord* record, int x) override;
  uint32_t BeginPlay() override;
  int SettleScores(GameResultRecord* record, int a, int b, int32_t* units) override;
  int IsBankerKept(const GameResultRecord* record, int a, int chair) override;
  int SettleStakes(GameResultRecord* record, int a, int32_t* points, int32_t* silver) override;
  int GetPenalty(int) const override { return -8; }
  int PrepareDefaultAction(DiscardBody* body) override;
  int GetWallStart() override;
  int GetJokerIndicatorPos() override;
  int GetJokerCard() override;
  int GetFirstDealer() override { return m_nBanker; }
  int GetFirstPlayer() override { return m_nBanker; }
  int GetHandSize() const override;
  int DealHands() override;
  int PlayCards(int chair, const int* cards) override;
  virtual int IsJokerTile(int card) const;
  int GetSuit(int card) const override;
  int GetRank(int card) const override;
  int CopyCountTable(int a, const int* source, int c, int d, int* target) override;

  // ---- Records and tile queries ----
  virtual void BuildStateSummary(int32_t* record, int size);
  virtual void BuildMeldSnapshot(int32_t* record);
  virtual int SelectNextBanker(const MahjongResultRecord* record);
  virtual int UpdateBankerRun(const MahjongResultRecord* record);
  virtual int NextFaceCard(int card) const;
  virtual int CountChairJokers(int chair) const;
  virtual int IsFlowerTile(int card) const;
  // 1 for a chair of the table; the variants call it before their win tests.
  virtual int GetChairState(int chair) const { return InChairs(chair) ? 1 : 0; }

  // ---- Turn and claim flow ----
  virtual uint32_t OpenClaims();
  virtual int PassTurn();
  virtual uint32_t SetMustDiscard();
  virtual int RestartTurn();
  virtual uint32_t SetStatusAfterPung(int) { return SetMustDiscard(); }
  virtual int SetChairAfterPung(int chair) { return SetCurrentChair(chair); }
  virtual uint32_t SetStatusAfterChow(int) { return SetMustDiscard(); }
  virtual int SetChairAfterChow(int chair) { return SetCurrentChair(chair); }
  virtual uint32_t SetStatusAfterKong(int chair);
  virtual int SetChairAfterKong(int chair);
  virtual int IsTurnTimedOut(int chair, uint32_t* outElapsed);
  using CCardTable::IsTurnTimedOut;
  virtual int IsClaimWindowOver(int chair);
  virtual int DrawTile(int chair);
  virtual int BurnTile(int chair);
  virtual int CanTakeDiscard(int chair, int discarder) const;
  virtual int IsActionAllowed() const { return (m_dwStatus & STATUS_HOLD) ? 0 : 1; }
  virtual int ValidateKongRequest(const ActionBody& body);
  virtual int IsClaimAllowed() const { return (m_dwStatus & STATUS_HOLD) ? 0 : 1; }
  virtual int ValidatePungRequest(const ActionBody& body);
  virtual int ValidateChowRequest(const ActionBody& body);
  virtual int ValidateExposedKongRequest(const ActionBody& body);
  virtual int ValidateConcealedKongRequest(const ActionBody& body);
  virtual int ValidateAddedKongRequest(const ActionBody& body);
  virtual int ValidateFlowerRequest(const ActionBody& body);
  virtual int IsWinClaimPending(const ActionBody& body);
  virtual int IsClaimPending(const ActionBody& body);
  virtual int IsRobKongWinPending(const ActionBody& body);
  virtual int IsRobKongWinPendingAfterKong(const ActionBody& body);
  // The win test of a request. A variant may rewrite the request as it judges it (a robbing
  // request judged as a discard win leaves as one), so that resolving it settles that win.
  virtual int CheckWinRequest(WinBody& body);
  virtual int CanRobKongOnDiscard(int winner, int source, int tile);
  virtual int CanRobKongOfOwnTiles(int winner, int source, int tile);
  virtual int CanWinOnDiscard(int winner, int source, int tile);
  virtual int CanWinSelfDrawn(int winner, int source, int tile);
  virtual int Pass(int, int) { return 0; }
  virtual int ExtraOperationA(int) { return 0; }
  virtual int RequestKong(const ActionBody& body);
  virtual int ExtraOperationB(int) { return 0; }
  virtual int ClearKongState();
  virtual int ClearClaimFlags();

  // ---- Moves (on requests that passed validation) ----
  virtual int DoPung(const ActionBody& body);
  virtual int DoChow(const ActionBody& body);
  virtual int DoExposedKong(const ActionBody& body);
  virtual int DoConcealedKong(const ActionBody& body);
  virtual int DoAddedKong(const ActionBody& body);
  virtual int DoFlower(const ActionBody& body);
  virtual int OnPungDone(const ActionBody&) { return 0; }
  virtual int OnChowDone(const ActionBody&) { return 0; }
  virtual int OnExposedKongDone(const ActionBody&) { return 0; }
  virtual int OnConcealedKongDone(const ActionBody&) { return 0; }
  virtual int OnAddedKongDone(const ActionBody&) { return 0; }
  virtual int OnFlowerDone(const ActionBody&) { return 0; }
  virtual int DrawReplacement(int chair);
  virtual int FindHeldFlower(int chair) const;
  virtual int DrawAndLayFlower(int chair, int flower);
  virtual int HasPungOfCards(int chair, const int* cards, int n) const;
  virtual int RemovePungOfCards(int chair, const int* cards, int n);
  virtual int HasAddedKongOfCards(int chair, const int* cards, int n) const;
  virtual int ResolveWin(const WinBody& body);
  virtual int ResolveWinOnDiscard(int winner, int source, int tile);
  virtual int ResolveRobKongOnDiscard(int winner, int source, int tile);
  virtual int ResolveRobKongOfOwnTiles(int winner, int source, int tile);
  virtual int ResolveWinSelfDrawn(int winner, int source, int tile);
  virtual int CollectWinners(const ActionBody& body, int32_t* outList, int outWords);
  virtual int GetWinResultCode(int chair) const;

  // ---- Discard bookkeeping and capability tests ----
  virtual int OnJokerDiscarded(int chair, int card);
  virtual int OnPlainDiscarded(int chair, int card);
  virtual int IsWallEmptyForDraw() const;
  virtual int IsWallEmptyForReplacement(int chair) const;
  virtual int IsMeldTurnPassed(int) const { return 0; }
  virtual int GetClaimOptions(int chair, int tile, WinResult* result, int mask);
  virtual int CanPungTile(int chair, int tile) const;
  virtual int CanKongTile(int chair, int tile, int kind) const;
  virtual int CanAddToPung(int chair, int tile) const;
  virtual int CanChowTile(int chair, int tile) const;
  virtual int CanFlowerTile(int chair, int tile) const;
  virtual int CanWinOnOwnTile(int chair, int tile);
  virtual int CanWinBasic(int chair, int tile, WinResult* result, int request);
  virtual int CanWin(int chair, int tile, WinResult* result, int request);
  virtual int FindBestWin(int chair, int tile, WinResult* result, int request);
  virtual int FindBestWinFor(int chair, int tile, WinResult* result, int request);
  virtual int CalcHandTypes(int chair, int tile, WinResult* result, int request);

  // ---- Settlement and melds ----
  virtual int SetWinOutcome();
  virtual int SettleWin(GameResultRecord*, int, int, int32_t*) { return 0; }
  virtual int SettleKongs(GameResultRecord*, int, int, int32_t*) { return 1; }
  virtual int ApplyMeldResponsibility(MahjongResultRecord* record, int32_t* units);
  virtual int IsMeldOfFace(const MeldRecord& meld, int tile) const;
  virtual int IndexOfCard(const std::vector<int>& list, int card) const;
  using CCardTable::IndexOfCard;

  // ---- Hand-type support and tests ----
  virtual int CountNonZero(const int* five) const;
  virtual int SuitClassOfIndex(int index, int substitute) const;
  virtual int CountWinSuitClasses(const WinResult* result, int substitute, int* five) const;
  virtual int CountMeldSuitClasses(int chair, int substitute, int* five) const;
  virtual int HasMelds(int chair) const;
  virtual int AreMeldsTwoFiveEight(int chair) const;
  virtual int GetMeldShapeMask(int chair) const;
  virtual int CheckHeavenlyHand(int chair, int tile, WinResult* result, int request);
  virtual int CheckEarthlyHand(int chair, int tile, WinResult* result, int request);
  virtual int CheckBankerWin(int chair, int tile, WinResult* result, int request);
  virtual int CheckAllPungs(int chair, int tile, WinResult* result, int request);
  virtual int CheckPureSuit(int chair, int tile, WinResult* result, int request);
  virtual int CheckMixedSuit(int chair, int tile, WinResult* result, int request);
  virtual int CheckAllHonours(int chair, int tile, WinResult* result, int request);
  virtual int CheckNoJoker(int chair, int tile, WinResult* result, int request);
  virtual int CheckJokersAsThemselves(int chair, int tile, WinResult* result, int request);
  virtual int CheckThreeJokers(int chair, int tile, WinResult* result, int request);
  virtual int CheckFourJokers(int chair, int tile, WinResult* result, int request);
  virtual int CheckKongBloom(int chair, int tile, WinResult* result, int request);
  virtual int CheckSingleTileLeft(int chair, int tile, WinResult* result, int request);
  virtual int CheckLastTile(int chair, int tile, WinResult* result, int request);
  virtual int MarkKongFollowUpWin(int chair, int tile, WinResult* result, int request);
  virtual int CheckConcealedHand(int chair, int tile, WinResult* result, int request);
  virtual int CheckAllMelded(int chair, int tile, WinResult* result, int request);

  // ---- Accessors ----
  int ClaimOptions(int chair) const { return InChairs(chair) ? m_dwPGCHFlags[chair] : 0; }
  int TakeFlags(int chair) const { return InChairs(chair) ? m_anTakeFlags[chair] : 0; }
  int DealtCount() const { return m_nDealtCount; }
  int ReplacementCount() const { return m_nReplacementCount; }
  int ReplacementRun() const { return m_nReplacementRun; }
  int NextDrawPos() const { return m_nNextDrawPos; }
  int BankerRun() const { return m_nBankerRun; }
  int JokerId2() const { return m_nJokerID2; }
  int HandTypes() const { return m_nHandTypes; }
  int DrawCount(int chair) const { return InChairs(chair) ? m_anDraws[chair] : 0; }
  int WinValue(int chair) const { return InChairs(chair) ? m_anWinValue[chair] : 0; }
  const WinResult& WinResultOf(int chair) const { return m_winResults[InChairs(chair) ? chair : 0]; }
  const WinSummary& Summary() const { return m_win; }
  const MeldList& Melds(int family, int chair) const;
  const std::vector<int>& Discards(int chair) const { return m_discards[InChairs(chair) ? chair : 0]; }
  const std::vector<int>& Flowers(int chair) const { return m_flowers[InChairs(chair) ? chair : 0]; }
  int Provider(int family, int source, int taker) const;
  int PendingKongTile() const { return m_anPendingKong[0]; }
  uint32_t ClaimStart() const { return m_dwClaimStart; }
  int ClaimSeconds() const { return m_nClaimSeconds; }
  // A server's own claim window (the state records carry it to the clients).
  void SetClaimSeconds(int seconds) { m_nClaimSeconds = seconds; }

 protected:
  bool InChairs(int chair) const { return chair >= 0 && chair < m_nChairs; }
  bool InDeck(int card) const { return RecordIndexOfCard(card) >= 0; }
  // Structural check of a peer's request: chairs in range, tile and cards in the deck
  // (cards may be -1).
  bool IsActionBodySound(const ActionBody& body, int cardSlots) const;
  bool IsWinBodySound(const WinBody& body) const;
  bool HoldsCards(int chair, const int* cards, int n) const;
  bool IsDiscardedBy(int chair, int card) const;
  // Words 0-3 of CollectWinners' list: the kong request's chair, source, tile and kind.
  static void WriteKongRequestHead(const ActionBody& body, int32_t* out);
  // Only a card the chair holds can be discarded; a refused discard changes nothing.
  bool MayDiscard(int chair, int card) const { return InChairs(chair) && CCardTable::IsHeldBy(chair, card); }
  bool JokerRunActive() const;
  bool ClaimTimeLeft(uint32_t stamp, int64_t thresholdMs);
  int RobKongWinPendingSince(const ActionBody& body, uint32_t start);
  void LoweredCounts(int chair, int tile, int request, int* out) const;
  // True where GetClaimOptions writes its WinResult only when it reports a win: the
  // discard then clears one scratch for all chairs instead of one per chair.
  virtual bool ClaimResultWrittenOnlyOnWin() const { return false; }
  int LayMeld(int family, const ActionBody& body, int ownCards, int ownState, int tileState, bool takeTile,
              bool fromDiscard);
  int ScoreCandidates(int source, int skip, int tile, int request);
  void ApplyWinnerRule(int source);
  void NoteWinners(int losingChair, int tile);
  int SuitClassOfCardTile(int card, int substitute) const;
  int TotalMelds(int chair, bool countAdded) const;

  int m_nClaimSeconds;
  int m_nReservedValue;
  int m_nHandTypes;
  int m_nSecondRuleMask;
  int m_anSpare[2] = {0, 0};
  int m_nMarkSummary = 0;
  int m_nBankerRun = 1;
  int m_nJokerID2 = -1;
  int m_nDealtCount = 0;
  int m_nReplacementCount = 0;
  int m_nNextDrawPos = 0;
  int32_t m_dwPGCHFlags[kMahjongChairs] = {};
  int32_t m_anTakeFlags[kMahjongChairs] = {};
  int32_t m_anPendingKong[3] = {-1, -1, -1};  // tile, maker, source
  int32_t m_anJokersDiscarded[kMahjongChairs] = {};
  int m_nJokerRunChair = -1;
  int m_nJokerRunLength = 0;
  int m_nReplacementRun = 0;
  uint32_t m_dwKongRequestTime = 0;
  MeldList m_melds[kMeldFamilies][kMahjongChairs];
  std::vector<int> m_discards[kMahjongChairs];
  std::vector<int> m_flowers[kMahjongChairs];
  int32_t m_anProvider[3][kMahjongChairs][kMahjongChairs] = {};
  int32_t m_anDraws[kMahjongChairs] = {};
  int32_t m_anWinValue[kMahjongChairs] = {};
  WinResult m_winResults[kMahjongChairs] = {};
  WinSummary m_win;
};
