/*
 * Plays a chain of track segments against the clock. AdvanceTrack scales the time since startTime
 * by the speed and lets PassSegments consume whole segments by repeating, moving on, looping the
 * last or ending. It then walks the current segment's keys until one covers the remaining time and
 * copies that key's region into the play state. KeyframeTrack sets up, restarts and frees the
 * chain around that state, and its Describe can advance the track when the canvas draws it.
 */
#include "engine/kinds/keyframe_track.h"

namespace engine {

std::uint32_t PrepareTrackSegment(TrackSegment* segment) {
  if (!segment) return 0;
  std::uint32_t total = 0;
  // A null key array or no keys gives total 0, and PassSegments never passes a segment whose total
  // is 0.
  for (std::uint32_t i = 0; i < segment->keyCount && segment->keys; ++i) total += segment->keys[i].duration;
  segment->totalDuration = total;
  return total;
}

namespace {

// The state after the last segment ended.
int EndTrack(TrackPlayState& s) {
  s.currentKey = 0;
  s.flags &= ~TRACK_PLAYING;
  // Without TRACK_REWIND the position stays where it ended and the answer is 0.
  if (!(s.flags & TRACK_REWIND)) return 0;
  s.keyIndex = 0;
  s.elapsed = 0;
  s.startTime = 0;
  return (s.flags & TRACK_REPORT_END) ? 4096 : 1;
}

// Moves past whole segments until t lies inside the current one. 1 when it does, else
// the result the advance ends with (through *result).
bool PassSegments(TrackPlayState& s, std::int64_t& t, int* result) {
  bool first = true;
  // The first check leaves a segment when t reaches its total, later ones only when t exceeds it.
  // Example: two segments of 100 and t = 200: 200 >= 100 moves on with t = 100, then 100 > 100
  // fails, so t stays inside the second segment.
  while (s.segment->totalDuration != 0 && (first ? t >= s.segment->totalDuration : t > s.segment->totalDuration)) {
    first = false;
    TrackSegment* passed = s.segment;
    // startTime moves by the passed duration in clock time, divided by the speed, so later calls
    // measure from the new segment's start.
    s.startTime += static_cast<std::uint32_t>(static_cast<std::int64_t>(passed->totalDuration / s.speed));
    s.keyIndex = 0;
    s.elapsed = 0;
    // Repeats replay the same segment before the chain moves on; with TRACK_LOOP_LAST the last
    // segment replays without end.
    if (s.repeats > 0) {
      --s.repeats;
    } else if (passed->next) {
      s.segment = passed->next;
      PrepareTrackSegment(s.segment);
    } else if (!(s.flags & TRACK_LOOP_LAST)) {
      *result = EndTrack(s);
      return false;
    }
    t -= passed->totalDuration;
  }
  return true;
}

}  // namespace

int AdvanceTrack(TrackPlayState& s, std::uint32_t now) {
  if (s.startTime == 0) s.startTime = now;
  if (!(s.flags & TRACK_PLAYING)) {
    // While paused, startTime follows the clock so that playing again resumes at the elapsed
    // position.
    s.startTime = now - static_cast<std::uint32_t>(s.elapsed);
    return 2;
  }
  if (s.speed == 0 || !s.segment) return 0;
  std::int64_t t = static_cast<std::int64_t>(s.speed * static_cast<double>(now - s.startTime));
  int result = 0;
  if (!PassSegments(s, t, &result)) return result;
  TrackSegment* segment = s.segment;
  for (; segment->keys && s.keyIndex < segment->keyCount; ++s.keyIndex) {
    const TrackKey& key = segment->keys[s.keyIndex];
    // elapsed sums the keys already passed, so a key covers t when t is below elapsed plus its own
    // duration.
    if (t < std::int64_t{s.elapsed} + key.duration) {
      s.imageId = key.imageId;
      s.x = key.x;
      s.y = key.y;
      s.sourceWidth = segment->sourceWidth;
      s.sourceHeight = segment->sourceHeight;
      return 1;
    }
    s.elapsed += static_cast<std::int32_t>(key.duration);
  }
  s.currentKey = 0;
  return 0;
}

KeyframeTrack* KeyframeTrack::Of(Entity* entity) {
  if (!entity || entity->GetKind() != KIND_KEYFRAME_TRACK) return nullptr;
  return dynamic_cast<KeyframeTrack*>(KindContent::FromData(entity->GetKindData()));
}

int KeyframeTrack::Setup(TrackSegment* track, double speed, std::uint32_t flags) {
  Release();
  state_ = TrackPlayState{};
  Restart(track, speed, flags);
  return kDone;
}

int KeyframeTrack::Restart(TrackSegment* track, double speed, std::uint32_t flags) {
  if (!track) return kDone;
  head_ = track;
  PrepareTrackSegment(track);
  state_.segment = track;
  state_.speed = speed;
  state_.startTime = state_.keyIndex = 0;
  state_.elapsed = 0;
  state_.flags = flags;
  // currentKey 1 with imageId 0 keeps Describe false until an advance finds the first key.
  state_.currentKey = 1;
  state_.imageId = 0;
  state_.sourceWidth = track->sourceWidth;
  state_.sourceHeight = track->sourceHeight;
  return kDone;
}

void KeyframeTrack::Release() {
  // The whole chain goes: freeing only the current segment would lose the others.
  if ((state_.flags & TRACK_OWNS_MEMORY) && head_) {
    for (TrackSegment* s = head_; s;) {
      TrackSegment* next = s->next;
      FreeTrackKeys(*s);
      delete s;
      s = next;
    }
  }
  head_ = nullptr;
  state_.segment = nullptr;
}

bool KeyframeTrack::Describe(std::uint32_t frameTime, ContentView& out) {
  if (frameTime && (state_.flags & TRACK_CANVAS_ADVANCES)) Advance(frameTime);
  if (!state_.currentKey || !state_.imageId) return false;
  out.kind = KIND_KEYFRAME_TRACK;
  out.imageId = state_.imageId;
  out.sourceX = state_.x;
  out.sourceY = state_.y;
  out.sourceWidth = state_.sourceWidth;
  out.sourceHeight = state_.sourceHeight;
  return true;
}

}  // namespace engine
