// Kind 1 (BIT_SINGLE): a picture whose frames lie one below the other in a strip; the
// entity shows one frame (or a sub-rectangle of it) and the frame step animates it.
#pragma once

#include <cstdint>

#include "engine/apply_steps.h"
#include "engine/entity.h"
#include "engine/layer_content.h"

namespace engine {

struct FrameAnimationState {
  std::uint32_t imageId = 0;
  std::int32_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  std::uint32_t backColor = kNoColor;  // kNoColor: none
  std::uint16_t frame = 0;
};

class FrameAnimation : public FrameAnimationKind {
 public:
  FrameAnimation(Entity& owner, ImageSource* images) : owner_(owner), images_(images) {}

  // The frame animation of an entity, null when it has none.
  static FrameAnimation* Of(Entity* entity);

  void Setup(std::uint32_t imageId, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
             std::uint32_t backColor) {
    SetImage(imageId, x, y, width, height, backColor);
  }
  void SetImage(std::uint32_t imageId, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::uint32_t backColor);
  void SetBackColor(std::uint32_t color) { state_.backColor = color; }
  std::uint32_t GetBackColor() const { return state_.backColor; }
  int GetFrame() const { return state_.frame; }
  const FrameAnimationState& State() const { return state_; }
  std::int32_t Width() const { return state_.sourceWidth; }
  std::int32_t Height() const { return state_.sourceHeight; }

  std::uint32_t SetFrameAt(int i);
  std::uint32_t GetFrameDuration(int i) const;
  std::uint32_t GetTotalDuration() const;
  std::uint32_t GetDurationBetween(int a, int b) const;

  // What the frame step uses.
  bool HasImage() const override { return Image() != nullptr; }
  int GetFrameCount() const override {
    const ImageRecord* image = Image();
    return image ? image->frameCount : 0;
  }
  int GetCurrentFrame() const override { return state_.frame; }
  std::uint32_t NextFrame() override;
  void SetFrame(int frame) override { SetFrameAt(frame); }
  std::uint32_t SetFrameByTime(std::uint32_t t) override;

  bool Describe(std::uint32_t frameTime, ContentView& out) override;

 private:
  // The picture, looked up by id at every use: a released resource is never read.
  const ImageRecord* Image() const {
    return state_.imageId && images_ ? images_->GetImageById(state_.imageId) : nullptr;
  }
  // The duration table entry of frame i (already reduced), 0 without a table.
  std::uint32_t TableDuration(int i) const;
  void ShowFrame(int frame);

  Entity& owner_;
  ImageSource* images_;
  FrameAnimationState state_;
};

}  // namespace engine
