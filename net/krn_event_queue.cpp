/*
 * Push appends under the lock and reports whether the queue had been empty; TakeAll swaps the
 * whole vector out, so the lock is held only for the swap.
 */
#include "net/krn_event_queue.h"

#include "net/krn_message.h"

bool CKrnEventQueue::Push(KrnTransportHeader* header, KrnMessage* message) {
  std::lock_guard<std::mutex> guard(lock_);
  events_.push_back({header, message});
  return events_.size() == 1;
}

std::vector<CKrnEventQueue::Event> CKrnEventQueue::TakeAll() {
  std::vector<Event> taken;
  std::lock_guard<std::mutex> guard(lock_);
  taken.swap(events_);
  return taken;
}

void CKrnEventQueue::FreeAll() {
  for (const Event& e : TakeAll()) FreeNetEvent(e.header, e.message);
}
