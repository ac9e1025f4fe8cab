// The scene's journal of its own requests: every meld, discard and win request that went
// out, numbered from 1 since the last game start. Nothing reads it back during play.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mahjong/protocol/mj_messages.h"

// The entry point the connection calls after a request went out (the scene implements it).
class IGameJournal {
 public:
  virtual ~IGameJournal() = default;
  // `size` is the body's length; at most 64 bytes of it are kept.
  virtual void QueueGameMessage(int code, const void* body, size_t size) = 0;
};

class CMJGameJournal {
 public:
  // Keeps the record when the code is journalled; `ownChair` raises the own counter when
  // the body's tag names it.
  void Append(int code, const void* body, size_t size, int ownChair);
  // Game start: both counters 0, no records.
  void Reset();

  static bool IsJournalled(int code);
  const std::vector<QueuedGameMessage>& Records() const { return records_; }
  int Sequence() const { return sequence_; }
  int OwnCount() const { return ownCount_; }

 private:
  std::vector<QueuedGameMessage> records_;
  int sequence_ = 0;
  int ownCount_ = 0;
};
