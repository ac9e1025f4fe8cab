// The frame's queue of network events not yet handled. Events arrive as window messages and
// wait here, in order; the frame handles them in bounded batches, so that paints, timers and
// input (which Windows hands out only when no posted message waits) get their turn between
// batches, and a close is taken after the batch it interrupts, not after the whole backlog.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>

#include "net/krn_record.h"

class CNetEventInbox {
 public:
  using Handler = std::function<void(KrnTransportHeader*, KrnMessage*)>;
  static constexpr size_t kBatchEvents = 400;
  static constexpr std::chrono::milliseconds kBatchTime{25};

  CNetEventInbox() = default;
  CNetEventInbox(const CNetEventInbox&) = delete;
  CNetEventInbox& operator=(const CNetEventInbox&) = delete;
  ~CNetEventInbox() { FreeAll(); }

  // True when the inbox was empty: the caller schedules a batch.
  bool Push(KrnTransportHeader* header, KrnMessage* message);
  // Hands events to `handler` in arrival order, up to kBatchEvents or kBatchTime; the handler
  // owns each event it is given. Returns how many still wait.
  size_t HandleBatch(const Handler& handler);
  size_t Size() const { return events_.size(); }
  // Frees what still waits (the link is gone or the frame closes).
  void FreeAll();

 private:
  struct Event {
    KrnTransportHeader* header;
    KrnMessage* message;
  };
  std::deque<Event> events_;
};
