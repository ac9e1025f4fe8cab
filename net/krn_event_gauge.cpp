#include "net/krn_event_gauge.h"

#include <map>
#include <utility>

CKrnEventGauge::CKrnEventGauge(int nLimit, std::function<void()> onRoom)
    : m_nLimit(nLimit > 1 ? nLimit : 2), m_onRoom(std::move(onRoom)) {}

void CKrnEventGauge::Release() {
  if (--m_nOutstanding <= m_nLimit / 2 && m_bPaused.exchange(false)) WakeReader();
}

bool CKrnEventGauge::PauseIfFull() {
  if (m_nOutstanding.load() < m_nLimit) return false;
  m_bPaused = true;
  // The owner may have freed events between the test and the flag: look again, so that a
  // pause is never left without a release to end it.
  if (m_nOutstanding.load() >= m_nLimit) return true;
  // Not full after all. When a release took the flag first, its wake-up is on its way.
  return !m_bPaused.exchange(false);
}

void CKrnEventGauge::Resume() {
  if (m_bPaused.exchange(false)) WakeReader();
}

void CKrnEventGauge::Detach() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_onRoom = nullptr;
}

void CKrnEventGauge::WakeReader() {
  std::function<void()> onRoom;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    onRoom = m_onRoom;
  }
  if (onRoom) onRoom();
}

namespace {

struct GaugeRegistry {
  std::mutex lock;
  std::map<int, std::shared_ptr<CKrnEventGauge>> gauges;
};

GaugeRegistry& Registry() {
  static GaugeRegistry registry;
  return registry;
}

}  // namespace

void RegisterEventGauge(int nConnectionId, std::shared_ptr<CKrnEventGauge> gauge) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  Registry().gauges[nConnectionId] = std::move(gauge);
}

void UnregisterEventGauge(int nConnectionId) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  Registry().gauges.erase(nConnectionId);
}

void ReleaseEventOf(int nConnectionId) {
  std::shared_ptr<CKrnEventGauge> gauge;
  {
    std::lock_guard<std::mutex> guard(Registry().lock);
    auto it = Registry().gauges.find(nConnectionId);
    if (it == Registry().gauges.end()) return;
    gauge = it->second;
  }
  gauge->Release();
}
