// Hands a window's network events to their handler in bounded batches. Events wait in an
// inbox in arrival order; the next batch is asked for by a posted message when nothing else
// waits, and by a timer when paints, timers or input wait, since Windows hands those out
// only once no posted message is left. So a burst from the server never starves the
// window's paints, timers and input, and a close is taken after the batch it interrupts.
#pragma once
#include <windows.h>

#include "framework/net_event_inbox.h"
#include "net/krn_event_queue.h"

class CNetEventPump {
 public:
  // `batchMessage` and `timerId` are the owner's to route back to OnBatch.
  CNetEventPump(UINT batchMessage, UINT_PTR timerId, CNetEventInbox::Handler handler)
      : batchMessage_(batchMessage), timerId_(timerId), handler_(std::move(handler)) {}
  void SetWindow(HWND window) { window_ = window; }
  // A WM_NET_EVENT: kept for a batch (one the socket did not post is left alone).
  void Queue(KrnTransportHeader* header, KrnMessage* message);
  // WM_NET_EVENTS_READY: everything in the socket's queue joins the inbox.
  void TakeFrom(CKrnEventQueue& queue);
  // The batch message or the timer came.
  void OnBatch();
  // The window goes: no more batches; what waits is freed.
  void Stop();
  size_t Waiting() const { return inbox_.Size(); }

 private:
  void Schedule();

  const UINT batchMessage_;
  const UINT_PTR timerId_;
  CNetEventInbox::Handler handler_;
  HWND window_ = nullptr;
  CNetEventInbox inbox_;
  bool due_ = false;  // a batch message is posted or the timer runs
  bool timer_ = false;
};
