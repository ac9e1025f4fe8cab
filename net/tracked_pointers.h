// Pointers that cross threads inside window messages. Any program on the desktop can send
// or post numbers under the same messages, so the sender registers each pointer it hands
// over, and a receiver reads or frees only a registered one. An entry keeps the pointer
// that travels beside it (if any) and, for a send, the sending thread.
#pragma once
#include <cstdint>

struct TrackedPointer {
  const void* pPartner = nullptr;
  unsigned long nSendingThread = 0;  // 0: posted, owned by the receiver once taken
  // For a send: what the sending thread was itself handling when it sent (whether inside
  // another thread's send), so that its own window can tell the send from a message that
  // only repeats the number.
  unsigned long nSenderState = 0;
};

// Registers the pointer; the ticket names this registration for ForgetPointer. A thread
// that sends a pointer it is already sending (a send inside a send) shares the entry.
uint64_t TrackPointer(const void* pPointer, const TrackedPointer& entry);
// False for a pointer that is not registered (null never is).
bool FindTrackedPointer(const void* pPointer, TrackedPointer* pEntry);
// Ends the registration that the ticket names, if the pointer is still registered under
// it: once a receiver took and freed a block, its address may be registered anew by
// someone else, and that registration stays.
void ForgetPointer(const void* pPointer, uint64_t nTicket);
// Forgets the pointer: a receiver that takes over a posted pointer. False when it was not
// registered.
bool TakeTrackedPointer(const void* pPointer);
