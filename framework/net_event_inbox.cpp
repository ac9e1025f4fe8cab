#include "framework/net_event_inbox.h"

#include "net/krn_message.h"

bool CNetEventInbox::Push(KrnTransportHeader* header, KrnMessage* message) {
  events_.push_back({header, message});
  return events_.size() == 1;
}

size_t CNetEventInbox::HandleBatch(const Handler& handler) {
  const auto end = std::chrono::steady_clock::now() + kBatchTime;
  for (size_t n = 0; n < kBatchEvents && !events_.empty(); ++n) {
    // Taken off before the handler runs: a handler that pumps messages (a box) may come back
    // here for the next events, and each event is handled once, in order.
    const Event event = events_.front();
    events_.pop_front();
    handler(event.header, event.message);
    if (std::chrono::steady_clock::now() >= end) break;
  }
  return events_.size();
}

void CNetEventInbox::FreeAll() {
  while (!events_.empty()) {
    const Event event = events_.front();
    events_.pop_front();
    FreeNetEvent(event.header, event.message);
  }
}
