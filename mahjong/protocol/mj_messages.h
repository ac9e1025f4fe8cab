// The mahjong layer of the game protocol, shared by the clients and the practice server:
// request and notification codes 221050-229505, the request bodies that table_records.h
// does not hold, the notices the server sends, the claim-flag bits and the journal record
// of the client's own requests. Little-endian int32 words; every size and offset is fixed
// below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/result_codes.h"
#include "table/table_records.h"

enum MJGameCode : int32_t {
  GM_ASK_WATCH_CARDS = 221050,  // request, and the notice to the watched player
  GM_ANSWER_WATCH_CARDS = 221052,
  GM_DISCARD = 221080,
  GM_WATCH_PERMISSION = 221160,  // notice: the answer relayed to the watcher
  GM_TILE_DISCARDED = 221170,
  GM_HAND_TILES = 221200,
  GM_DRAW = 229000,
  GM_PASS = 229005,
  GM_CLAIM_PUNG = 229010,
  GM_CLAIM_KONG = 229015,
  GM_CLAIM_CHOW = 229020,
  GM_PUNG = 229025,
  GM_CHOW = 229030,
  GM_EXPOSED_KONG = 229045,
  GM_CONCEALED_KONG = 229047,
  GM_ADDED_KONG = 229049,
  GM_FLOWER = 229060,
  GM_WIN = 229080,
  GM_TILE_DRAWN = 229160,
  GM_CLAIMS_CLEARED = 229165,
  GM_PUNG_CLAIMED = 229170,
  GM_CHOW_CLAIMED = 229175,
  GM_KONG_CLAIMED = 229180,
  GM_PUNG_DONE = 229185,
  GM_CHOW_DONE = 229190,
  GM_EXPOSED_KONG_DONE = 229195,
  GM_CONCEALED_KONG_DONE = 229197,
  GM_ADDED_KONG_DONE = 229199,
  GM_FLOWER_DONE = 229210,
  GM_IDLE_DROP = 229405,
  GM_PLAYER_PRESENCE = 229500,
  GM_CODE_229505 = 229505,
};

// Codes above this one are the mahjong layer's; the rest are the platform's.
constexpr int32_t kFirstMahjongCode = 220000;

// ClaimFlags: what a chair may do with a tile.
constexpr int32_t CLAIM_FLAG_PUNG = 0x1;
constexpr int32_t CLAIM_FLAG_KONG = 0x2;
constexpr int32_t CLAIM_FLAG_CHOW = 0x4;
constexpr int32_t CLAIM_FLAG_WIN = 0x8;
constexpr int32_t CLAIM_FLAG_PASS = 0x20;  // show the pass button

// Win request modes (WinBody::nRequest) and presence kinds.
constexpr int32_t WIN_ON_DISCARD = 1;
constexpr int32_t WIN_SELF_DRAWN = 2;
constexpr int32_t WIN_ROBBING_KONG = 4;
constexpr int32_t PRESENCE_BACK = 1;
constexpr int32_t PRESENCE_LEFT = 2;

// Tile and place ranges a peer may name.
constexpr int32_t kNoTile = -1;
constexpr int32_t kLastTileId = 151;
constexpr int32_t kHiddenTile = 200;  // the back of a tile the receiver may not see
constexpr int32_t kWallPositions = 136;
constexpr int32_t kMaxHandTiles = 32;
constexpr int32_t kMaxDiscardCount = 64;

// ---- Requests, client to server ----------------------------------------------------------
// GM_ASK_WATCH_CARDS, GM_IDLE_DROP, GM_CODE_229505: the sender's block and 16 zero bytes;
// GM_PLAYER_PRESENCE puts its kind into the first of them.
struct IdentityRequestBody {
  IdentityBlock id;   // 0
  int32_t nKind;      // 16: presence kind; 0 in the others
  int32_t anZero[3];  // 20
};
static_assert(sizeof(IdentityRequestBody) == 32, "identity request is 32 bytes");
static_assert(offsetof(IdentityRequestBody, nKind) == 16, "kind at 16");

struct WatchAnswerBody {
  IdentityBlock id;   // 0: the answering player
  int32_t nAsker;     // 16: the asking watcher's user id
  int32_t nAllow;     // 20: 1 allow, 0 refuse
  int32_t anZero[4];  // 24
};
static_assert(sizeof(WatchAnswerBody) == 40, "watch answer is 40 bytes");
static_assert(offsetof(WatchAnswerBody, nAsker) == 16, "asker at 16");
static_assert(offsetof(WatchAnswerBody, nAllow) == 20, "allow at 20");

// Own draw: both identities name the drawer. Time-out draw: the block names the chair one
// above the sender's, the sender words name the sender.
struct DrawBody {
  IdentityBlock id;      // 0: the player who draws
  int32_t nZero;         // 16
  int32_t nSenderTable;  // 20
  int32_t nSenderChair;  // 24
  int32_t nSenderUser;   // 28
  int32_t anZero[16];    // 32-95
};
static_assert(sizeof(DrawBody) == 96, "draw body is 96 bytes");
static_assert(offsetof(DrawBody, nSenderTable) == 20, "sender table at 20");
static_assert(offsetof(DrawBody, nSenderUser) == 28, "sender user at 28");

struct FlowerBody {
  IdentityBlock id;   // 0
  int32_t nFlower;    // 16
  int32_t anZero[6];  // 20-43
};
static_assert(sizeof(FlowerBody) == 44, "flower body is 44 bytes");
static_assert(offsetof(FlowerBody, nFlower) == 16, "flower at 16");

struct PassBody {
  IdentityBlock id;   // 0
  int32_t nSource;    // 16: the chair whose discard was offered
  int32_t nTile;      // 20: the offered tile
  int32_t anZero[4];  // 24-39
};
static_assert(sizeof(PassBody) == 40, "pass body is 40 bytes");
static_assert(offsetof(PassBody, nTile) == 20, "tile at 20");

// Bytes of a discard request with n tiles.
constexpr size_t DiscardBodySize(int32_t count) { return 104 + 4 * static_cast<size_t>(count); }
static_assert(DiscardBodySize(kMaxDiscardCount) == sizeof(DiscardBody), "discard buffer");

// ---- Replies -----------------------------------------------------------------------------
// The first 32 bytes of the reply of GM_DRAW and GM_FLOWER.
struct TileReply {
  int32_t nUnread;      // 0
  int32_t nTile;        // 4: the tile drawn (the replacement for a flower); -1 on RC_NO_TILE
  int32_t nWallPos;     // 8: the wall record that empties
  int32_t nClaimFlags;  // 12: the drawer's ClaimFlags for that tile
  int32_t anUnread[4];  // 16-31
};
static_assert(sizeof(TileReply) == 32, "tile reply is 32 bytes");
static_assert(offsetof(TileReply, nClaimFlags) == 12, "claim flags at 12");
// Reply words a successful draw or flower must carry.
constexpr size_t kTileReplyWordsUsed = 16;
constexpr size_t kKongReplySize = 32;
constexpr size_t kClaimKongReplySize = 48;

// ---- Notices, server to client -----------------------------------------------------------
struct TileDiscardedNotice {
  int32_t nUserId;          // 0: the discarder's user id
  int32_t nChair;           // 4: the chair that discarded
  int32_t anZero1[4];       // 8
  int32_t anClaimFlags[4];  // 24: one ClaimFlags word per chair, chair order
  int32_t anZero2[11];      // 40
  int32_t nTile;            // 84
};
static_assert(sizeof(TileDiscardedNotice) == 88, "discard notice is 88 bytes");
static_assert(offsetof(TileDiscardedNotice, nChair) == 4, "chair at 4");
static_assert(offsetof(TileDiscardedNotice, anClaimFlags) == 24, "claim flags at 24");
static_assert(offsetof(TileDiscardedNotice, nTile) == 84, "tile at 84");

struct HandTilesNotice {
  int32_t nUserId;                // 0
  int32_t nChair;                 // 4
  int32_t nCount;                 // 8: at most 32
  int32_t anTile[kMaxHandTiles];  // 12: only nCount are sent
};
static_assert(offsetof(HandTilesNotice, anTile) == 12, "tiles at 12");
constexpr size_t HandTilesNoticeSize(int32_t count) { return 12 + 4 * static_cast<size_t>(count); }

struct TileDrawnNotice {
  int32_t nChair;    // 0
  int32_t nTile;     // 4: 200 where the receiver may not see it
  int32_t nWallPos;  // 8
};
static_assert(sizeof(TileDrawnNotice) == 12, "drawn notice is 12 bytes");

// GM_PUNG_CLAIMED and GM_CHOW_CLAIMED: the block of the chair that won the claim.
struct ClaimWonNotice {
  IdentityBlock id;  // chair at 12
};
static_assert(sizeof(ClaimWonNotice) == 16, "claim-won notice is 16 bytes");

struct KongClaimedNotice {
  int32_t nChair;           // 0: the chair that declared the kong
  int32_t nSource;          // 4
  int32_t nTile;            // 8
  int32_t nKind;            // 12: 1 a kong on a discard, 2 an added kong
  int32_t anClaimFlags[4];  // 16: bit 8 means that chair may rob the kong
};
static_assert(sizeof(KongClaimedNotice) == 32, "kong claimed notice is 32 bytes");
static_assert(offsetof(KongClaimedNotice, anClaimFlags) == 16, "claim flags at 16");

// GM_PUNG_DONE, GM_CHOW_DONE and the three kong-done codes: the meld's ActionBody; in the
// kong-done notices the word at 44 is the wall position of the melder's replacement tile.
struct MeldDoneNotice {
  ActionBody action;
};
static_assert(sizeof(MeldDoneNotice) == 64, "meld done notice is an ActionBody");
constexpr size_t kReplacementPosAt = 44;
static_assert(kReplacementPosAt == offsetof(ActionBody, anSpare) + 4, "replacement position at 44");
inline int32_t& ReplacementPos(ActionBody& body) { return body.anSpare[1]; }
inline int32_t ReplacementPos(const ActionBody& body) { return body.anSpare[1]; }

struct FlowerDoneNotice {
  IdentityBlock id;      // 0; chair at 12
  int32_t nFlower;       // 16
  int32_t nReplacement;  // 20: -1 none; 200 where the receiver may not see it
  int32_t nWallPos;      // 24
};
static_assert(sizeof(FlowerDoneNotice) == 28, "flower done notice is 28 bytes");

// GM_WATCH_PERMISSION relays the WatchAnswerBody; GM_PLAYER_PRESENCE the presence request
// (chair at 12, kind at 16); GM_START names the ready player's block.

// ---- Journal -------------------------------------------------------------------------------
struct QueuedGameMessage {
  int32_t nTag;       // the body's word at offset 44
  int32_t nSequence;  // from 1 since the last game start
  int32_t nCode;
  uint8_t body[64];  // the first 64 bytes of the body, zero beyond a shorter one
};
static_assert(sizeof(QueuedGameMessage) == 76, "journal record is 76 bytes");
static_assert(offsetof(QueuedGameMessage, body) == 12, "body after three words");
