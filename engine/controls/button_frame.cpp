/*
 * Builds and runs the button frame. Create makes a plain entity on layer 4 and binds it.
 * BuildFrame sizes that entity and creates linked pieces in a fixed order: left end, right end,
 * then one middle piece per slot. LayoutFrame walks the pieces left to right, recording each
 * slot's centre offset before LayoutButtons moves the slotted buttons there. Slots hold control
 * ids without owning them: each use looks the record up again and empties a slot whose control is
 * gone. Pointer enter and leave messages drive fades and the enabling of buttons.
 */
#include "engine/controls/button_frame.h"

#include <cstring>

#include "engine/controls/input_state.h"
#include "engine/entity.h"
#include "engine/gfx/surface.h"

namespace engine {

namespace {
constexpr int kFrameLayer = 4;
// The completion code passed with a fade-in. The same number goes to buttons in LayoutButtons,
// where an AdvancedButton treats it as BUTTON_REDRAW.
constexpr std::uint32_t kFadeDone = 14;

bool SameRegions(const std::vector<ImageRegion>& a, const std::vector<ImageRegion>& b) {
  // Lists match only with equal length and, in order, equal image id, x, y, width and height.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].imageId != b[i].imageId || a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
        a[i].height != b[i].height)
      return false;
  }
  return true;
}
}  // namespace

Entity* BUTTONFRAME::Frame() const { return kernel_ ? kernel_->FindEntity(frame_) : nullptr; }

int BUTTONFRAME::Create(std::int32_t count, const std::vector<ImageRegion>* regions, std::uint32_t flags) {
  flags_ = flags;
  alpha_ = 1.0;
  // The regions are copied; a null pointer leaves none, and then no pieces are built.
  regions_ = regions ? *regions : std::vector<ImageRegion>{};
  Entity* frame = kernel_ ? kernel_->CreateEntity(KIND_PLAIN, 0, 0, 0, 0, 0, 1, 0, 1.0) : nullptr;
  if (!frame) return 0;
  frame_ = frame->GetId();
  frame->AddToLayer(kernel_->GetCanvas(), kFrameLayer);
  // The binding result is not checked: Create returns 1 once the entity exists.
  BindEntity(frame_);
  created_ = true;
  // A zero or negative count gives no slots.
  slots_.assign(count > 0 ? static_cast<std::size_t>(count) : 0, ButtonSlot{});
  if (!regions_.empty()) BuildFrame();
  return 1;
}

std::uint32_t BUTTONFRAME::SetEvent(std::uint32_t slot, std::uint32_t code, std::uint32_t target) {
  if (!created_ || !ownControl_) {
    if (kernel_) kernel_->Log().WriteText("按键框控件设定错误，框体尚未初始化");
    return 0;
  }
  // Only the control's event table is written, and the data argument is always null.
  return ownControl_->SetEvent(slot, code, target, nullptr);
}

Entity* BUTTONFRAME::MakePiece(const ImageRegion& region, std::int32_t z) {
  Entity* piece = host_.CreateImageEntity(kFrameLayer, region, 0, 0, kNoColor);
  if (!piece) return nullptr;
  piece->SetSize(region.width, region.height);
  piece->SetZ(z);
  piece->Hide();  // shows with the frame through the link
  // The push order fixes the indices LayoutFrame reads: 0 is the left end, 1 the right end and 2 +
  // i slot i's middle piece.
  kernel_->AttachChildById(frame_, piece->GetId(), kFrameLinkFlags);
  pieces_.push_back(piece->GetId());
  return piece;
}

void BUTTONFRAME::BuildFrame() {
  Entity* frame = Frame();
  // Left end, right end and the middle piece.
  if (!frame || regions_.size() < 3) return;
  // Computed in 64 bits before narrowing. For example, 3 slots with middle width 40 and ends of 10
  // and 12 give 3 × 40 + 10 + 12 = 142. The height comes from the left end.
  const std::int64_t width = std::int64_t{SlotCount()} * regions_[2].width + regions_[1].width + regions_[0].width;
  frame->SetSize(static_cast<std::int32_t>(width), regions_[0].height);
  frame->Commit();
  // Pieces sit one above the frame, and OnButton puts buttons two above, over the pieces.
  const std::int32_t z = frame->GetZ() + 1;
  MakePiece(regions_[0], z);
  MakePiece(regions_[1], z);
  for (std::int32_t i = 0; i < SlotCount(); ++i) MakePiece(regions_[2], z);
  LayoutFrame();
}

int BUTTONFRAME::LayoutFrame() {
  Entity* frame = Frame();
  if (!created_ || !frame) return 0;
  // MoveTo places centres, so each piece goes to its left edge plus half its width, rounded up.
  const std::int32_t cx = frame->GetX(), cy = frame->GetY();
  auto place = [&](std::size_t index, std::int32_t left) -> std::int32_t {
    Entity* piece = index < pieces_.size() ? kernel_->FindEntity(pieces_[index]) : nullptr;
    if (!piece) return 0;
    const std::int32_t w = piece->GetWidth();
    piece->MoveTo(left + (w + 1) / 2, cy);
    piece->Commit();
    return w;
  };
  // Worked example: centre 100 and width 142 give a left edge of 29. A 12-wide left end is then
  // centred at 35 and x becomes 41. A 40-wide middle piece gives slot 0 an xOffset of 41 + 20 −
  // 100 = −39.
  std::int32_t x = cx - (frame->GetWidth() + 1) / 2;
  x += place(0, x);
  for (std::int32_t i = 0; i < SlotCount(); ++i) {
    Entity* piece = static_cast<std::size_t>(i) + 2 < pieces_.size() ? kernel_->FindEntity(pieces_[i + 2]) : nullptr;
    // The offset is taken before placing, from the middle piece's width. A missing piece gives
    // width 0 and does not advance x.
    const std::int32_t w = piece ? piece->GetWidth() : 0;
    slots_[static_cast<std::size_t>(i)].xOffset = x + (w + 1) / 2 - cx;
    slots_[static_cast<std::size_t>(i)].yOffset = 0;
    x += place(static_cast<std::size_t>(i) + 2, x);
  }
  // The right end starts where the last middle piece ended.
  place(1, x);
  return LayoutButtons();
}

int BUTTONFRAME::LayoutButtons() {
  Entity* frame = Frame();
  if (!frame) return 0;
  int count = 0;
  for (std::int32_t i = 0; i < SlotCount(); ++i) {
    ControlRecord* button = GetButton(i);
    Entity* entity = button ? button->BoundEntity() : nullptr;
    // Empty slots and buttons without an entity are skipped and not counted in the result.
    if (!entity) continue;
    const ButtonSlot& slot = slots_[static_cast<std::size_t>(i)];
    entity->MoveTo(frame->GetX() + slot.xOffset, frame->GetY() + slot.yOffset);
    // A zero slot dimension keeps the button's own.
    const std::int32_t w = slot.width ? slot.width : entity->GetWidth();
    const std::int32_t h = slot.height ? slot.height : entity->GetHeight();
    if (w != entity->GetWidth() || h != entity->GetHeight()) entity->SetSize(w, h);
    entity->Commit();
    button->SendToLogic(14, nullptr);
    ++count;
  }
  return count;
}

void BUTTONFRAME::SetSlotSize(std::int32_t index, std::int32_t width, std::int32_t height) {
  if (index < 0 || index >= SlotCount()) return;
  slots_[static_cast<std::size_t>(index)].width = width;
  // The new size takes effect at the next LayoutButtons; an index out of range is ignored without
  // a log entry.
  slots_[static_cast<std::size_t>(index)].height = height;
}

bool BUTTONFRAME::InRange(std::int32_t index, const char* refusal) {
  if (index >= 0 && index < SlotCount()) return true;
  if (kernel_) kernel_->Log().WriteText(refusal);
  return false;
}

ControlRecord* BUTTONFRAME::OnButton(std::int32_t index, ControlRecord* button) {
  if (!InRange(index, "BUTTONFRAME::OnButton()错误,一个越界的请求") || !button) return nullptr;
  ButtonSlot& slot = slots_[static_cast<std::size_t>(index)];
  // Re-slotting the same live control returns the button itself and runs no layout.
  if (slot.controlId == button->controlId && kernel_->FindControl(slot.controlId) == button) return button;
  // A replaced button is unlinked as OffButton would, so that it no longer follows the frame.
  ControlRecord* previous = OffButton(index);
  slot.controlId = button->controlId;
  slot.record = button;
  Entity* frame = Frame();
  // A button without an entity still takes the slot but is not linked.
  if (Entity* entity = button->BoundEntity(); entity && frame) {
    entity->SetZ(frame->GetZ() + 2);
    kernel_->AttachChildById(frame_, entity->GetId(), kFrameLinkFlags);
  }
  // Returns the displaced record, or null when the slot was empty.
  LayoutButtons();
  return previous;
}

ControlRecord* BUTTONFRAME::OffButton(std::int32_t index) {
  if (!InRange(index, "BUTTONFRAME::OffButton()错误,一个越界的请求")) return nullptr;
  ButtonSlot& slot = slots_[static_cast<std::size_t>(index)];
  // The record is not deleted; it is handed back to the caller.
  ControlRecord* held = kernel_->FindControl(slot.controlId);
  if (held) {
    if (Entity* entity = held->BoundEntity()) kernel_->DetachChildEntity(frame_, entity->GetId());
  }
  slot.controlId = 0;  // the slot's place and size stay
  slot.record = nullptr;
  // Layout runs only when a button was actually removed.
  if (held) LayoutButtons();
  return held;
}

ControlRecord* BUTTONFRAME::GetButton(std::int32_t index) {
  if (!InRange(index, "BUTTONFRAME::GetButton错误,一个越界的请求")) return nullptr;
  ButtonSlot& slot = slots_[static_cast<std::size_t>(index)];
  if (!slot.controlId) return nullptr;
  // The pointer is refreshed on every call, so a record stored earlier is never relied on.
  slot.record = kernel_->FindControl(slot.controlId);
  if (!slot.record) slot.controlId = 0;  // deleted elsewhere: the slot is emptied
  return slot.record;
}

void BUTTONFRAME::DeletePieces() {
  for (std::uint32_t id : pieces_) {
    // Each piece is unlinked before it is deleted.
    kernel_->DetachChildEntity(frame_, id);
    kernel_->DeleteEntity(id);
  }
  pieces_.clear();
}

std::int32_t BUTTONFRAME::SetButtonCount(std::int32_t count, const std::vector<ImageRegion>* regions, int mode) {
  if (!created_) return -1;
  if (count < 0) count = SlotCount();
  // A return of -1 means nothing was done: the frame is not created, or the count is the same and
  // the regions are absent or equal.
  if (count == SlotCount() && (!regions || SameRegions(*regions, regions_))) return -1;
  std::vector<ControlRecord*> held;
  // Every button is unlinked and remembered by index. The fresh slots also drop any sizes set with
  // SetSlotSize.
  for (std::int32_t i = 0; i < SlotCount(); ++i) held.push_back(OffButton(i));
  slots_.assign(static_cast<std::size_t>(count), ButtonSlot{});
  DeletePieces();
  if (regions) regions_ = *regions;
  // Without regions BuildFrame does not run, and it also stops with fewer than three. In either
  // case LayoutFrame is not reached and every slot offset stays 0.
  if (!regions_.empty()) BuildFrame();
  std::vector<std::uint32_t> leftOver;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (!held[i]) continue;
    // Buttons keep their index where it still exists. Shrinking 5 full slots to 3 re-slots buttons
    // 0–2 and leaves 2 over, which is the return value.
    if (static_cast<std::int32_t>(i) < count)
      OnButton(static_cast<std::int32_t>(i), held[i]);
    else
      leftOver.push_back(held[i]->controlId);
  }
  LayoutButtons();
  if (mode == 1)
    for (std::uint32_t id : leftOver) kernel_->DeleteControl(id);
  return static_cast<std::int32_t>(leftOver.size());
}

std::int32_t BUTTONFRAME::GetWidth() const {
  Entity* frame = Frame();
  return frame ? frame->GetWidth() : 0;
}

std::int32_t BUTTONFRAME::GetHeight() const {
  Entity* frame = Frame();
  return frame ? frame->GetHeight() : 0;
}

void BUTTONFRAME::EnableButtons(int flag) {
  for (std::int32_t i = 0; i < SlotCount(); ++i) {
    ControlRecord* button = GetButton(i);
    Entity* entity = button ? button->BoundEntity() : nullptr;
    // Only buttons of kind BIT_SINGLE or KIND_PLANE are touched.
    if (!entity || (entity->GetKind() != BIT_SINGLE && entity->GetKind() != KIND_PLANE)) continue;
    // The frame may change state while its buttons answer: the walk stops then.
    if (flag ? !highlighted_ : highlighted_) return;
    // Enable notifies the button's logic, which may delete it, so the record is looked up again by
    // id before the code 14 is sent.
    button->Enable(flag ? 1 : 0);
    if ((button = kernel_->FindControl(slots_[static_cast<std::size_t>(i)].controlId)))
      button->SendToLogic(14, nullptr);
  }
}

void BUTTONFRAME::ResetButtons() {
  for (std::int32_t i = 0; i < SlotCount(); ++i) {
    ControlRecord* button = GetButton(i);
    Entity* entity = button ? button->BoundEntity() : nullptr;
    if (!entity || entity->GetKind() != BIT_SINGLE) continue;
    // Back colour 0 here, where HideButtonImages uses kNoColor.
    if (FramePort* frames = host_.FramesOf(entity->GetId())) frames->SetBackColor(0);
    entity->Commit();
    button->Enable(1);
    if ((button = kernel_->FindControl(slots_[static_cast<std::size_t>(i)].controlId))) {
      // The record was just enabled, so the leave event in slot 3 is found whenever that slot
      // holds a code; it is posted.
      if (const EngineMessage* leave = button->GetEvent(3)) kernel_->PostMessageRecord(*leave, 0);
    }
  }
}

void BUTTONFRAME::HideButtonImages() {
  for (std::int32_t i = 0; i < SlotCount(); ++i) {
    ControlRecord* button = GetButton(i);
    Entity* entity = button ? button->BoundEntity() : nullptr;
    if (!entity) continue;
    if (entity->GetKind() == BIT_SINGLE) {
      if (FramePort* frames = host_.FramesOf(entity->GetId())) frames->SetBackColor(kNoColor);
    } else if (entity->GetKind() == KIND_PLANE) {
      if (PlanePort* plane = host_.PlaneOf(entity->GetId())) plane->SetBlitColorKey(kNoColor);
    } else {
      // Other kinds are neither committed nor disabled.
      continue;
    }
    entity->Commit();
    button->Enable(0);
  }
}

void BUTTONFRAME::Fade(double step, double targetAlpha) {
  if (!ownControl_) return;
  Entity* frame = Frame();
  if (!frame) return;
  // The host is asked to stop the frame's running applies before a new fade starts.
  host_.StopEntityApplies(frame_, 3, 1);
  if (step > 0) {
    // A positive step fades in with a completion block that carries this control's id, together
    // with kFadeDone as the completion code that OnMessage answers.
    auto* done = static_cast<std::uint32_t*>(NewMessageData(sizeof(InputState)));
    done[3] = ownControl_->controlId;
    host_.FadeEntity(frame, step, targetAlpha, 0, kFadeDone, done, false, ownControl_->controlId);
    return;
  }
  // Fading out first hides and disables the button images and asks for no completion message.
  HideButtonImages();
  host_.FadeEntity(frame, step, targetAlpha, 0, 0, nullptr, false, 0);
}

bool BUTTONFRAME::PointerInside(const EngineMessage& message) const {
  const auto* state = static_cast<const InputState*>(message.data);
  Entity* frame = Frame();
  // Returns false without data or frame; otherwise it hit-tests the pointer against the frame's
  // geometry.
  return state && frame && PointInsideEntity(frame->Geometry(), state->x, state->y);
}

void BUTTONFRAME::OnPointerEnter(const EngineMessage& message) {
  // Repeated enters while highlighted are ignored. The fade-in runs toward alpha 1 in steps of
  // 0.1.
  if (!PointerInside(message) || highlighted_) return;
  highlighted_ = true;
  Fade(0.1, 1.0);
}

void BUTTONFRAME::OnPointerLeave(const EngineMessage& message) {
  if (PointerInside(message) || !highlighted_) return;  // left into one of its buttons
  // The flag is cleared first because EnableButtons(0) stops while the frame is highlighted.
  highlighted_ = false;
  EnableButtons(0);
  Fade(-0.1, 0.0);
}

int BUTTONFRAME::OnMessage(EngineMessage* m) {
  // The frame keeps no message data: input-state copies and the fade's completion block
  // are freed after delivery.
  switch (m->code) {
    case 2:
      // Without FRAME_FADE_WITH_POINTER, pointer events are still answered with 1 but change
      // nothing.
      if (flags_ & FRAME_FADE_WITH_POINTER) OnPointerEnter(*m);
      return 1;
    case 3:
      if (flags_ & FRAME_FADE_WITH_POINTER) OnPointerLeave(*m);
      return 1;
    case kFadeDone:
      // If the pointer left before the fade-in finished, highlighted_ is false and
      // EnableButtons(1) stops at its first eligible button.
      if (flags_ & FRAME_ENABLE_ON_REDRAW) EnableButtons(1);
      return 1;
    default:
      // Unhandled codes return 0; handled ones return 1.
      return 0;
  }
}

}  // namespace engine
