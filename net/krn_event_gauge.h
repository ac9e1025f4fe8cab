// How many network events a connection has handed to its owner and the owner has not yet
// freed. The socket stops reading when the owner falls that far behind, so TCP pushes the
// sender back and the owner's queue stays bounded; freeing events down to half the limit
// wakes the reader again.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CKrnEventGauge {
 public:
  // `onRoom` runs on the thread that freed an event (or released the pause), never under a lock
  // the reader takes; it asks the reader to read again.
  CKrnEventGauge(int nLimit, std::function<void()> onRoom);

  void Add() { ++m_nOutstanding; }
  // The owner freed one event.
  void Release();
  int Outstanding() const { return m_nOutstanding.load(); }
  int Limit() const { return m_nLimit; }

  // The reader asks before each read: true when it must stop until `onRoom` runs.
  bool PauseIfFull();
  // Reading must go on whatever the backlog (a reply is awaited): ends a pause now.
  void Resume();
  // After this no `onRoom` runs (the socket is closing).
  void Detach();

 private:
  void WakeReader();

  const int m_nLimit;
  std::atomic<int> m_nOutstanding{0};
  std::atomic<bool> m_bPaused{false};
  std::mutex m_lock;  // guards m_onRoom against Detach
  std::function<void()> m_onRoom;
};

// The gauges of the open connections, by connection id: freeing an event finds its
// connection's gauge through the id in its transport header.
void RegisterEventGauge(int nConnectionId, std::shared_ptr<CKrnEventGauge> gauge);
void UnregisterEventGauge(int nConnectionId);
void ReleaseEventOf(int nConnectionId);
