// What the buttons, button frames and popups need of the engine around them: planes to
// draw into, the sound player, images and frame animations (ports, implemented by the
// entity kinds and the sound player), and the facade's animation and show services,
// whose defaults here go straight to the kernel. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/game_kernel.h"
#include "engine/image_region.h"

namespace engine {

class InputControl;

// A label placed by the rich-text renderer: the (possibly shortened) text and its
// position in the plane.
struct LabelFit {
  std::string text;
  std::int32_t x = 0, y = 0;
};

// The drawing operations of a Plane entity's own picture.
class PlanePort {
 public:
  virtual ~PlanePort() = default;
  virtual void SetBlitColorKey(std::uint32_t color) = 0;
  virtual void Clear() = 0;
  virtual void SetBackColor(std::uint32_t color) = 0;
  // Width and height 0 draw the region over the whole plane.
  virtual void DrawImage(const ImageRegion& region, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, double angle, double alpha, std::uint32_t colorKey) = 0;
  virtual void DrawBorder(std::uint32_t color) = 0;
  virtual void SetTextColor(std::uint32_t color) = 0;
  virtual void DrawText(std::int32_t x, std::int32_t y, const char* text) = 0;
  // The shared rich-text renderer, with or without its style.
  virtual void AttachRenderer(bool takeStyle) = 0;
  virtual void FitToText(const char* text) = 0;
  virtual void ResizeBuffer(std::int32_t width, std::int32_t height) = 0;
  virtual std::int32_t BufferWidth() const = 0;
  virtual std::int32_t BufferHeight() const = 0;
  // The label in one or two rows within the margins (fixedSize > 0: at that font size).
  virtual LabelFit FitLabel(const char* text, std::int32_t marginX, std::int32_t marginY, std::int32_t fixedSize) = 0;
};

// The frame and color operations of a frame animation (kind BIT_SINGLE).
class FramePort {
 public:
  virtual ~FramePort() = default;
  virtual void SetFrame(std::int32_t frame) = 0;
  virtual void SetBackColor(std::uint32_t color) = 0;
  virtual void SetImage(const ImageRegion& region, std::uint32_t colorKey) = 0;
};

class ControlHost {
 public:
  virtual ~ControlHost() = default;
  virtual GameKernel& Kernel() = 0;

  // Entity kinds and their ports (null when the entity is not of that kind).
  virtual Entity* CreatePlane(int layer, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                              std::uint32_t backColor, const char* name) = 0;
  virtual PlanePort* PlaneOf(std::uint32_t entityId) = 0;
  virtual FramePort* FramesOf(std::uint32_t entityId) = 0;
  // A frame-animation entity showing the region, placed in the layer.
  virtual Entity* CreateImageEntity(int layer, const ImageRegion& region, std::int32_t x, std::int32_t y,
                                    std::uint32_t colorKey) = 0;
  virtual ImageRegion GetImageFrameByName(const char* name, std::int32_t frame) = 0;
  // The kernel's sound player (buttons play program resources and sound-folder files).
  virtual SoundPort* Sound() = 0;
  virtual std::int32_t FontSize() = 0;
  virtual std::int32_t ViewWidth() = 0;
  virtual std::int32_t ViewHeight() = 0;

  // Animation and show services; the defaults use the kernel.
  // A fade by step toward target (both as hundredths), priority 2; 0 when refused.
  virtual std::uint32_t FadeEntity(Entity* entity, double step, double target, std::uint32_t awaitedEvent,
                                   std::uint32_t code, void* data, bool deleteAfter, std::uint32_t messageTarget);
  virtual std::uint32_t PauseApply(std::uint32_t applyId, std::uint32_t key);
  virtual void StopEntityApplies(std::uint32_t entityId, std::int32_t level, int mode);
  virtual std::uint32_t NewEventId() { return Kernel().NewEventId(); }
  // Shows or hides and commits; re-runs the pointer when that changes what lies under it.
  virtual void ShowEntity(Entity* entity, bool show);
};

// The kernel's root input control, null when there is none.
InputControl* FindInputControl(GameKernel& kernel);

}  // namespace engine
