// The card table: the deck in wall order as card records, per-chair count tables, the
// deal, the discard of a list of cards, point values and bidding, and the fixed deck of
// the developer file "test.ini" ([Card]: Made, Total).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "table/game_table.h"
#include "table/tiles.h"

struct CardTableArgs {
  int nDeckSize = 136;
  int nCopies = 4;
  int nReservedCount = 32;
  int nBottomCount = 0;
  int nCountLength = 49;
  int nSuitStride = 10;
  int nRankLength = 49;
  const int* pTemplate = nullptr;  // 16 int32, copied when given
  int nTurnSeconds = 20;
  int nUpperBound = 0x7FFFFFFF;
  int nSmallCount = 2;
  int nBidLimit = 400;
  int nBidFloor = 0;
  int nBasePoints = 100;
};

constexpr int kCountSlots = 64;
constexpr int kMaxBottomCards = 32;
constexpr int kMaxBids = 32;
constexpr int kMaxDeckSize = 512;

constexpr int RULE_BIDDING_ENDS_ROUND = 0x100000;
constexpr int RULE_DESCENDING_BIDS = 0x200000;

struct BidRecord {
  int32_t nChair, nPass, nBid, anZero[4];
};

class CCardTable : public CGameTable {
 public:
  CCardTable(int tableNumber, int silverFactor, int levelUnit, int chairs, int rule, int reserved, int requestLimit,
             const CardTableArgs& cards, const TableSeams& seams = TableSeams());

  void Reset(int newGame) override;
  void Deal() override;
  int EndHand(GameResultRecord* record, int x) override;
  int GetSnapshotSize() const override { return kCardSnapshotSize; }
  void BuildSnapshot(int32_t* record, int size, int chair, int flag) override;
  int GetResultRecordSize() const override { return sizeof(CardResultRecord); }
  int GetFirstHandMark(const GameResultRecord* record, int x) override;

  virtual int PrepareDefaultAction(DiscardBody*) { return 1; }
  virtual int AssignBankerTeams();
  virtual int GetWallStart() { return 0; }
  virtual int GetJokerIndicatorPos() { return m_args.nDeckSize / 2; }
  virtual int GetJokerCard();
  virtual int GetFirstDealer() { return RandomBelow(m_nChairs); }
  virtual int GetFirstPlayer() { return m_nBanker; }
  virtual int CalcFirstDealer(const GameResultRecord*, int) { return RandomBelow(m_nChairs); }
  virtual int GetBanker() { return m_nBanker; }
  virtual int IsNoDiscardWinClear() const { return (m_nRule & 0x200) ? 0 : 1; }
  virtual int NextChairWithCards(int chair) const;
  virtual void Shuffle();
  virtual void ApplyDeck(const std::vector<int>& cards);
  // With [Card] Made set in "test.ini", puts the ids its Total lists at the list's leading
  // places, each swapped with the id that held its place (1 when the file was taken; a field
  // that is no card id of the deck, an id listed twice or a list that is no whole deck
  // leaves the list as it was, 0); else writes the list there (0).
  virtual int LoadTestDeck(std::vector<int>& cards);
  virtual int TestDeckValue(const char* key, int* inOutValue);
  virtual int GetHandSize() const;
  virtual int DealHands();
  virtual int CheckDeck() const;
  virtual int RecordIndexOfCard(int card) const;
  virtual int CardOfRecord(int index) const;
  virtual int CountHeld(int chair) const;
  virtual int IsHeldBy(int chair, int card) const;
  virtual int AreAllHeldBy(int chair, const int* cards) const { return AreCardsHeldBy(chair, cards, 64); }
  virtual int AreCardsHeldBy(int chair, const int* cards, int n) const;
  virtual int GetHeldCards(int chair, int* out, int n) const;
  virtual int FirstHeldCard(int chair) const;
  virtual int OwnerOfCard(int card) const;
  virtual int StateOfCard(int card) const;
  virtual int SetCardState(int card, int state);
  virtual int SetCardOwner(int card, int owner);
  virtual int GiveCard(int chair, int card);
  virtual int PlayCards(int chair, const int* cards);
  virtual int RemoveFromCounts(int chair, int card);
  virtual int AddToCounts(int chair, int card);
  virtual int RemoveRecordFromCounts(int chair, int index);
  virtual int AddRecordToCounts(int chair, int index);
  virtual int IsJokerFace(int card) const;
  virtual int CountsFromCards(const int* cards, int n, int* counts) const;
  virtual int SortCardsByIndex(const int* counts, const int* cards, int n, int* out) const;
  virtual int PickCards(const int* counts, int* out, int chair) const;
  virtual int CardOfIndex(int index) const;
  virtual int IndexOfCard(int card) const;
  virtual int CountNonZeroIndices(const int* table) const;
  virtual int CountNonZeroRanks(const int* table) const;
  virtual int SumIndexCounts(const int* table) const;
  virtual int SumRankCounts(const int* table) const;
  virtual int FirstNonZeroIndex(const int* table) const;
  virtual int FirstNonZeroRank(const int* table) const;
  virtual int GetSuit(int) const { return 0; }
  virtual int GetRank(int card) const { return card + 1; }
  virtual int NoCard() const { return -1; }
  virtual int SameUnderMask(int a, int b, int mask) const { return (a & ~mask) == (b & ~mask); }
  virtual uint32_t SetMustPlay() { return SetStatusBits(0x100); }
  virtual int AdvanceToChairWithCards();
  virtual int SumPointValues(int, const int* cards, int) const;
  virtual int AddPoints(int a, const int* cards, int c);
  virtual int GetPointValue(int card) const;
  virtual void ClearOutcome() { m_nOutcome = 0; }
  virtual int Bid(const int32_t* record, int* outDone);
  virtual int EndBidding();
  virtual int IsTurnTimedOut();
  virtual int CopyCountTable(int, const int* source, int, int, int* target);

  // ---- Accessors ----
  int DeckSize() const { return m_args.nDeckSize; }
  int TurnSeconds() const { return m_args.nTurnSeconds; }
  // A server's own turn limit (the state records carry it to the clients).
  void SetTurnSeconds(int seconds) { m_args.nTurnSeconds = seconds; }
  int WallStart() const { return m_nWallStart; }
  int JokerIndicatorPos() const { return m_nJokerIndicatorPos; }
  int JokerId() const { return m_nJokerID; }
  int FirstDealer() const { return m_nFirstDealer; }
  int CurrentBid() const { return m_nCurrentBid; }
  int BidCount() const { return m_nBidCount; }
  int PointsTotal() const { return m_nPointsTotal; }
  const std::vector<CardRecord>& Deck() const { return m_deck; }
  const int* CountTable(int chair) const { return m_anCount[IsValidChair(chair) ? chair : 0]; }
  // The wall positions held by a chair (what GetHeldCards lists) and those laid down (melds
  // and flowers), ascending, from the position index that every change of a record's state
  // or owner through this class keeps. The number written, at most n.
  int HeldPositions(int chair, int* out, int n) const;
  int LaidPositions(int* out, int n) const;
  // Whether the position index agrees with the records (records written around the setters
  // below leave it behind).
  bool IsPositionIndexSound() const;
  // The program path whose folder holds "test.ini" (the default profile).
  void SetProgramPath(const std::string& path) { m_programPath = path; }

 protected:
  // The record at a wall position, null outside the deck.
  CardRecord* RecordAt(int position);
  const CardRecord* RecordAt(int position) const;
  int* CountsOf(int chair) { return m_anCount[chair]; }
  int CountIndexOfRecord(const CardRecord& r) const;
  void AddCount(int chair, int index, int delta);
  bool IsDeckValid(const std::vector<int>& cards) const;
  ITableProfile& TestProfile();
  // Every change of a record's state or owner goes through these, which keep the position
  // index of held and laid-down records.
  void SetRecordState(CardRecord& r, int state);
  void SetRecordOwner(CardRecord& r, int owner);
  void SetRecordHeld(CardRecord& r, int owner);
  // The record of a card id through the position index, -1 when the index does not know it.
  int IndexedRecordOfCard(int card) const;

  CardTableArgs m_args;
  int32_t m_anTemplate[16] = {};
  int m_nFirstDealer = -1;
  int m_nFirstPlayer = -1;
  std::vector<CardRecord> m_deck;
  int32_t m_anCount[kMaxChairs][kCountSlots] = {};
  int32_t m_anBottom[kMaxBottomCards] = {};
  int m_nBidCount = 0;
  BidRecord m_bids[kMaxBids] = {};
  int m_nCurrentBid = 0;
  int m_nWallStart = 0;
  int m_nJokerIndicatorPos = -1;
  int m_nJokerID = -1;
  int m_nPointsTotal = 0;
  int32_t m_anExtraCount[kMaxChairs][kCountSlots] = {};
  int32_t m_anChairWord[kMaxChairs] = {};
  uint32_t m_dwClaimStart = 0;
  int m_nLastWord = 0;
  std::string m_programPath;
  std::unique_ptr<CIniFileProfile> m_defaultProfile;
  // Wall position of the first record of each card id below kMaxDeckSize, -1 for none. Kept
  // by ApplyDeck (records are built nowhere else) and checked against the record on every
  // use, so a deck changed another way falls back to the search.
  int32_t m_anPositionOfCard[kMaxDeckSize];
  bool m_bCardsUnique = true;  // every record built so far has an id of its own, in the index

 private:
  static constexpr int kPositionWords = kMaxDeckSize / 64;
  static bool IsLaidState(int state) {
    return static_cast<unsigned>(state - CARD_PUNG_OWN) <= static_cast<unsigned>(CARD_CHOW_CLAIMED - CARD_PUNG_OWN);
  }
  // Sets (on) or clears the record's bit in the set its state and owner place it in.
  void IndexRecord(const CardRecord& r, bool on);
  static int PositionsOf(const uint64_t* bits, int size, int* out, int n);
  int DeckPositions() const { return static_cast<int>(std::min<size_t>(m_deck.size(), kMaxDeckSize)); }
  // Clears the bits of positions first..last-1 in every set: their records are new and in
  // the wall.
  void ClearPositions(int first, int last);

  // Bit p of word p / 64: the record at wall position p is held by the chair / laid down.
  uint64_t m_heldBits[kMaxChairs][kPositionWords] = {};
  uint64_t m_laidBits[kPositionWords] = {};
};
