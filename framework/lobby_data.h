// What the application keeps of the lobby's table data, and the look-ups on it.
//
// The table entry is checked where it enters: its size against the counts it announces, at
// most 8 seats and 64 watchers, and every text the game reads is cut to its field.
#pragma once
#include <cstddef>
#include <string>

#include "framework/lobby_records.h"

struct LobbyIdentity {  // from the command line
  int userId = 0;
  int chair = -1;
  int lookOn = 0;
};

class LobbyData {
 public:
  LobbyData();

  // Copies the entry and checks it against the command line; 1 when it matches (seat record
  // i holds chair i; the own record exists with the command line's chair and look-on flag).
  // An entry that does not fit its size or the limits is refused before anything is copied.
  int StoreTableEntry(const void* payload, size_t size, const LobbyIdentity& identity);
  // A watcher joined: the first free watcher record; false when all 64 are taken.
  bool AddWatcher(const UserRecord& record);

  // Look-ups by user id: seats first, then watchers. User id 0 is nobody.
  const UserRecord* FindUserRecord(int userId) const;
  UserRecord* FindUserRecord(int userId) {
    return const_cast<UserRecord*>(static_cast<const LobbyData*>(this)->FindUserRecord(userId));
  }
  int GetUserChair(int userId) const;
  int IsWatcher(int userId) const;
  int IsFriend(int userId) const;
  int IsUnwelcome(int userId) const;
  int IsAcquaintance(int userId) const;
  int IsSpecialUser(int userId) const;
  int GetUserPortrait(int userId) const;
  std::string GetUserName(int userId) const;
  std::string GetUserDisplayName(int userId) const;

  // Look-ups by chair (0-7).
  int GetSeatUserId(int chair) const;
  std::string GetSeatUserName(int chair) const;
  std::string GetSeatDisplayName(int chair) const;

  // The table block.
  int IsLeaveForbidden() const;
  std::string GetVenueName() const;
  std::string GetRoomName() const;
  std::string GetNoticeHost() const;
  std::string GetWebHost() const;
  int GetNoticeFileNo() const;
  int GetNoticeInterval() const;
  int GetSeatCount() const;
  int GetWatcherCount() const;

  const UserRecord& Seat(int chair) const { return seats_[chair]; }
  const UserRecord& Watcher(int index) const { return watchers_[index]; }
  const unsigned char* TableBlock() const { return table_; }
  const unsigned char* CountsBlock() const { return counts_; }

 private:
  int32_t TableWord(size_t offset) const;
  std::string TableText(size_t offset) const;

  unsigned char table_[kTableBlockSize];
  unsigned char counts_[kCountsBlockSize];
  UserRecord seats_[kMaxSeats];
  UserRecord watchers_[kMaxWatchers];
};

// "%s[%s]" with name and nickname, or the name alone when the nickname is empty.
std::string DisplayName(const UserRecord& record);
// Cuts every text of a record to its field (the last byte of each becomes zero).
void TerminateTexts(UserRecord* record);

// The closing notice to the lobby.
struct LeaveNoticeFields {
  int32_t value = 0;  // the main window's handle, 0 when the start failed
  int32_t userId = 0, table = 0, chair = 0;
  int32_t requiredMajor = 0, lookOn = 0, dropped = 0, gameId = 0, requiredMinor = 0;
};
LobbyLeaveNotice BuildLeaveNotice(const LeaveNoticeFields& fields);
