// Network events on their way from the socket's worker to the thread that handles them.
// The worker adds each event here and wakes the receiver only when the queue was empty, so a
// burst costs one window message, not one per event; the receiver takes all at once, in order.
#pragma once
#include <mutex>
#include <vector>

#include "net/krn_record.h"

class CKrnEventQueue {
 public:
  struct Event {
    KrnTransportHeader* header;
    KrnMessage* message;
  };

  CKrnEventQueue() = default;
  CKrnEventQueue(const CKrnEventQueue&) = delete;
  CKrnEventQueue& operator=(const CKrnEventQueue&) = delete;
  ~CKrnEventQueue() { FreeAll(); }

  // True when the queue was empty: the receiver needs a wake-up.
  bool Push(KrnTransportHeader* header, KrnMessage* message);
  // Everything waiting, in arrival order; the caller owns the events.
  std::vector<Event> TakeAll();
  // Frees everything waiting (nobody is there to handle it).
  void FreeAll();

 private:
  std::mutex lock_;
  std::vector<Event> events_;
};
