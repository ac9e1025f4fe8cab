// Kind 16: a chain of track segments, each a run of keys (a region of a picture shown for
// a duration). The play state follows the clock at a speed factor; the canvas advances
// tracks with flag 2 each time it draws them.
#pragma once

#include <cstdint>

#include "engine/entity.h"
#include "engine/kind_content.h"
#include "engine/kind_records.h"

namespace engine {

enum TrackFlag : std::uint32_t {
  TRACK_PLAYING = 1,
  TRACK_CANVAS_ADVANCES = 2,
  TRACK_LOOP_LAST = 8,
  TRACK_OWNS_MEMORY = 0x10,  // segments from new, keys from new[]: freed with the entity
  TRACK_REPORT_END = 0x20,   // with TRACK_REWIND the end answers 4096
  TRACK_REWIND = 0x40,
};

struct TrackPlayState {
  std::int32_t currentKey = 0;
  TrackSegment* segment = nullptr;
  std::uint32_t startTime = 0;
  std::uint32_t keyIndex = 0;
  std::int32_t elapsed = 0;  // of the passed keys of the segment
  std::int32_t repeats = 0;
  std::uint32_t imageId = 0;
  std::int32_t x = 0, y = 0, sourceWidth = 0, sourceHeight = 0;
  double speed = 1.0;
  std::uint32_t flags = 0;
};

// Sums the key durations into the segment's total; the total.
std::uint32_t PrepareTrackSegment(TrackSegment* segment);
// 1 a key is current, 0 ended or no key, 2 paused, 4096 rewound with TRACK_REPORT_END.
int AdvanceTrack(TrackPlayState& state, std::uint32_t now);

class KeyframeTrack : public KindContent {
 public:
  static constexpr int kDone = 999999;

  KeyframeTrack() : KindContent(KIND_KEYFRAME_TRACK) {}
  ~KeyframeTrack() override { Release(); }

  static KeyframeTrack* Of(Entity* entity);

  int Setup(TrackSegment* track, double speed, std::uint32_t flags);
  int Restart(TrackSegment* track, double speed, std::uint32_t flags);
  void Play() { state_.flags |= TRACK_PLAYING; }
  int IsPlaying() const { return (state_.flags & TRACK_PLAYING) ? 1 : 0; }
  int Advance(std::uint32_t now) { return AdvanceTrack(state_, now); }
  const TrackPlayState& State() const { return state_; }
  TrackPlayState& MutableState() { return state_; }

  bool Describe(std::uint32_t frameTime, ContentView& out) override;

 private:
  void Release();

  TrackSegment* head_ = nullptr;
  TrackPlayState state_;
};

}  // namespace engine
