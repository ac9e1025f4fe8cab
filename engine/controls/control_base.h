// The base of the engine's controls: a logic object with a ControlRecord in the kernel,
// bound to one entity. Geometry operations act on the bound entity, commit it and re-test
// whether the resting pointer is still over it, so that enter and leave events follow
// entities that move under a still pointer. Every operation does nothing without a
// record or a bound entity. Main thread only.
#pragma once

#include <cstdint>

#include "engine/control_record.h"
#include "engine/engine_object.h"
#include "engine/gfx/geometry.h"

namespace engine {

class Entity;
struct InputState;

// Bind flags of ControlBase::BindEntity: the control deletes its entity and the entity
// deletes its control.
constexpr std::uint32_t kControlBindFlags = 0x90;

// The input state of the kernel's root input control, null when there is none.
const InputState* FindInputState(const EngineObject& object);

// Whether (px, py) lies inside the entity's rectangle, the point mapped into the
// entity's unrotated frame (strict comparisons, integer halves).
bool PointInsideEntity(const EntityGeometry& geometry, int px, int py);

class ControlBase : public CoreObject {
 public:
  virtual int BindEntity(std::uint32_t entityId);
  virtual void MoveBy(std::int32_t dx, std::int32_t dy);
  virtual void MoveTo(std::int32_t x, std::int32_t y);
  virtual void SetZ(std::int32_t z);
  virtual void SetSize(std::int32_t width, std::int32_t height);
  virtual void Scale(double sx, double sy);
  virtual void SetAlpha(double alpha);
  virtual void SetEntityFlags(std::uint32_t flags);
  virtual void SetExtent(const ClipRect& rect);
  virtual void RotateBy(double degrees);
  virtual void RotateTo(double degrees);
  virtual void RotateAround(std::int32_t x, std::int32_t y, double degrees);
  virtual void Show();
  virtual void Hide();
  virtual void Enable(std::uint32_t flag);
  virtual void CaptureOn();
  virtual void CaptureOff();
  virtual std::uint32_t SetFocus();
  virtual void ClearFocus();
  virtual std::uint32_t SetParentById(std::uint32_t parentId);
  virtual std::uint32_t SetParent(ControlRecord* parent);
  virtual void SetOwnEvent(std::uint32_t slot, std::uint32_t code, void* data);
  virtual void RecheckPointer();

  // The bound entity looked up by id; null without a record or entity.
  Entity* BoundEntity() const;

 private:
  // Runs op on the bound entity, commits it and, with recheck, re-tests the pointer.
  template <typename Op>
  void OnEntity(Op op, bool recheck);
};

}  // namespace engine
