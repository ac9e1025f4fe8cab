/*
 * Keeps a numbered copy of each outgoing discard, win and meld request, with at most as many body
 * bytes as the record holds, and counts the records whose tag word names the caller's own chair;
 * Reset empties both for a new game.
 */
#include "mahjong/protocol/game_journal.h"

#include <algorithm>
#include <cstring>

bool CMJGameJournal::IsJournalled(int code) {
  switch (code) {
    case GM_TILE_DISCARDED:
    case GM_WIN:
    case GM_PUNG_DONE:
    case GM_CHOW_DONE:
    case GM_EXPOSED_KONG_DONE:
    case GM_CONCEALED_KONG_DONE:
    case GM_ADDED_KONG_DONE:
      return true;
    default:
      return false;
  }
}

void CMJGameJournal::Append(int code, const void* body, size_t size, int ownChair) {
  if (!IsJournalled(code) || !body) return;
  QueuedGameMessage record{};
  std::memcpy(record.body, body, std::min(size, sizeof record.body));
  // The tag is the 4-byte word at body offset 44; bytes past a short body stay zero in the
  // value-initialised record.
  std::memcpy(&record.nTag, record.body + 44, 4);
  // Pre-increment numbers the first record 1.
  record.nSequence = ++sequence_;
  record.nCode = code;
  if (record.nTag == ownChair) ++ownCount_;
  records_.push_back(record);
}

void CMJGameJournal::Reset() {
  records_.clear();
  sequence_ = ownCount_ = 0;
}
