#include "net/win/message_pointers.h"

#include "net/tracked_pointers.h"

LRESULT SendWithPointer(HWND hWindow, UINT nMsg, const void* pPointer, LPARAM lParam) {
  const uint64_t nTicket =
      TrackPointer(pPointer, TrackedPointer{nullptr, GetCurrentThreadId(), InSendMessageEx(nullptr)});
  const LRESULT result = SendMessageA(hWindow, nMsg, reinterpret_cast<WPARAM>(pPointer), lParam);
  ForgetPointer(pPointer, nTicket);
  return result;
}

bool PostWithPointer(HWND hWindow, UINT nMsg, void* pPointer, LPARAM lParam) {
  const uint64_t nTicket = TrackPointer(pPointer, TrackedPointer{});
  if (PostMessageA(hWindow, nMsg, reinterpret_cast<WPARAM>(pPointer), lParam)) return true;
  ForgetPointer(pPointer, nTicket);
  return false;
}

bool PostThreadWithPointer(DWORD nThread, UINT nMsg, void* pPointer, LPARAM lParam) {
  const uint64_t nTicket = TrackPointer(pPointer, TrackedPointer{});
  if (PostThreadMessageA(nThread, nMsg, reinterpret_cast<WPARAM>(pPointer), lParam)) return true;
  ForgetPointer(pPointer, nTicket);
  return false;
}

bool IsOwnMessagePointer(const void* pPointer) {
  TrackedPointer entry;
  if (!FindTrackedPointer(pPointer, &entry)) return false;
  if (entry.nSendingThread == 0) return true;  // posted by this process
  // A send from the receiving thread itself is a plain call, made while the thread handled
  // what it handles now: inside another program's send (the lobby's data) that send is
  // still the one InSendMessageEx reports. From any other thread it is a send in progress.
  // A post that merely repeats the number is neither.
  const DWORD nHow = InSendMessageEx(nullptr);
  if (entry.nSendingThread == GetCurrentThreadId()) return nHow == entry.nSenderState;
  return (nHow & ISMEX_SEND) != 0;
}

bool TakeOwnMessagePointer(const void* pPointer) {
  return IsOwnMessagePointer(pPointer) && TakeTrackedPointer(pPointer);
}
