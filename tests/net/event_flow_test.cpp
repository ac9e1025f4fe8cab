// The socket's flow control without a socket: the gauge that pauses the reader at its limit
// and wakes it at half, found through the connection id when an event is freed, and the
// queue that wakes its receiver once per burst and keeps the events in order.
#include <gtest/gtest.h>

#include <vector>

#include "net/krn_event_gauge.h"
#include "net/krn_event_queue.h"
#include "net/krn_message.h"

namespace {

// An event as the socket hands it out: tracked, so that freeing it counts.
std::pair<KrnTransportHeader*, KrnMessage*> NewEvent(int connectionId, int number) {
  auto* header = new KrnTransportHeader{0, number, 0, connectionId, 0, 0};
  auto* message = new KrnMessage{};
  TrackNetEvent(header, message);
  return {header, message};
}

TEST(EventGauge, PausesAtTheLimitAndWakesTheReaderOnceAtHalf) {
  int wakes = 0;
  auto gauge = std::make_shared<CKrnEventGauge>(4, [&] { ++wakes; });
  RegisterEventGauge(77, gauge);
  std::vector<std::pair<KrnTransportHeader*, KrnMessage*>> events;
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(gauge->PauseIfFull()) << i;
    gauge->Add();
    events.push_back(NewEvent(77, i));
  }
  EXPECT_TRUE(gauge->PauseIfFull());
  FreeNetEvent(events[0].first, events[0].second);  // 3 left: still above half
  EXPECT_EQ(wakes, 0);
  FreeNetEvent(events[1].first, events[1].second);  // 2: half, the reader is woken
  EXPECT_EQ(wakes, 1);
  FreeNetEvent(events[2].first, events[2].second);  // no pause any more: no second wake
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(gauge->Outstanding(), 1);
  UnregisterEventGauge(77);
  FreeNetEvent(events[3].first, events[3].second);  // after the connection: counts nowhere
  EXPECT_EQ(gauge->Outstanding(), 1);
}

TEST(EventGauge, AResumeWakesOnlyAPausedReaderAndADetachedGaugeNone) {
  int wakes = 0;
  CKrnEventGauge gauge(2, [&] { ++wakes; });
  gauge.Resume();
  EXPECT_EQ(wakes, 0);
  gauge.Add();
  gauge.Add();
  EXPECT_TRUE(gauge.PauseIfFull());
  gauge.Resume();  // a request waits for its reply
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(gauge.PauseIfFull());
  gauge.Detach();
  gauge.Release();
  gauge.Release();
  EXPECT_EQ(wakes, 1);
}

TEST(EventQueue, WakesOncePerBurstAndKeepsTheOrder) {
  CKrnEventQueue queue;
  std::vector<bool> wakeUps;
  for (int i = 1; i <= 3; ++i) {
    auto e = NewEvent(0, i);
    wakeUps.push_back(queue.Push(e.first, e.second));
  }
  EXPECT_EQ(wakeUps, (std::vector<bool>{true, false, false}));
  std::vector<int> numbers;
  for (const auto& e : queue.TakeAll()) {
    numbers.push_back(e.header->nMessageId);
    FreeNetEvent(e.header, e.message);
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  auto e = NewEvent(0, 4);
  EXPECT_TRUE(queue.Push(e.first, e.second));  // taken empty: the next event wakes again
  queue.FreeAll();
  EXPECT_TRUE(queue.TakeAll().empty());
}

}  // namespace
