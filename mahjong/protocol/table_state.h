// Wire records of the mahjong table shared by the server-side rules and the clients: the
// 5048-byte TableState, the 952-byte state record that the game-start notification carries,
// and the per-hand result records of both variants (a header and one PlayerResult per
// chair). All fields are little-endian int32 unless stated; no pointers, so the layouts are
// the same in 32- and 64-bit builds. Every size and offset is fixed below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "table/table_records.h"

constexpr int kStateChairs = 4;
constexpr int kStateMeldRows = 6;
constexpr int kStateCardRows = 36;
constexpr int kHandSlots = 32;

// One kind of meld row: 4 chairs x 6 meld records, then the 4 counts.
struct StateMeldFamily {
  MeldRecord rows[kStateChairs][kStateMeldRows];
  int32_t anCount[kStateChairs];
};
static_assert(sizeof(StateMeldFamily) == 688, "meld family is 672 + 16 bytes");

// A per-chair list of tile ids (discards or flowers), -1 filled, then the counts.
struct StateCardList {
  int32_t anCard[kStateChairs][kStateCardRows];
  int32_t anCount[kStateChairs];
};
static_assert(sizeof(StateCardList) == 592, "card list is 576 + 16 bytes");

// The 41 snapshot words of the table (offsets 0-163) and the zero words up to 195.
struct StateSnapshot {
  int32_t anChairWord[8];       // 0
  int32_t nRoundNumber;         // 32
  int32_t nSilverUnit;          // 36
  int32_t nPointUnit;           // 40
  int32_t nBanker;              // 44
  int32_t nBankerRun;           // 48
  int32_t nCurrentChair;        // 52
  int32_t nStatus;              // 56
  int32_t nBankerWinFlag;       // 60
  int32_t nFirstDealer;         // 64
  int32_t nFirstPlayer;         // 68
  int32_t nTurnSeconds;         // 72
  int32_t nLimitWord;           // 76
  int32_t nCountWord;           // 80
  int32_t nSilverGame;          // 84
  int32_t nAllSeatsFlagged;     // 88
  int32_t anDice[4];            // 92
  int32_t nAnySeatFlagged;      // 108
  int32_t nChowAllowed;         // 112
  int32_t anRuleBit[3];         // 116: bits 29, 30, 31 of the rule word
  int32_t nWallStart;           // 128
  int32_t nJokerIndicatorPos;   // 132
  int32_t nJokerId;             // 136
  int32_t nJokerId2;            // 140
  int32_t nJokerIndicatorCard;  // 144
  int32_t nReplacementCount;    // 148
  int32_t nNextDrawPos;         // 152
  int32_t nClaimSeconds;        // 156
  int32_t nExtraSeconds;        // 160: always 2
  int32_t anZero[8];            // 164
};
static_assert(sizeof(StateSnapshot) == 196, "snapshot words and zeros");
static_assert(offsetof(StateSnapshot, nRoundNumber) == 32, "round number");
static_assert(offsetof(StateSnapshot, nStatus) == 56, "status word");
static_assert(offsetof(StateSnapshot, anDice) == 92, "dice");
static_assert(offsetof(StateSnapshot, nChowAllowed) == 112, "chow allowed");
static_assert(offsetof(StateSnapshot, nWallStart) == 128, "wall start");
static_assert(offsetof(StateSnapshot, nJokerIndicatorCard) == 144, "indicator card");
static_assert(offsetof(StateSnapshot, nReplacementCount) == 148, "replacement count");
static_assert(offsetof(StateSnapshot, nExtraSeconds) == 160, "extra seconds");

enum StateMeldKind {
  STATE_PUNGS = 0,
  STATE_CHOWS,
  STATE_EXPOSED_KONGS,
  STATE_CONCEALED_KONGS,
  STATE_ADDED_KONGS,
  kStateMeldKinds
};

// The table state for one chair (reply of the enter and table-state requests).
struct TableState {
  StateSnapshot head;                      // 0
  StateMeldFamily melds[kStateMeldKinds];  // 196
  StateCardList discards;                  // 3636
  StateCardList flowers;                   // 4228
  int32_t anZero1[8];                      // 4820
  int32_t anHandCount[kStateChairs];       // 4852
  int32_t anOwnHand[kHandSlots];           // 4868
  int32_t anLastDelta[kStateChairs];       // 4996
  int32_t anTotal[kStateChairs];           // 5012
  int32_t nVariantWord;                    // 5028: horse count or prevailing wind
  int32_t anZero2[4];                      // 5032
};
static_assert(sizeof(TableState) == 5048, "TableState is 5048 bytes");
static_assert(offsetof(TableState, melds) == 196, "meld rows");
static_assert(offsetof(TableState, melds) + 1 * sizeof(StateMeldFamily) == 884, "chows");
static_assert(offsetof(TableState, melds) + 2 * sizeof(StateMeldFamily) == 1572, "exposed");
static_assert(offsetof(TableState, melds) + 3 * sizeof(StateMeldFamily) == 2260, "concealed");
static_assert(offsetof(TableState, melds) + 4 * sizeof(StateMeldFamily) == 2948, "added");
static_assert(offsetof(StateMeldFamily, anCount) == 672, "counts after the rows");
static_assert(offsetof(TableState, discards) == 3636, "discards");
static_assert(offsetof(TableState, discards) + offsetof(StateCardList, anCount) == 4212, "discard counts");
static_assert(offsetof(TableState, flowers) == 4228, "flowers");
static_assert(offsetof(TableState, flowers) + offsetof(StateCardList, anCount) == 4804, "flower counts");
static_assert(offsetof(TableState, anHandCount) == 4852, "hand counts");
static_assert(offsetof(TableState, anOwnHand) == 4868, "own hand");
static_assert(offsetof(TableState, anLastDelta) == 4996, "last deltas");
static_assert(offsetof(TableState, anTotal) == 5012, "totals");
static_assert(offsetof(TableState, nVariantWord) == 5028, "variant word");

// The state record of the game-start notification; bytes 936-951 are zero.
struct StateRecord {
  StateSnapshot head;                              // 0
  int32_t anHandCount[kStateChairs];               // 196
  int32_t anOwnHand[kHandSlots];                   // 212
  int32_t anFlower[kStateChairs][kStateCardRows];  // 340
  int32_t anFlowerCount[kStateChairs];             // 916
  int32_t nVariantWord;                            // 932
  int32_t anZero[4];                               // 936
};
static_assert(sizeof(StateRecord) == 952, "state record is 952 bytes");
static_assert(offsetof(StateRecord, anHandCount) == 196, "hand counts");
static_assert(offsetof(StateRecord, anOwnHand) == 212, "own hand");
static_assert(offsetof(StateRecord, anFlower) == 340, "flowers");
static_assert(offsetof(StateRecord, anFlowerCount) == 916, "flower counts");
static_assert(offsetof(StateRecord, nVariantWord) == 932, "variant word");

// ---- Hand result records ---------------------------------------------------------------
constexpr int kHandNameCells = 32;
constexpr int kHandNameCellBytes = 16;
constexpr int kHandNamesFieldBytes = 256;

// Offsets 0-2079, common to both variants. The table model's level-3 record holds 0-831;
// its 32 variant words are: 704-719 four per-chair words (0), 720 zero, 724 the chair count.
struct HandResultCommon {
  MahjongResultRecord table;                 // 0
  int32_t anHandCount[kStateChairs];         // 832
  int32_t anHand[kStateChairs][kHandSlots];  // 848
  MeldRecord melds[kStateChairs][4];         // 1360
  int32_t anMeldTiles[kStateChairs];         // 1808
  char szNames[kHandNamesFieldBytes];        // 1824: names joined by "|"
};
static_assert(sizeof(HandResultCommon) == 2080, "common header part");
static_assert(offsetof(HandResultCommon, anHandCount) == 832, "hand counts");
static_assert(offsetof(HandResultCommon, anHand) == 848, "hands");
static_assert(offsetof(HandResultCommon, melds) == 1360, "melds");
static_assert(offsetof(HandResultCommon, anMeldTiles) == 1808, "meld tile counts");
static_assert(offsetof(HandResultCommon, szNames) == 1824, "names field");
constexpr int kResultChairWordsAt = 704;
constexpr int kResultEntryCountAt = 724;
static_assert(offsetof(MahjongResultRecord, anVariant) == kResultChairWordsAt, "variant words");

struct VelkaHandResult {
  HandResultCommon common;  // 0
  int32_t anHorseTile[4];   // 2080: -1 where there is no horse
  int32_t nStakeWord;       // 2096: always 0
  int32_t anZero[8];        // 2100
};
static_assert(sizeof(VelkaHandResult) == 2132, "velka header is 2132 bytes");
static_assert(offsetof(VelkaHandResult, anHorseTile) == 2080, "horse tiles");
static_assert(offsetof(VelkaHandResult, nStakeWord) == 2096, "velka stake word");

struct DornaHandResult {
  HandResultCommon common;  // 0
  int32_t nTwelveTiles;     // 2080: 1 when named through the fourth claimed meld
  int32_t nStakeWord;       // 2084: always 0
  int32_t anZero[8];        // 2088
};
static_assert(sizeof(DornaHandResult) == 2120, "dorna header is 2120 bytes");
static_assert(offsetof(DornaHandResult, nTwelveTiles) == 2080, "twelve tiles flag");
static_assert(offsetof(DornaHandResult, nStakeWord) == 2084, "dorna stake word");

struct VelkaPlayerResult {
  int32_t nChair;        // 0
  int32_t nWinFlags;     // 4: WinResult word 0
  int32_t nWinWait;      // 8: WinResult word 1
  int32_t anValue[32];   // 12: hand-type cells
  int32_t nWinPayment;   // 140
  int32_t nKongPayment;  // 144
  int32_t nKongs;        // 148
  int32_t nWinValue;     // 152
  int32_t nHorseAmount;  // 156
  int32_t nHorseHits;    // 160
  int32_t anZero[4];     // 164
};
static_assert(sizeof(VelkaPlayerResult) == 180, "velka entry is 180 bytes");
static_assert(offsetof(VelkaPlayerResult, anValue) == 12, "cells");
static_assert(offsetof(VelkaPlayerResult, nWinPayment) == 140, "win payment");
static_assert(offsetof(VelkaPlayerResult, nHorseHits) == 160, "horse hits");

struct DornaPlayerResult {
  int32_t nChair;       // 0
  int32_t nWinFlags;    // 4
  int32_t nWinWait;     // 8
  int32_t anValue[32];  // 12
  int32_t nProduct;     // 140: product of the non-zero cells
  int32_t nWinValue;    // 144
  int32_t anZero[4];    // 148
};
static_assert(sizeof(DornaPlayerResult) == 164, "dorna entry is 164 bytes");
static_assert(offsetof(DornaPlayerResult, nProduct) == 140, "product");
static_assert(offsetof(DornaPlayerResult, nWinValue) == 144, "win value");

// A whole result record: header and one entry per chair (four at a mahjong table).
template <class Header, class Entry>
struct HandResultRecord {
  Header header;
  Entry players[kStateChairs];
};
using VelkaResultRecord = HandResultRecord<VelkaHandResult, VelkaPlayerResult>;
using DornaResultRecord = HandResultRecord<DornaHandResult, DornaPlayerResult>;
static_assert(sizeof(VelkaResultRecord) == 2852, "velka record with four chairs");
static_assert(sizeof(DornaResultRecord) == 2776, "dorna record with four chairs");
static_assert(offsetof(VelkaResultRecord, players) == 2132, "velka entries");
static_assert(offsetof(DornaResultRecord, players) == 2120, "dorna entries");
