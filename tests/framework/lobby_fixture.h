// Users and table entries as the lobby sends them, for the framework's tests.
#pragma once
#include <cstring>
#include <vector>

#include "framework/lobby_records.h"

inline UserRecord User(int id, int chair, const char* name, const char* nickname = "", int lookOn = 0) {
  UserRecord r;
  std::memset(&r, 0, sizeof r);
  r.userId = id;
  r.chair = chair;
  r.lookOn = lookOn;
  std::strncpy(r.name, name, sizeof r.name - 1);
  std::strncpy(r.nickname, nickname, sizeof r.nickname - 1);
  return r;
}

// A TableEntryData payload with the given records.
inline std::vector<unsigned char> Entry(const std::vector<UserRecord>& seats, const std::vector<UserRecord>& watchers) {
  std::vector<unsigned char> bytes(kTableEntryHeader, 0);
  auto put = [&bytes](size_t offset, int32_t v) { std::memcpy(&bytes[offset], &v, 4); };
  put(kTableFlags, 0x4000);
  put(kTableNoticeFileNo, 17);
  std::memcpy(&bytes[kTableVenue], "一号厅", sizeof "一号厅");
  std::memset(&bytes[kTableRoom], 'r', kTableTextSize);  // no terminator: cut to the field
  put(kTableBlockSize + kCountsSeats, int32_t(seats.size()));
  put(kTableBlockSize + kCountsWatchers, int32_t(watchers.size()));
  for (const auto* list : {&seats, &watchers})
    for (const UserRecord& r : *list) {
      const auto* p = reinterpret_cast<const unsigned char*>(&r);
      bytes.insert(bytes.end(), p, p + sizeof r);
    }
  return bytes;
}
