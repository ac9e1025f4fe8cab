/*
 * Implements the control base's entity operations, plus the pointer hit test it shares with the
 * control host. Each geometry operation goes through OnEntity, which applies the change to the
 * bound entity, commits it and, for changes that can move its hit area, calls RecheckPointer.
 * RecheckPointer reads the root input control's state and queues EM_POINTER_RECHECK only when the
 * entity's under-the-pointer status flips. Capture, focus and parent calls forward to the kernel
 * using the own record's control id.
 */
#include "engine/controls/control_base.h"

#include <cmath>

#include "engine/controls/input_control.h"
#include "engine/entity.h"
#include "engine/game_kernel.h"

namespace engine {

// Null when there is no kernel, no root record, or when the root's logic is not an InputControl.
const InputState* FindInputState(const EngineObject& object) {
  GameKernel* kernel = object.Kernel();
  ControlRecord* root = kernel ? kernel->FindControl(kernel->GetRootControl()) : nullptr;
  auto* input = root ? dynamic_cast<InputControl*>(root->logic) : nullptr;
  return input ? &input->State() : nullptr;
}

namespace {
// Adds 0.5 away from zero and truncates.
std::int32_t RoundHalfAway(double v) { return static_cast<std::int32_t>(v > 0 ? v + 0.5 : (v < 0 ? v - 0.5 : 0)); }
}  // namespace

// Rotates the point about the centre by the angle, with y flipped so that up is positive, then
// tests it against half extents rounded up. For example, with width 5 the half width is 3, so for
// cx 100 the test 97 < x < 103 admits x from 98 to 102.
bool PointInsideEntity(const EntityGeometry& g, int px, int py) {
  // Widened to 64 bits so the sums and differences below do not overflow.
  const std::int64_t cx = g.x, cy = g.y;
  std::int64_t x = px, y = py;
  // An angle of 0 skips the trigonometry and tests the point unchanged.
  if (g.angle != 0) {
    const double theta = g.angle * kEnginePi / 180;
    const double dx = static_cast<double>(px - cx), dy = static_cast<double>(cy - py);
    x = cx + RoundHalfAway(dx * std::cos(theta) + dy * std::sin(theta));
    y = cy - RoundHalfAway(dy * std::cos(theta) - dx * std::sin(theta));
  }
  const std::int64_t hw = (std::int64_t{g.width} + 1) / 2, hh = (std::int64_t{g.height} + 1) / 2;
  return cx - hw < x && x < cx + hw && cy - hh < y && y < cy + hh;
}

Entity* ControlBase::BoundEntity() const { return ownControl_ ? ownControl_->BoundEntity() : nullptr; }

template <typename Op>
void ControlBase::OnEntity(Op op, bool recheck) {
  // Without a bound entity, the op, the commit and the recheck are all skipped.
  Entity* entity = BoundEntity();
  if (!entity) return;
  op(*entity);
  // The recheck runs only after both the op and the commit.
  entity->Commit();
  if (recheck) RecheckPointer();
}

int ControlBase::BindEntity(std::uint32_t entityId) {
  if (!ownControl_ || !kernel_) return 0;
  // Binds with kControlBindFlags, so the control and the entity delete each other. Returns the
  // kernel's result, or 0 without a record or kernel.
  return kernel_->BindControl(ownControl_, kernel_->FindEntity(entityId), kControlBindFlags);
}

void ControlBase::MoveBy(std::int32_t dx, std::int32_t dy) {
  OnEntity([&](Entity& e) { e.MoveBy(dx, dy); }, true);
}
void ControlBase::MoveTo(std::int32_t x, std::int32_t y) {
  OnEntity([&](Entity& e) { e.MoveTo(x, y); }, true);
}
void ControlBase::SetZ(std::int32_t z) {
  OnEntity([&](Entity& e) { e.SetZ(z); }, true);
}
void ControlBase::SetSize(std::int32_t width, std::int32_t height) {
  OnEntity([&](Entity& e) { e.SetSize(width, height); }, true);
}
void ControlBase::Scale(double sx, double sy) {
  OnEntity([&](Entity& e) { e.Scale(sx, sy); }, true);
}
void ControlBase::SetAlpha(double alpha) {
  // Alpha skips the recheck, because PointInsideEntity does not read it.
  OnEntity([&](Entity& e) { e.SetAlpha(alpha); }, false);
}
void ControlBase::SetEntityFlags(std::uint32_t flags) {
  OnEntity([&](Entity& e) { e.SetFlags(flags); }, true);
}
void ControlBase::SetExtent(const ClipRect& rect) {
  // The clip rect also skips the recheck, because PointInsideEntity reads only position, size and
  // angle.
  OnEntity([&](Entity& e) { e.SetClipRect(rect); }, false);
}
void ControlBase::RotateBy(double degrees) {
  OnEntity([&](Entity& e) { e.RotateBy(degrees); }, true);
}
void ControlBase::RotateTo(double degrees) {
  OnEntity([&](Entity& e) { e.RotateTo(degrees); }, true);
}
void ControlBase::RotateAround(std::int32_t x, std::int32_t y, double degrees) {
  OnEntity([&](Entity& e) { e.RotateAround(x, y, degrees); }, true);
}
void ControlBase::Show() {
  OnEntity([](Entity& e) { e.Show(); }, true);
}
void ControlBase::Hide() {
  OnEntity([](Entity& e) { e.Hide(); }, true);
}

void ControlBase::Enable(std::uint32_t flag) {
  // Needs both a record and a bound entity. The recheck runs whichever flag is passed.
  if (!ownControl_ || !BoundEntity()) return;
  ownControl_->Enable(flag);
  RecheckPointer();
}

void ControlBase::CaptureOn() {
  // Unlike RecheckPointer, this queues EM_POINTER_RECHECK every time, without testing the pointer.
  if (!BoundEntity()) return;
  kernel_->CaptureOn(ownControl_->controlId);
  kernel_->QueueMessage(EM_POINTER_RECHECK, nullptr);
}

void ControlBase::CaptureOff() {
  if (!BoundEntity()) return;
  kernel_->CaptureOff(ownControl_->controlId);
  kernel_->QueueMessage(EM_POINTER_RECHECK, nullptr);
}

std::uint32_t ControlBase::SetFocus() {
  if (!ownControl_ || !kernel_) return 0;
  return kernel_->SetFocusControl(ownControl_->controlId);
}

void ControlBase::ClearFocus() {
  // Sets the focus to 0 whichever control currently holds it.
  if (kernel_) kernel_->SetFocusControl(0);
}

std::uint32_t ControlBase::SetParentById(std::uint32_t parentId) {
  if (!ownControl_ || !kernel_) return 0;
  return kernel_->SetControlParentById(parentId, ownControl_->controlId);
}

std::uint32_t ControlBase::SetParent(ControlRecord* parent) {
  if (!ownControl_ || !kernel_) return 0;
  return kernel_->SetControlParent(parent, ownControl_);
}

void ControlBase::SetOwnEvent(std::uint32_t slot, std::uint32_t code, void* data) {
  if (!ownControl_ || slot >= kEventSlots) return;
  // A code of 0 falls back to the slot number: slot 8 with code 0 stores code 8. Slots at or above
  // kEventSlots are ignored.
  ownControl_->SetEvent(slot, code ? code : slot, ownControl_->controlId, data);
}

void ControlBase::RecheckPointer() {
  Entity* entity = BoundEntity();
  // Entities that are not hit-testable never change what lies under the pointer.
  if (!entity || !entity->IsHitTestable()) return;
  const InputState* state = FindInputState(*this);
  if (!state) return;
  const bool inside = PointInsideEntity(entity->Geometry(), state->x, state->y);
  const bool wasUnder = entity->GetId() == state->hoveredEntity;
  // A hovered entity leaves when it is hidden or the point falls outside it. An unhovered one
  // enters when it is visible and the point is inside. For example, moving the hovered entity away
  // from a still pointer makes changed true.
  const bool changed = wasUnder ? (!entity->IsVisible() || !inside) : (entity->IsVisible() && inside);
  if (changed) kernel_->QueueMessage(EM_POINTER_RECHECK, nullptr);
}

}  // namespace engine
