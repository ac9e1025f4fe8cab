/*
 * Keeps a process-wide, mutex-guarded map from pointer addresses to tracking entries. TrackPointer
 * issues a ticket per registration, and repeated calls from the same non-zero sending thread share
 * one ticket and count up. ForgetPointer counts down only with the matching ticket and erases at
 * zero, while TakeTrackedPointer erases whatever is there.
 */
#include "net/tracked_pointers.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Entry {
  TrackedPointer pointer;
  uint64_t nTicket = 0;
  int nCount = 0;
};

struct Registry {
  std::mutex lock;
  std::unordered_map<const void*, Entry> entries;
  uint64_t nLastTicket = 0;
};

Registry& Tracked() {
  static Registry* pRegistry = new Registry;  // outlives every thread's last message
  return *pRegistry;
}

}  // namespace

uint64_t TrackPointer(const void* pPointer, const TrackedPointer& entry) {
  if (!pPointer) return 0;
  Registry& r = Tracked();
  std::lock_guard<std::mutex> guard(r.lock);
  Entry& e = r.entries[pPointer];
  // Otherwise the entry is replaced under a new ticket, so the old ticket's later ForgetPointer
  // calls no longer match: thread 7 tracking P twice gets ticket t with count 2, then thread 8
  // tracking P gets t+1 with count 1.
  const bool bSameSend = e.nCount > 0 && entry.nSendingThread != 0 && e.pointer.nSendingThread == entry.nSendingThread;
  if (!bSameSend) {
    e.pointer = entry;
    e.nTicket = ++r.nLastTicket;
    e.nCount = 0;
  }
  ++e.nCount;
  return e.nTicket;
}

bool FindTrackedPointer(const void* pPointer, TrackedPointer* pEntry) {
  if (!pPointer) return false;
  std::lock_guard<std::mutex> guard(Tracked().lock);
  auto it = Tracked().entries.find(pPointer);
  if (it == Tracked().entries.end()) return false;
  if (pEntry) *pEntry = it->second.pointer;
  return true;
}

void ForgetPointer(const void* pPointer, uint64_t nTicket) {
  std::lock_guard<std::mutex> guard(Tracked().lock);
  auto it = Tracked().entries.find(pPointer);
  if (it != Tracked().entries.end() && it->second.nTicket == nTicket && --it->second.nCount <= 0)
    Tracked().entries.erase(it);
}

bool TakeTrackedPointer(const void* pPointer) {
  std::lock_guard<std::mutex> guard(Tracked().lock);
  return pPointer && Tracked().entries.erase(pPointer) > 0;
}
