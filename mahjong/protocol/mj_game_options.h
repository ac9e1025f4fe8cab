// The table client's view of the game in progress: typed access to the table state and the
// hand result the server sends, the chat texts of a hand and the metrics of the window's
// panes. This class holds no record; the variant's options (CMJOptionsStorage) store both
// and hand them out, and every getter here reads through them (0 while there is none).
//
// Portable: the screen and the seat names come through IMJOptionsHost.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/panes/seat_layout.h"
#include "mahjong/protocol/table_state.h"

class IMJOptionsHost {
 public:
  virtual ~IMJOptionsHost() = default;
  // The primary screen's size at the time of the call.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // At most 800 pixels wide at start-up.
  virtual int IsSmallScreen() = 0;
  // The display name of a chair's player, as the lobby gave it (not yet safe for markup).
  virtual std::string SeatDisplayName(int chair) = 0;
  // The user name of a chair's player, as the lobby gave it.
  virtual std::string SeatUserName(int chair) { return SeatDisplayName(chair); }
};

// Hand-result flag bits (header word 0).
constexpr int32_t RESULT_DRAWN = 0x2;
constexpr int32_t RESULT_WIN_ON_DISCARD = 0x1000000;
constexpr int32_t RESULT_SELF_DRAWN = 0x2000000;
constexpr int32_t RESULT_ROBBED_KONG = 0x4000000;

// Table-state status bits the client tests.
constexpr int32_t TABLE_STATUS_PLAYING = 0x1;
constexpr int32_t TABLE_STATUS_MUST_DISCARD = 0x100;

// Bytes of the game-start body that the table state takes (the rest is zero).
constexpr size_t kStartRecordUsed = 936;

// Copies the game-start body (at least kStartRecordUsed bytes) into its places in the table
// state; melds, discards and the score words keep their contents.
void MapStartRecord(const uint8_t* body, TableState* state);

class CMJGameOptions : public CSeatLayout {
 public:
  explicit CMJGameOptions(IMJOptionsHost* host = nullptr) : host_(host) {}
  void SetHost(IMJOptionsHost* host) { host_ = host; }

  void SetViewMode(int mode) { viewMode_ = mode; }
  int GetViewMode() const { return viewMode_; }
  void SetLayoutWord2(int value) { layoutWords[0] = value; }
  void SetLayoutWord3(int value) { layoutWords[1] = value; }
  int GetLayoutWord2() const { return layoutWords[0]; }
  int GetLayoutWord3() const { return layoutWords[1]; }

  // Storage: the variant's. False when the body is refused.
  virtual bool StoreStartRecord(const uint8_t* body, size_t length) { return false; }
  virtual bool StoreHandResult(const uint8_t* payload, size_t length) { return false; }
  virtual TableState* GetTableState() { return nullptr; }
  virtual uint8_t* GetRuleBlock() { return nullptr; }
  virtual HandResultCommon* GetHandResult() { return nullptr; }
  // Bytes a game-result payload must hold: its header and as many entries as it announces
  // (SIZE_MAX for a count outside 0-4); the header's count word when there is no record.
  virtual size_t HandResultBytes(const uint8_t* payload, size_t length) const;

  // The table state.
  virtual int IsChowAllowed() { return Word(&StateSnapshot::nChowAllowed); }
  virtual int HasJokerIndicator() { return GetTableState() && GetJokerIndicatorCard() != -1; }
  virtual int IsDiscardPending() { return (GetStatusWord() & TABLE_STATUS_MUST_DISCARD) != 0; }
  virtual int IsGameRunning() { return (GetStatusWord() & TABLE_STATUS_PLAYING) != 0; }
  virtual int IsAnySeatFlagged() { return Word(&StateSnapshot::nAnySeatFlagged); }
  virtual int IsRuleBit29() { return RuleBit(0); }
  virtual int IsSilverGame() { return Word(&StateSnapshot::nSilverGame); }
  virtual int IsRuleBit30() { return RuleBit(1); }
  virtual int IsRuleBit31() { return RuleBit(2); }
  virtual int IsAllSeatsFlagged() { return Word(&StateSnapshot::nAllSeatsFlagged); }
  // The hand result.
  virtual int IsDrawnHand() { return ResultFlag(RESULT_DRAWN); }
  virtual int IsSelfDrawnWin() { return ResultFlag(RESULT_SELF_DRAWN); }
  virtual int IsWinOnDiscard() { return ResultFlag(RESULT_WIN_ON_DISCARD); }
  virtual int IsRobbedKongWin() { return ResultFlag(RESULT_ROBBED_KONG); }
  virtual int GetWinnerChair();
  // The table state.
  virtual int GetStatusWord() { return Word(&StateSnapshot::nStatus); }
  virtual void SetStatusWord(int value);
  virtual int GetBankerChair() { return Word(&StateSnapshot::nBanker); }
  virtual int GetBankerRunCount() { return Word(&StateSnapshot::nBankerRun); }
  virtual int GetCurrentChair() { return Word(&StateSnapshot::nCurrentChair); }
  virtual int GetNextDrawPosition() { return Word(&StateSnapshot::nNextDrawPos); }
  virtual int GetWallStart() { return Word(&StateSnapshot::nWallStart); }
  virtual int GetReplacementCounter() { return Word(&StateSnapshot::nReplacementCount); }
  virtual void GetDiceValues(int* four);
  virtual int GetPointUnit() { return Word(&StateSnapshot::nPointUnit); }
  virtual int GetSilverUnit() { return Word(&StateSnapshot::nSilverUnit); }
  virtual int GetRoundNumber() { return Word(&StateSnapshot::nRoundNumber); }
  virtual int GetJokerIndicatorCard() { return Word(&StateSnapshot::nJokerIndicatorCard); }
  virtual int GetJokerIndicatorPos() { return Word(&StateSnapshot::nJokerIndicatorPos); }
  virtual int GetJokerId() { return Word(&StateSnapshot::nJokerId); }
  virtual int GetJokerId2() { return Word(&StateSnapshot::nJokerId2); }
  virtual int GetBankerWinFlag() { return Word(&StateSnapshot::nBankerWinFlag); }
  // Copies the 32 own-hand slots; the number before the first -1.
  virtual int GetOwnHandTiles(int* tiles32);
  // A chair's 32 tiles of the hand result; the number before the first -1 (0 and all -1
  // for a bad chair).
  virtual int GetChairTiles(int chair, int* tiles32);
  // The number of tiles in a chair's concealed hand.
  virtual int GetChairValue(int chair);
  virtual int GetLimitWord() { return Word(&StateSnapshot::nLimitWord); }
  virtual int GetTurnSeconds() { return Word(&StateSnapshot::nTurnSeconds); }
  virtual int GetClaimSeconds() { return Word(&StateSnapshot::nClaimSeconds); }
  virtual int GetExtraSeconds() { return Word(&StateSnapshot::nExtraSeconds); }

  // Texts.
  virtual std::string GetFanUnitText() { return std::string(); }
  virtual std::string GetKongUnitText();
  virtual std::string FormatWelcomeBanner() { return std::string(); }
  virtual std::string FormatStakeLine();
  virtual std::string FormatRoundSummary() { return std::string(); }

  // Pane metrics.
  virtual int GetPlateWidth() { return 250; }
  virtual int GetPlateHeight() { return 24; }
  virtual int GetTablePaneWidth();
  virtual int GetAdvertPaneHeight();
  virtual int GetOperatePaneHeight();
  virtual int GetPlayerPaneHeight();

 protected:
  IMJOptionsHost* Host() const { return host_; }

 private:
  int Word(int32_t StateSnapshot::*field);
  int RuleBit(int index);
  int ResultFlag(int32_t bit);
  int SmallScreen() { return host_ && host_->IsSmallScreen(); }

  IMJOptionsHost* host_;
  int viewMode_ = 1;  // the application's until it takes the scene's
};
