// Shared words and records of the mahjong hand library: option bits, claim bits,
// request and wait bits, meld kinds and the 129-word WinResult.
#pragma once

#include <cstddef>
#include <cstdint>

// A CountTable is 64 int32 indexed by face index (suit * 10 + rank); callers pass a
// pointer to its first entry. Face indices 1..63 name faces; 0 stands for no face.
constexpr int kCountTableSize = 64;

// Rule word bits tested by the hand library.
constexpr int RULE_JOKERS = 0x1;
constexpr int RULE_JOKER_SUBSTITUTE = 0x4;
constexpr int RULE_JOKER_AS_ITSELF = 0x8;
constexpr int RULE_HONOUR_CHOW = 0x20;
constexpr int RULE_NO_CHOW = 0x100;
constexpr int RULE_NO_DISCARD_WIN = 0x200;
constexpr int RULE_NO_ROB_KONG = 0x400;
constexpr int RULE_NO_JOKER_PAIR_ROB = 0x4000;
constexpr int RULE_NO_JOKER_HONOUR = 0x400000;
constexpr int RULE_JOKER_PAIR_SELF_ONLY = 0x1000000;
constexpr int RULE_JOKER_PUNG_SELF_ONLY = 0x2000000;
constexpr int RULE_JOKER_CLOSED_SELF_ONLY = 0x4000000;
constexpr int RULE_JOKER_EDGE_SELF_ONLY = 0x8000000;

// Hand-type word: the shape enables.
constexpr int HT_SEVEN_PAIRS = 0x10;
constexpr int HT_THIRTEEN_UNRELATED = 0x20;
constexpr int HT_SEVEN_HONOURS = 0x40;
constexpr int HT_ALL_HONOURS = 0x80;
constexpr int HT_TWO_FIVE_EIGHT = 0x1000000;

// Win-request flags; the shape bits (same values as HT_) restrict the analysis to one shape.
constexpr int REQ_DISCARD = 0x1;
constexpr int REQ_SELF_DRAWN = 0x2;
constexpr int REQ_ROB_KONG = 0x4;
constexpr int REQ_SHAPE_MASK =
    HT_SEVEN_PAIRS | HT_THIRTEEN_UNRELATED | HT_SEVEN_HONOURS | HT_ALL_HONOURS | HT_TWO_FIVE_EIGHT;

// Wait bits in WinResult word 1.
constexpr int WAIT_JOKER_PAIR = 0x1;
constexpr int WAIT_PAIR = 0x10;
constexpr int WAIT_PUNG = 0x20;
constexpr int WAIT_CLOSED = 0x40;
constexpr int WAIT_EDGE = 0x80;
constexpr int WAIT_TWO_SIDED = 0x100;

// Meld kinds; the shape markers carry only their kind.
constexpr int MELD_CHOW = 1;
constexpr int MELD_PUNG = 2;
constexpr int MELD_PAIR = 4;
constexpr int MELD_QUAD = 8;
constexpr int MELD_THIRTEEN_UNRELATED = 32;
constexpr int MELD_SEVEN_HONOURS = 64;
constexpr int MELD_ALL_HONOURS = 128;
constexpr int MELD_TWO_FIVE_EIGHT = 256;

// Claim bits, shared with the table model and the game protocol.
constexpr int CLAIM_PUNG = 1;
constexpr int CLAIM_KONG = 2;
constexpr int CLAIM_CHOW = 4;
constexpr int CLAIM_WIN = 8;
constexpr int CLAIM_FLOWER = 16;

// Answer of every win test that succeeds.
constexpr int WIN_FOUND = 8;

// One meld: kind, four tile slots (face index, or minus a joker's own face where a
// joker stands in, 0 where unused), two words the analysis leaves alone.
struct WinMeld {
  int32_t nKind;
  int32_t anSlot[4];
  int32_t anExtra[2];
};
static_assert(sizeof(WinMeld) == 7 * 4, "a meld is 7 int32");

constexpr int kMaxWinMelds = 8;

struct WinResult {
  int32_t nFlags;               // word 0: request, shape and hand-type bits
  int32_t nWait;                // word 1: wait bits
  int32_t anWord[2];            // words 2-3: never written by the hand library
  int32_t anValue[32];          // words 4-35
  int32_t anCount[32];          // words 36-67
  int32_t nMeldCount;           // word 68
  WinMeld melds[kMaxWinMelds];  // words 69-124
  int32_t anSpare[4];           // words 125-128
};
static_assert(sizeof(WinResult) == 129 * 4, "WinResult is 129 int32");
static_assert(offsetof(WinResult, anValue) == 4 * 4, "value cells at word 4");
static_assert(offsetof(WinResult, anCount) == 36 * 4, "count cells at word 36");
static_assert(offsetof(WinResult, nMeldCount) == 68 * 4, "meld count at word 68");
static_assert(offsetof(WinResult, melds) == 69 * 4, "melds at word 69");
