// The frame's inbox of network events: a batch stops at its size, the events come in order,
// each once, also when a handler comes back for the next ones (a box pumping messages).
#include <gtest/gtest.h>

#include <vector>

#include "framework/net_event_inbox.h"
#include "net/krn_message.h"

namespace {

void Fill(CNetEventInbox& inbox, int count) {
  for (int i = 1; i <= count; ++i) {
    auto* header = new KrnTransportHeader{0, i, 0, 0, 0, 0};
    auto* message = new KrnMessage{};
    TrackNetEvent(header, message);
    EXPECT_EQ(inbox.Push(header, message), i == 1);
  }
}

TEST(NetEventInbox, BatchesAreBoundedAndKeepTheOrder) {
  CNetEventInbox inbox;
  const int count = static_cast<int>(CNetEventInbox::kBatchEvents) + 10;
  Fill(inbox, count);
  std::vector<int> seen;
  auto handler = [&](KrnTransportHeader* h, KrnMessage* m) {
    seen.push_back(h->nMessageId);
    FreeNetEvent(h, m);
  };
  const size_t left = inbox.HandleBatch(handler);
  EXPECT_GE(left, 10u);  // no batch takes more than its size
  EXPECT_EQ(seen.size() + left, size_t(count));
  while (inbox.HandleBatch(handler) > 0) {
  }
  ASSERT_EQ(seen.size(), size_t(count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(seen[size_t(i)], i + 1);
}

TEST(NetEventInbox, AHandlerThatComesBackTakesTheNextEventsOnce) {
  CNetEventInbox inbox;
  Fill(inbox, 5);
  std::vector<int> seen;
  CNetEventInbox::Handler handler = [&](KrnTransportHeader* h, KrnMessage* m) {
    seen.push_back(h->nMessageId);
    FreeNetEvent(h, m);
    if (seen.size() == 2) inbox.HandleBatch(handler);  // the rest, from inside the second
  };
  EXPECT_EQ(inbox.HandleBatch(handler), 0u);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(NetEventInbox, WhatIsLeftIsFreed) {
  CNetEventInbox inbox;
  Fill(inbox, 3);
  inbox.FreeAll();
  EXPECT_EQ(inbox.Size(), 0u);
}

}  // namespace
