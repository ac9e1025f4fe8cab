/*
 * Feeds a window's network events to the inbox and asks for one batch at a time; OnBatch runs that
 * batch and asks again while events remain, and Stop ends the asking.
 */
#include "framework/net_event_pump.h"

#include "net/krn_message.h"

void CNetEventPump::Queue(KrnTransportHeader* header, KrnMessage* message) {
  if (!IsTrackedNetEvent(header, message)) return;  // not posted by our socket: not ours to read or free
  if (inbox_.Push(header, message)) Schedule();
}

void CNetEventPump::TakeFrom(CKrnEventQueue& queue) {
  for (const CKrnEventQueue::Event& e : queue.TakeAll()) Queue(e.header, e.message);
}

void CNetEventPump::Schedule() {
  if (due_ || !window_) return;
  due_ = true;
  // The high word of GetQueueStatus names what waits right now; when input, paint or timer
  // messages wait, or posting fails, the timer is used instead.
  if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_TIMER)) == 0 && PostMessageA(window_, batchMessage_, 0, 0)) return;
  timer_ = SetTimer(window_, timerId_, USER_TIMER_MINIMUM, nullptr) != 0;
}

void CNetEventPump::OnBatch() {
  if (timer_) KillTimer(window_, timerId_), timer_ = false;
  due_ = false;
  if (inbox_.HandleBatch(handler_) > 0) Schedule();
}

void CNetEventPump::Stop() {
  if (timer_ && window_) KillTimer(window_, timerId_);
  timer_ = false;
  window_ = nullptr;
  inbox_.FreeAll();
}
