// Fixed int32 layouts of the table model: the request bodies a peer sends (shared with the
// mahjong client), the card and meld records and the result records of the three table
// levels. All fields are little-endian int32; every size and offset is checked below.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Request bodies of the game protocol --------------------------------------------
// The sender's identity; the acting chair is the last word.
struct IdentityBlock {
  int32_t nUserId;
  int32_t nLobby;
  int32_t nTable;
  int32_t nChair;
};
static_assert(sizeof(IdentityBlock) == 16, "identity block is 4 int32");

// Claim and meld requests (pung, chow, kongs, flower). A flower request names the flower
// card in nSource (offset 16).
struct ActionBody {
  IdentityBlock id;    // 0; chair at 12
  int32_t nSource;     // 16: discarder, or the acting chair for own tiles
  int32_t nTile;       // 20: card id
  int32_t anCard[3];   // 24, 28, 32: the acting chair's cards joining the tile, -1 none
  int32_t nKongKind;   // 36: 1 exposed kong on a discard, 2 added kong
  int32_t anSpare[6];  // 40-63
};
static_assert(sizeof(ActionBody) == 64, "ActionBody is 64 bytes");
static_assert(offsetof(ActionBody, nSource) == 16, "source at 16");
static_assert(offsetof(ActionBody, nTile) == 20, "tile at 20");
static_assert(offsetof(ActionBody, anCard) == 24, "cards at 24");
static_assert(offsetof(ActionBody, nKongKind) == 36, "kong kind at 36");

constexpr int KONG_ON_DISCARD = 1;
constexpr int KONG_OF_OWN_TILES = 2;

// The win request.
struct WinBody {
  IdentityBlock id;    // 0; winning chair at 12
  int32_t nSource;     // 16
  int32_t nTile;       // 20
  int32_t nRequest;    // 24: REQ_DISCARD 1, REQ_SELF_DRAWN 2, REQ_ROB_KONG 4
  int32_t nKongKind;   // 28: robbed kong's kind (1 on a discard, 2 own tiles)
  int32_t anSpare[4];  // 32-47
};
static_assert(sizeof(WinBody) == 48, "win body is 48 bytes");
static_assert(offsetof(WinBody, nRequest) == 24, "request at 24");
static_assert(offsetof(WinBody, nKongKind) == 28, "kong kind at 28");

constexpr int kDiscardSlots = 64;
// The discard request: 104 bytes of header, then 64 card slots.
struct DiscardBody {
  IdentityBlock id;               // 0; chair at 12: the player whose tile is discarded
  int32_t nTimedOut;              // 16: 1 when sent for that player after his time ran out
  int32_t nSenderTable;           // 20
  int32_t nSenderChair;           // 24
  int32_t nSenderUser;            // 28
  char szMachineId[32];           // 32: at most 31 characters and a terminating zero
  int32_t anZero[4];              // 64-79
  int32_t nOne;                   // 80: 1 when the player discards himself, 0 in a time-out discard
  int32_t anHead2[4];             // 84-99
  int32_t nCount;                 // 100: tiles that follow
  int32_t anCard[kDiscardSlots];  // 104: the discarded card first, -1 elsewhere
};
static_assert(offsetof(DiscardBody, nTimedOut) == 16, "time-out flag at 16");
static_assert(offsetof(DiscardBody, nSenderUser) == 28, "sender's user id at 28");
static_assert(offsetof(DiscardBody, szMachineId) == 32, "machine id at 32");
static_assert(offsetof(DiscardBody, nOne) == 80, "word 80");
static_assert(offsetof(DiscardBody, nCount) == 100, "count at 100");
static_assert(offsetof(DiscardBody, anCard) == 104, "cards at 104");
static_assert(sizeof(DiscardBody) == 104 + 4 * kDiscardSlots, "discard body");

// ---- Table state records ---------------------------------------------------------------
// One card of the deck, in wall order.
struct CardRecord {
  int32_t nCard;
  int32_t nSuit;
  int32_t nRank;
  int32_t nState;   // CARD_* below
  int32_t nOwner;   // -1 none
  int32_t nSpare1;  // -1
  int32_t nSpare2;  // 0
};
static_assert(sizeof(CardRecord) == 28, "card record is 7 int32");

constexpr int CARD_IN_WALL = 0;
constexpr int CARD_HELD = 1;
constexpr int CARD_GONE = -1;
constexpr int CARD_PICKED = -2;
constexpr int CARD_PUNG_OWN = 10;
constexpr int CARD_KONG_OWN = 12;
constexpr int CARD_CHOW_OWN = 14;
constexpr int CARD_FLOWER = 16;
constexpr int CARD_PUNG_CLAIMED = 30;
constexpr int CARD_KONG_CLAIMED = 32;
constexpr int CARD_CHOW_CLAIMED = 34;
constexpr int CARD_NOT_IN_DECK = -999999;

// A laid-down meld: card slots (own cards first, then the claimed or added tile).
struct MeldRecord {
  int32_t anCard[4];
  int32_t nSource;
  int32_t anSpare[2];
};
static_assert(sizeof(MeldRecord) == 28, "meld record is 7 int32");

// ---- Result records --------------------------------------------------------------------
constexpr int kMaxChairs = 8;
constexpr int kMahjongChairs = 4;

struct GameResultRecord {
  int32_t nOutcome;                      // 0
  int32_t nFlags;                        // 4
  int32_t nChairs, nHandCount, nBanker;  // 8, 12, 16
  int32_t anTeam[kMaxChairs];            // 20
  int32_t nBankerKept;                   // 52
  int32_t anUnitSettled[kMaxChairs];     // 56: written by the settlement
  int32_t anTotal[kMaxChairs];           // 88
  int32_t anUnit[kMaxChairs];            // 120
  int32_t nPointStake, nSilverStake;     // 152, 156
  int32_t anScoreBefore[kMaxChairs];     // 160
  int32_t anSilverBefore[kMaxChairs];    // 192
  int32_t anPointProduct[kMaxChairs];    // 224
  int32_t anSilverProduct[kMaxChairs];   // 256
  int32_t anPointResult[kMaxChairs];     // 288
  int32_t anSilverResult[kMaxChairs];    // 320
  int32_t anFee[kMaxChairs];             // 352
  int32_t anLevel[kMaxChairs];           // 384
  char aszTitle[kMaxChairs][16];         // 416
  int32_t nStoredSilverStake;            // 544
  int32_t anZero[3];                     // 548
};
static_assert(sizeof(GameResultRecord) == 560, "level-1 result record");
static_assert(offsetof(GameResultRecord, nBankerKept) == 52, "banker kept");
static_assert(offsetof(GameResultRecord, anUnitSettled) == 56, "settled units");
static_assert(offsetof(GameResultRecord, nPointStake) == 152, "stakes");
static_assert(offsetof(GameResultRecord, anPointResult) == 288, "point results");
static_assert(offsetof(GameResultRecord, anFee) == 352, "fees");
static_assert(offsetof(GameResultRecord, aszTitle) == 416, "titles");
static_assert(offsetof(GameResultRecord, nStoredSilverStake) == 544, "stored stake");

struct CardResultRecord {
  GameResultRecord game;  // 0
  int32_t nLevelChange;   // 560
  int32_t anZero[4];      // 564
};
static_assert(sizeof(CardResultRecord) == 580, "level-2 result record");

struct MahjongResultRecord {
  CardResultRecord card;                     // 0
  int32_t anExposedKongs[kMahjongChairs];    // 580
  int32_t anConcealedKongs[kMahjongChairs];  // 596
  int32_t anAddedKongs[kMahjongChairs];      // 612
  int32_t anFlowers[kMahjongChairs];         // 628
  int32_t anWinValue[kMahjongChairs];        // 644
  int32_t anWinner[kMahjongChairs];          // 660
  int32_t nLosingChair;                      // 676
  int32_t nFirstWinner;                      // 680
  int32_t nWinningTile;                      // 684
  int32_t nBankerRun;                        // 688
  int32_t nNextBanker;                       // 692
  int32_t nResponsibleUser;                  // 696
  int32_t nWinners;                          // 700
  int32_t anVariant[32];                     // 704-831
};
static_assert(sizeof(MahjongResultRecord) == 832, "level-3 result record");
static_assert(offsetof(MahjongResultRecord, anExposedKongs) == 580, "kong counts");
static_assert(offsetof(MahjongResultRecord, anWinValue) == 644, "win values");
static_assert(offsetof(MahjongResultRecord, nLosingChair) == 676, "losing chair");
static_assert(offsetof(MahjongResultRecord, nNextBanker) == 692, "next banker");
static_assert(offsetof(MahjongResultRecord, nWinners) == 700, "winners");

// Player entry of a settled hand: 29 int32 per chair.
struct PlayerEntry {
  int32_t nUserId, nTableNumber, nStakeFactor, nChair, nNotice;      // 0-4
  int32_t nPointStake, nSilverStake, nScoreBefore, nSilverBefore;    // 5-8
  int32_t nMinutes, nSeconds, nOne, nZero;                           // 9-12
  int32_t nWon, nLost, nDrawn, nPointResult, nSilverResult, nLevel;  // 13-18
  char szTitle[16];                                                  // 19-22
  int32_t nFee;                                                      // 23
  int32_t anUnwritten[5];                                            // 24-28
};
static_assert(sizeof(PlayerEntry) == 116, "player entry is 29 int32");
static_assert(offsetof(PlayerEntry, szTitle) == 19 * 4, "title at word 19");

// Record sizes in bytes.
constexpr int kGameSnapshotSize = 444;
constexpr int kCardSnapshotSize = 5764;
constexpr int kMahjongSnapshotSize = 10716;
constexpr int kMeldSnapshotSize = 4624;
constexpr int kStateSummarySize = 164;
constexpr int kTeamListSize = 20 + kMaxChairs * 13 * 4;
