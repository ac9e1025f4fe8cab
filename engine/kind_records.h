// Records of the entity kinds that the Apply step helpers fill: a particle of a
// particle emitter and a segment of a keyframe track. The kinds themselves keep and
// free them: particles with delete, track keys with FreeTrackKeys.
#pragma once

#include <cstdint>

namespace engine {

struct Particle {
  std::int32_t dx = 0, dy = 0;  // displacement from the base position
  std::int32_t reserved0 = 0;
  std::int32_t baseX = 0, baseY = 0;
  std::int32_t reserved1[2] = {};
  double alpha = 0;
  std::int32_t reserved2[2] = {};
  std::uint32_t life = 0;
  std::int32_t reserved3 = 0;
  std::int32_t motion[2] = {};  // speed and acceleration for bursts; dx, dy steps by default
  std::int32_t extra = 0;
  Particle* next = nullptr;
};

struct TrackKey {
  std::uint32_t imageId = 0;
  std::int32_t x = 0, y = 0;
  std::uint32_t duration = 0;  // ms
};

struct TrackSegment {
  std::int32_t sourceWidth = 0, sourceHeight = 0;
  TrackKey* keys = nullptr;  // new[]
  std::uint32_t keyCount = 0;
  std::uint32_t totalDuration = 0;  // ms, computed when the track restarts
  std::int32_t reserved = 0;
  TrackSegment* next = nullptr;
};

inline void FreeTrackKeys(TrackSegment& segment) {
  delete[] segment.keys;
  segment.keys = nullptr;
  segment.keyCount = 0;
}

}  // namespace engine
