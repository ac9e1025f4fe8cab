// Window messages that carry a pointer of this process in wparam. The sender registers the
// pointer while it is in flight (net/tracked_pointers.h); the receiver reads, or takes and
// frees, only a pointer that this process sent or posted to it, so numbers that another
// program sends or posts under the same message are ignored.
#pragma once
#include <windows.h>

// Sends the message with the pointer registered for the time of the call.
LRESULT SendWithPointer(HWND hWindow, UINT nMsg, const void* pPointer, LPARAM lParam = 0);
// Posts the message; the receiver takes the pointer over. False (still the caller's to
// free) when the post fails.
bool PostWithPointer(HWND hWindow, UINT nMsg, void* pPointer, LPARAM lParam = 0);
bool PostThreadWithPointer(DWORD nThread, UINT nMsg, void* pPointer, LPARAM lParam = 0);

// For the receiver: true when the pointer may be read, that is, it was posted by this
// process, or sent by this process and that send is the message being handled now
// (InSendMessageEx tells a send from another thread from a post; a send from the same
// thread finds the thread handling what it handled when it sent).
bool IsOwnMessagePointer(const void* pPointer);
// The same, and the receiver now owns the pointer (frees it): true once per pointer.
bool TakeOwnMessagePointer(const void* pPointer);
