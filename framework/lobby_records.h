// Records the lobby and the game exchange (little-endian, fixed sizes).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The lobby's record of one user (320 bytes); fields not named are carried, not read.
struct UserRecord {
  int32_t userId;   // 0 = empty record
  uint32_t status;  // bit 12: a special user
  uint8_t unknown8[12];
  char name[32];      // zero-terminated
  char nickname[16];  // zero-terminated, may be empty
  int32_t voiceType;  // 0 or 1: the group of voice folders
  int32_t portrait;   // portrait file "%s%d_0.bmp"
  int32_t unknown76;
  int32_t silver;
  int32_t enterValue;  // sent back in the enter record, updated by user updates
  char level[16];      // zero-terminated
  int32_t score;
  int32_t experience;
  int32_t dropped;  // games dropped
  int32_t netSpeed;
  int32_t won, lost, drawn;
  uint8_t unknown132[12];
  int32_t chair;
  int32_t lookOn;
  uint8_t unknown152[8];
  int32_t friendFlag;
  int32_t unwelcome;
  int32_t acquaintance;
  uint8_t unknown172[20];
  char watchedName[128];  // the player being watched, zero-terminated
};
static_assert(sizeof(UserRecord) == 320, "UserRecord is 320 bytes");
static_assert(offsetof(UserRecord, name) == 20 && offsetof(UserRecord, nickname) == 52, "names");
static_assert(offsetof(UserRecord, portrait) == 72 && offsetof(UserRecord, silver) == 80, "portrait, silver");
static_assert(offsetof(UserRecord, level) == 88 && offsetof(UserRecord, score) == 104, "level, score");
static_assert(offsetof(UserRecord, won) == 120 && offsetof(UserRecord, chair) == 144, "results, chair");
static_assert(offsetof(UserRecord, friendFlag) == 160 && offsetof(UserRecord, watchedName) == 192, "flags");

constexpr uint32_t kUserSpecial = 0x1000;

// TableEntryData: table block, counts block, seat records, watcher records.
constexpr size_t kTableBlockSize = 444;
constexpr size_t kCountsBlockSize = 176;
constexpr size_t kTableEntryHeader = kTableBlockSize + kCountsBlockSize;  // 620
constexpr int kMaxSeats = 8;
constexpr int kMaxWatchers = 64;

// Offsets in the table block.
enum TableBlockOffset : size_t {
  kTableNoticeFileNo = 12,
  kTableFlags = 16,  // bit 14: leaving a running game is refused
  kTableVenue = 20,  // 64-byte texts
  kTableWebHost = 84,
  kTableNoticeHost = 148,
  kTableRoom = 212,
  kTableNoticeInterval = 280,
};
constexpr size_t kTableTextSize = 64;
constexpr uint32_t kTableLeaveForbidden = 0x4000;

// Offsets in the counts block.
constexpr size_t kCountsSeats = 8;
constexpr size_t kCountsWatchers = 12;

// CD_USER_LEFT payload (16 bytes).
struct UserLeftNotice {
  uint32_t lobbyWindow;
  int32_t userId;
  int32_t table;
  int32_t chair;
};
static_assert(sizeof(UserLeftNotice) == 16, "UserLeftNotice is 16 bytes");

// CD_GAME_CLOSED / CD_GAME_DROPPED payload: 47 int32, zero where not set.
using LobbyLeaveNotice = std::array<int32_t, 47>;

// Copy-data kinds.
enum LobbyCopyDataKind {
  CD_TABLE_ENTRY = 1,
  CD_GAME_CLOSED = 2,
  CD_WATCHER_JOINED = 4,
  CD_GAME_DROPPED = 5,
  CD_USER_LEFT = 6,
  CD_PLAYER_DETAILS = 7,
};
