/*
 * Shows one frame of a vertical strip: the frame index picks a band of the picture by setting the
 * source offset to frame times frame height, and the picture is looked up by id on every call.
 * SetFrameAt and NextFrame move the frame and return the new frame's duration-table entry.
 * SetFrameByTime maps a clock value to a frame through the cumulative durations. The duration
 * queries treat a picture without a table as 100 ms per frame.
 */
#include "engine/kinds/frame_animation.h"

namespace engine {

FrameAnimation* FrameAnimation::Of(Entity* entity) {
  if (!entity || entity->GetKind() != BIT_SINGLE) return nullptr;
  return dynamic_cast<FrameAnimation*>(KindContent::FromData(entity->GetKindData()));
}

void FrameAnimation::SetImage(std::uint32_t imageId, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, std::uint32_t backColor) {
  state_.imageId = imageId;
  state_.sourceX = x;
  state_.sourceY = y;
  state_.sourceWidth = width;
  state_.sourceHeight = height;
  state_.backColor = backColor;
  // A new picture starts at frame 0 but keeps the source offset given here.
  state_.frame = 0;
}

std::uint32_t FrameAnimation::TableDuration(int i) const {
  const ImageRecord* image = Image();
  return image && (image->flags & IMG_DURATIONS) && image->durations ? image->durations[i] : 0;
}

void FrameAnimation::ShowFrame(int frame) {
  state_.frame = static_cast<std::uint16_t>(frame);
  state_.sourceX = 0;
  const ImageRecord* image = Image();
  state_.sourceY = image ? frame * image->frameHeight : 0;
}

std::uint32_t FrameAnimation::SetFrameAt(int i) {
  const int count = GetFrameCount();
  if (count <= 0) return 0;
  // Negative indices wrap as well: i = -1 with 4 frames gives ((-1 % 4) + 4) % 4 = 3.
  const int frame = ((i % count) + count) % count;
  ShowFrame(frame);
  owner_.Commit();
  // Without a duration table this answers 0, where GetFrameDuration answers 100.
  return TableDuration(frame);
}

std::uint32_t FrameAnimation::NextFrame() {
  const int count = GetFrameCount();
  if (count <= 0) return 0;
  const int frame = (state_.frame + 1) % count;
  ShowFrame(frame);
  // Frames of an entity nobody sees change only its record.
  if (owner_.IsInView() && owner_.IsVisible()) owner_.Commit();
  return TableDuration(frame);
}

std::uint32_t FrameAnimation::GetFrameDuration(int i) const {
  const int count = GetFrameCount();
  if (count <= 0) return 0;
  const ImageRecord* image = Image();
  if (!(image->flags & IMG_DURATIONS) || !image->durations) return 100;
  return image->durations[((i % count) + count) % count];
}

std::uint32_t FrameAnimation::GetTotalDuration() const {
  const int count = GetFrameCount();
  // A single frame has no cycle to time, so it answers 0 like an empty picture.
  if (count < 2) return 0;
  std::uint32_t total = 0;
  for (int i = 0; i < count; ++i) total += GetFrameDuration(i);
  return total;
}

std::uint32_t FrameAnimation::GetDurationBetween(int a, int b) const {
  const int count = GetFrameCount();
  if (count < 2 || b >= count) return 0;
  std::uint32_t total = 0;
  for (int i = a; i < b; ++i) total += GetFrameDuration(i);
  return total;
}

std::uint32_t FrameAnimation::SetFrameByTime(std::uint32_t t) {
  const std::uint32_t total = GetTotalDuration();
  if (t == 0 || total == 0) return 0;
  // Example: durations 100, 200, 100 total 400; t = 950 reduces to 150, the running sum reaches
  // 300 > 150 at frame 1, so frame 1 is shown.
  t %= total;
  int frame = 0;
  std::uint32_t sum = 0;
  for (; frame < GetFrameCount(); ++frame) {
    sum += GetFrameDuration(frame);
    if (sum > t) break;
  }
  // An unchanged frame answers 0 and does not commit the owner.
  if (frame == state_.frame) return 0;
  return SetFrameAt(frame);
}

bool FrameAnimation::Describe(std::uint32_t, ContentView& out) {
  out.kind = BIT_SINGLE;
  out.imageId = state_.imageId;
  out.frame = state_.frame;
  out.sourceX = state_.sourceX;
  out.sourceY = state_.sourceY;
  out.sourceWidth = state_.sourceWidth;
  out.sourceHeight = state_.sourceHeight;
  out.color = state_.backColor;
  return state_.imageId != 0;
}

}  // namespace engine
