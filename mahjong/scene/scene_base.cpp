#include "mahjong/scene/scene_base.h"

#include <cstring>
#include <vector>

int CompactValues(int32_t* values, int count, int threshold) {
  std::vector<int32_t> kept(static_cast<size_t>(count), threshold);
  int front = 0;
  for (int i = 0; i < count; ++i)
    if (values[i] > threshold) kept[front++] = values[i];
  std::memcpy(values, kept.data(), kept.size() * sizeof(int32_t));
  return front;
}

CMJSceneBase::CMJSceneBase(MJSceneHost& host, std::unique_ptr<engine::Canvas> canvas,
                           std::unique_ptr<engine::FrameBuffers> buffers, engine::EngineClock& clock,
                           engine::GameLog& log)
    : CZovuVozi(std::move(canvas), std::move(buffers), clock, log), host_(host) {
  ClearSceneState();
}

CMJSceneBase::~CMJSceneBase() = default;

void CMJSceneBase::ClearSceneState() {
  m_t.Clear();
  std::memset(&m_drag, 0, sizeof m_drag);
  std::memset(&m_turn, 0, sizeof m_turn);
  std::memset(m_aClaim, 0, sizeof m_aClaim);
}

int CMJSceneBase::HasDrawnTile(int view) {
  const TileRecord* drawn = m_t.GetTileRecord(kKindStanding, view, 0);
  return drawn ? drawn->bPresent : 0;
}
