// BUTTONFRAME: a horizontal strip of N button slots drawn from three image regions (left
// end, right end, one middle piece per slot) that carries other controls' buttons in its
// slots. Pieces and buttons are linked to the frame's entity, so they move, show, turn
// and fade with it. With option flag 1 the frame fades in while the pointer is over it
// and out when it leaves, enabling its buttons only while shown.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/controls/control_base.h"
#include "engine/controls/control_host.h"

namespace engine {

enum ButtonFrameFlag : std::uint32_t {
  FRAME_FADE_WITH_POINTER = 1,
  FRAME_ENABLE_ON_REDRAW = 2,
};

// Link flags of pieces and buttons: owned, rotate, show, alpha, commit, size, z and move.
constexpr std::uint32_t kFrameLinkFlags = 0x1806F;

struct ButtonSlot {
  std::int32_t xOffset = 0, yOffset = 0;  // slot centre from the frame centre
  std::int32_t width = 0, height = 0;     // 0: the button keeps its own size
  std::uint32_t controlId = 0;
  ControlRecord* record = nullptr;  // refreshed from the id at every use
  std::int32_t reserved = 0;
};

class BUTTONFRAME : public ControlBase {
 public:
  explicit BUTTONFRAME(ControlHost& host) : host_(host) {}

  int Create(std::int32_t count, const std::vector<ImageRegion>* regions, std::uint32_t flags);
  void AddFlags(std::uint32_t bits) { flags_ |= bits; }
  std::uint32_t SetEvent(std::uint32_t slot, std::uint32_t code, std::uint32_t target);
  ControlRecord* OnButton(std::int32_t index, ControlRecord* button);
  ControlRecord* OffButton(std::int32_t index);
  ControlRecord* GetButton(std::int32_t index);
  std::int32_t SetButtonCount(std::int32_t count, const std::vector<ImageRegion>* regions, int mode);
  std::int32_t GetWidth() const;
  std::int32_t GetHeight() const;
  void EnableButtons(int flag);
  // The engine's reset of the buttons: frame-animation buttons get back color 0, are
  // enabled and receive their leave event at once.
  void ResetButtons();

  int OnMessage(EngineMessage* message) override;
  virtual void BuildFrame();
  virtual int LayoutFrame();
  virtual int LayoutButtons();

  std::int32_t SlotCount() const { return static_cast<std::int32_t>(slots_.size()); }
  const ButtonSlot& Slot(std::int32_t index) const { return slots_.at(static_cast<std::size_t>(index)); }
  void SetSlotSize(std::int32_t index, std::int32_t width, std::int32_t height);
  std::uint32_t FrameEntityId() const { return frame_; }
  std::uint32_t PieceId(std::size_t index) const { return index < pieces_.size() ? pieces_[index] : 0; }
  bool IsHighlighted() const { return highlighted_; }

 private:
  bool InRange(std::int32_t index, const char* refusal);
  Entity* Frame() const;
  Entity* MakePiece(const ImageRegion& region, std::int32_t z);
  void DeletePieces();
  void Fade(double step, double targetAlpha);
  void OnPointerEnter(const EngineMessage& message);
  void OnPointerLeave(const EngineMessage& message);
  bool PointerInside(const EngineMessage& message) const;
  void HideButtonImages();

  ControlHost& host_;
  std::uint32_t frame_ = 0;
  std::vector<ButtonSlot> slots_;
  std::vector<std::uint32_t> pieces_;
  bool created_ = false;
  std::uint32_t flags_ = 0;
  double alpha_ = 1.0;
  std::vector<ImageRegion> regions_;
  bool highlighted_ = false;
};

}  // namespace engine
