// The player list's data: column layouts ("title|width|format|" triples), the cells of a
// user's row, the hand result and user-update records that change the rows, and the rule
// that greys the call item of the context menu. Portable; the list control is elsewhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/lobby_records.h"

struct ColumnLayout {
  std::string title;
  int width = 0;
  int format = 0;  // an LVCFMT value
};

// Column titles, which also name the columns for every look-up.
extern const char kColumnUserName[];  // "用户名"
extern const char kColumnNickname[];  // "昵称"
extern const char kColumnLevel[];     // "级别"
extern const char kColumnScore[];     // "积分"
extern const char kColumnSilver[];    // "银子"
extern const char kColumnWatching[];  // "旁观对象"

// The two column layouts of the player list.
const char* PlayerColumnLayout(bool silverFirst);

// One column per complete triple, in order; at most 1024 fields are read.
std::vector<ColumnLayout> ParseColumnLayout(const std::string& layout);
// The first column whose title equals the text ignoring ASCII case; -1 when none does.
int FindColumn(const std::vector<ColumnLayout>& columns, const std::string& title);

// A user gets a row when the record has a name and a user id.
bool IsListedUser(const UserRecord& record);
// The texts of a user's row, one per column (empty for columns it does not fill); a
// watcher's "旁观对象" is the name of the chair he watches.
std::vector<std::string> PlayerRowCells(const std::vector<ColumnLayout>& columns, const UserRecord& record,
                                        const std::string& watchedSeatName);

// One player's part of a hand result record.
struct HandResultEntry {
  int32_t enterValue = 0;  // copied to the user record's word at offset 84
  std::string level;       // at most 15 bytes
  int32_t score = 0;       // two summands, wrapping as int32
  int32_t silver = 0;
};
// The entries of a hand result record (player count at byte 8); at most 8 players, and
// only as many as the record's size holds. Empty when the record is too short.
std::vector<HandResultEntry> ParseHandResult(const uint8_t* record, size_t size);
// Writes an entry into a user record (level, score, silver, word 84).
void ApplyHandResultEntry(const HandResultEntry& entry, UserRecord* record);

// The user ids of a user-update record (int32 count, then 13 int32 per entry with the user
// id in word 4), in entry order; only whole entries inside the size are read.
std::vector<int32_t> ParseUserUpdateIds(const uint8_t* record, size_t size);

// "呼叫玩家" is offered only for another seated player, and not while the player watches.
bool CanCallPlayer(int menuUserId, int ownUserId, bool ownLookOn, bool menuUserIsWatcher);

// The level text of a record (bounded by its field).
std::string LevelText(const UserRecord& record);
