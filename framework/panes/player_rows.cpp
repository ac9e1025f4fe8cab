/*
 * Builds the player list's rows and reads its binary records. Row cells are placed by looking up
 * each column's title, so both layouts, whatever their column order, get every text in the right
 * position. Hand result and user-update records are read as int32 words at byte offsets with
 * WordAt. Every read is bounded by the given size.
 */
#include "base/wire_words.h"
#include "framework/panes/player_rows.h"

#include <cstdlib>
#include <cstring>

#include "framework/text_case.h"
#include "net/split_fields.h"

const char kColumnUserName[] = "用户名";
const char kColumnNickname[] = "昵称";
const char kColumnLevel[] = "级别";
const char kColumnScore[] = "积分";
const char kColumnSilver[] = "银子";
const char kColumnWatching[] = "旁观对象";

namespace {

// Size of the field-pointer array handed to SplitFields; it limits how many fields one layout can
// have.
constexpr int kMaxLayoutFields = 1024;
constexpr size_t kResultCountAt = 8;
// Score and silver each come as two arrays of 8 int32, one per chair, and are summed. For chair 2,
// the score is the word at 168 plus the word at 296.
constexpr size_t kResultScoreA = 160, kResultSilverA = 192, kResultScoreB = 288, kResultSilverB = 320;
// Levels are 16-byte slots from byte 416: chair i's slot ends at 416 + 16(i+1), so 8 chairs need
// 544 bytes.
constexpr size_t kResultEnterValue = 384, kResultLevel = 416, kResultLevelSize = 16;
constexpr size_t kUpdateEntryWords = 13;

// Stops at the first NUL or after `size` bytes, so a field that fills its whole width is not read
// past.
std::string Bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

const char* PlayerColumnLayout(bool silverFirst) {
  return silverFirst ? "用户名|100|0|昵称|50|0|银子|80|0|级别|50|0|积分|60|0|旁观对象|100|0|"
                     : "用户名|100|0|昵称|50|0|级别|50|0|积分|80|0|银子|60|0|旁观对象|100|0|";
}

std::vector<ColumnLayout> ParseColumnLayout(const std::string& layout) {
  // SplitFields takes a mutable buffer and returns pointers into it. The copy must outlive those
  // pointers, which is why titles are copied into strings inside the loop.
  std::vector<char> copy(layout.begin(), layout.end());
  copy.push_back('\0');
  std::vector<char*> fields(kMaxLayoutFields);
  char* rest = nullptr;
  int count = SplitFields(copy.data(), fields.data(), kMaxLayoutFields, &rest);
  std::vector<ColumnLayout> columns;
  // A trailing incomplete triple is dropped: 18 fields give 6 columns, 17 give 5. atoi turns a
  // non-numeric width or format into 0.
  for (int i = 0; i + 2 < count; i += 3) {
    ColumnLayout c;
    c.title = fields[i];
    c.width = std::atoi(fields[i + 1]);
    c.format = std::atoi(fields[i + 2]);
    columns.push_back(c);
  }
  return columns;
}

int FindColumn(const std::vector<ColumnLayout>& columns, const std::string& title) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (EqualsNoCase(columns[i].title, title)) return int(i);
  return -1;
}

bool IsListedUser(const UserRecord& record) { return record.userId != 0 && record.name[0] != '\0'; }

std::string LevelText(const UserRecord& record) { return Bounded(record.level, sizeof record.level); }

std::vector<std::string> PlayerRowCells(const std::vector<ColumnLayout>& columns, const UserRecord& record,
                                        const std::string& watchedSeatName) {
  std::vector<std::string> cells(columns.size());
  auto put = [&](const char* title, const std::string& text) {
    // A title missing from the layout is skipped, and its text is dropped.
    int column = FindColumn(columns, title);
    if (column >= 0) cells[column] = text;
  };
  put(kColumnUserName, Bounded(record.name, sizeof record.name));
  put(kColumnNickname, Bounded(record.nickname, sizeof record.nickname));
  put(kColumnLevel, LevelText(record));
  put(kColumnScore, std::to_string(record.score));
  put(kColumnSilver, std::to_string(record.silver));
  if (record.lookOn) put(kColumnWatching, watchedSeatName);
  return cells;
}

std::vector<HandResultEntry> ParseHandResult(const uint8_t* record, size_t size) {
  std::vector<HandResultEntry> entries;
  // 12 bytes are needed to hold the count word at byte 8.
  if (!record || size < kResultCountAt + 4) return entries;
  int32_t count = WordAt(record, kResultCountAt);
  // A negative count yields no entries.
  for (int32_t i = 0; i < count && i < kMaxSeats; ++i) {
    // For example, size 450 holds chairs 0 and 1 (slots end at 432 and 448), but not chair 2 (ends
    // at 464).
    if (kResultLevel + kResultLevelSize * (i + 1) > size) break;
    HandResultEntry e;
    e.enterValue = WordAt(record, kResultEnterValue + 4 * i);
    e.level =
        Bounded(reinterpret_cast<const char*>(record + kResultLevel + kResultLevelSize * i), kResultLevelSize - 1);
    // The sum is taken in uint32, so an overflow wraps instead of being signed overflow.
    e.score =
        int32_t(uint32_t(WordAt(record, kResultScoreA + 4 * i)) + uint32_t(WordAt(record, kResultScoreB + 4 * i)));
    e.silver =
        int32_t(uint32_t(WordAt(record, kResultSilverA + 4 * i)) + uint32_t(WordAt(record, kResultSilverB + 4 * i)));
    entries.push_back(e);
  }
  return entries;
}

void ApplyHandResultEntry(const HandResultEntry& entry, UserRecord* record) {
  record->enterValue = entry.enterValue;
  // The field is zeroed first, so a shorter copy leaves the rest of the field NUL.
  std::memset(record->level, 0, sizeof record->level);
  std::memcpy(record->level, entry.level.data(), entry.level.size() < sizeof record->level ? entry.level.size() : 15);
  record->score = entry.score;
  record->silver = entry.silver;
}

std::vector<int32_t> ParseUserUpdateIds(const uint8_t* record, size_t size) {
  std::vector<int32_t> ids;
  if (!record || size < 4) return ids;
  int32_t count = WordAt(record, 0);
  const size_t entryBytes = kUpdateEntryWords * 4;
  for (int32_t i = 0; i < count; ++i) {
    // Entry i starts at 4 + 52i. For example, entry 1 starts at 56, and its user id is at 72.
    size_t at = 4 + entryBytes * size_t(i);
    if (at + entryBytes > size) break;
    ids.push_back(WordAt(record, at + 16));
  }
  return ids;
}

bool CanCallPlayer(int menuUserId, int ownUserId, bool ownLookOn, bool menuUserIsWatcher) {
  return menuUserId != ownUserId && !ownLookOn && !menuUserIsWatcher;
}
