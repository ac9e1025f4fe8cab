// The lobby's table data: storing, checking and looking up.
#include "framework/lobby_data.h"

#include <cstring>

namespace {

// memcpy reads a 32-bit word at any offset without needing it to be aligned.
int32_t WordAt(const unsigned char* block, size_t offset) {
  int32_t value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// Stops at the first zero or at the field's end, so an unterminated field gives at most size
// characters.
std::string TextOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

template <size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = '\0';
}

}  // namespace

// Also applied to records that are empty or not copied; each name field then ends in a zero.
void TerminateTexts(UserRecord* record) {
  Terminate(record->name);
  Terminate(record->nickname);
  Terminate(record->level);
  Terminate(record->watchedName);
}

std::string DisplayName(const UserRecord& record) {
  std::string name = TextOf(record.name, sizeof record.name);
  std::string nickname = TextOf(record.nickname, sizeof record.nickname);
  // For example, name Ann with nickname Bo gives Ann[Bo].
  return nickname.empty() ? name : name + "[" + nickname + "]";
}

// Every record starts zeroed, which means user id 0: an empty slot that look-ups skip and
// AddWatcher fills.
LobbyData::LobbyData() {
  std::memset(table_, 0, sizeof table_);
  std::memset(counts_, 0, sizeof counts_);
  std::memset(seats_, 0, sizeof seats_);
  std::memset(watchers_, 0, sizeof watchers_);
}

int LobbyData::StoreTableEntry(const void* payload, size_t size, const LobbyIdentity& identity) {
  const auto* bytes = static_cast<const unsigned char*>(payload);
  if (!bytes || size < kTableEntryHeader) return 0;
  // The counts are read from the payload before anything is copied, so a refused entry leaves the
  // stored data as it was.
  int32_t seats = WordAt(bytes + kTableBlockSize, kCountsSeats);
  int32_t watchers = WordAt(bytes + kTableBlockSize, kCountsWatchers);
  // Bounding both counts keeps the size product below from overflowing and the copies inside
  // seats_ and watchers_.
  if (seats < 0 || seats > kMaxSeats || watchers < 0 || watchers > kMaxWatchers) return 0;
  // For example, 4 seats and 2 watchers need 620 + 6 * 320 = 2540 bytes.
  if (size < kTableEntryHeader + sizeof(UserRecord) * size_t(seats + watchers)) return 0;
  std::memcpy(table_, bytes, kTableBlockSize);
  std::memcpy(counts_, bytes + kTableBlockSize, kCountsBlockSize);
  const unsigned char* records = bytes + kTableEntryHeader;
  std::memcpy(seats_, records, sizeof(UserRecord) * size_t(seats));
  std::memcpy(watchers_, records + sizeof(UserRecord) * size_t(seats), sizeof(UserRecord) * size_t(watchers));
  for (UserRecord& r : seats_) TerminateTexts(&r);
  for (UserRecord& r : watchers_) TerminateTexts(&r);
  // The chair check comes after copying, so a 0 here still leaves the new entry stored.
  for (int i = 0; i < seats; ++i)
    if (seats_[i].chair != i) return 0;
  // The caller's own record must exist and agree with the command line on both the look-on flag
  // and the chair.
  const UserRecord* own = FindUserRecord(identity.userId);
  return own && own->lookOn == identity.lookOn && own->chair == identity.chair ? 1 : 0;
}

bool LobbyData::AddWatcher(const UserRecord& record) {
  // A slot counts as free when its user id is 0; the incoming texts are cut to their fields after
  // the copy.
  for (UserRecord& slot : watchers_) {
    if (slot.userId != 0) continue;
    slot = record;
    TerminateTexts(&slot);
    return true;
  }
  return false;
}

const UserRecord* LobbyData::FindUserRecord(int userId) const {
  // Id 0 would match every empty slot, so it is refused outright.
  if (userId == 0) return nullptr;
  for (const UserRecord& r : seats_)
    if (r.userId == userId) return &r;
  for (const UserRecord& r : watchers_)
    if (r.userId == userId) return &r;
  return nullptr;
}

int LobbyData::GetUserChair(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  return r ? r->chair : -1;
}

int LobbyData::IsWatcher(int userId) const {
  if (userId == 0) return 0;
  // A user found in a seat is never a watcher, even when a watcher record with the same id exists.
  for (const UserRecord& r : seats_)
    if (r.userId == userId) return 0;
  for (const UserRecord& r : watchers_)
    if (r.userId == userId) return 1;
  return 0;
}

int LobbyData::IsFriend(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  return r ? r->friendFlag : 0;
}

int LobbyData::IsUnwelcome(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  return r ? r->unwelcome : 0;
}

int LobbyData::IsAcquaintance(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  return r ? r->acquaintance : 0;
}

int LobbyData::IsSpecialUser(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  // Only status bit 12 (kUserSpecial) counts.
  return r && (r->status & kUserSpecial) ? 1 : 0;
}

int LobbyData::GetUserPortrait(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  return r ? r->portrait : 0;
}

std::string LobbyData::GetUserName(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  return r ? TextOf(r->name, sizeof r->name) : std::string();
}

std::string LobbyData::GetUserDisplayName(int userId) const {
  const UserRecord* r = FindUserRecord(userId);
  return r ? DisplayName(*r) : std::string();
}

// A chair outside 0-7 gives 0, the same value as an empty seat.
int LobbyData::GetSeatUserId(int chair) const { return chair >= 0 && chair < kMaxSeats ? seats_[chair].userId : 0; }

std::string LobbyData::GetSeatUserName(int chair) const {
  if (chair < 0 || chair >= kMaxSeats) return std::string();
  return TextOf(seats_[chair].name, sizeof seats_[chair].name);
}

std::string LobbyData::GetSeatDisplayName(int chair) const {
  return chair >= 0 && chair < kMaxSeats ? DisplayName(seats_[chair]) : std::string();
}

int32_t LobbyData::TableWord(size_t offset) const { return WordAt(table_, offset); }

// Reads up to 64 bytes from the offset and stops at the first zero.
std::string LobbyData::TableText(size_t offset) const {
  return TextOf(reinterpret_cast<const char*>(table_ + offset), kTableTextSize);
}

// Only bit 14 of the flags word is tested.
int LobbyData::IsLeaveForbidden() const { return uint32_t(TableWord(kTableFlags)) & kTableLeaveForbidden ? 1 : 0; }
std::string LobbyData::GetVenueName() const { return TableText(kTableVenue); }
std::string LobbyData::GetRoomName() const { return TableText(kTableRoom); }
std::string LobbyData::GetNoticeHost() const { return TableText(kTableNoticeHost); }
std::string LobbyData::GetWebHost() const { return TableText(kTableWebHost); }
int LobbyData::GetNoticeFileNo() const { return TableWord(kTableNoticeFileNo); }
int LobbyData::GetNoticeInterval() const { return TableWord(kTableNoticeInterval); }
// Both counts come from the stored counts block, not from counting non-empty records.
int LobbyData::GetSeatCount() const { return WordAt(counts_, kCountsSeats); }
int LobbyData::GetWatcherCount() const { return WordAt(counts_, kCountsWatchers); }

LobbyLeaveNotice BuildLeaveNotice(const LeaveNoticeFields& f) {
  // The value-initialized array leaves entries 9-46 at zero; only the first nine are filled.
  LobbyLeaveNotice notice{};
  notice[0] = f.value;
  notice[1] = f.userId;
  notice[2] = f.table;
  notice[3] = f.chair;
  notice[4] = f.requiredMajor;
  notice[5] = f.lookOn;
  notice[6] = f.dropped;
  notice[7] = f.gameId;
  notice[8] = f.requiredMinor;
  return notice;
}
