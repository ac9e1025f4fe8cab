/*
 * Default animation and show services of ControlHost, each going straight to the kernel.
 * FadeEntity fills the apply parameters with step and target in hundredths, then either submits an
 * apply that waits for an event or creates one at once. PauseApply and StopEntityApplies queue
 * command records. ShowEntity changes visibility and refreshes the root input control only when
 * the pointer is affected.
 */
#include "engine/controls/control_host.h"

#include "engine/apply_steps.h"
#include "engine/controls/control_base.h"
#include "engine/controls/input_control.h"

namespace engine {

InputControl* FindInputControl(GameKernel& kernel) {
  ControlRecord* root = kernel.FindControl(kernel.GetRootControl());
  return root ? dynamic_cast<InputControl*>(root->logic) : nullptr;
}

std::uint32_t ControlHost::FadeEntity(Entity* entity, double step, double target, std::uint32_t awaitedEvent,
                                      std::uint32_t code, void* data, bool deleteAfter, std::uint32_t messageTarget) {
  if (!entity) return 0;
  GameKernel& kernel = Kernel();
  ApplyParams params = InitApplyParams(kernel.Clock(), kernel.GetFrameInterval(), code, data, messageTarget);
  // Stored in hundredths and truncated: a step of 0.05 gives 5, and a target of 1.0 gives 100.
  params.Word(7) = static_cast<std::int32_t>(step * 100);
  params.Word(8) = static_cast<std::int32_t>(target * 100);
  const std::uint32_t flags = deleteAfter ? std::uint32_t{APPLY_DELETE_ENTITY} : 0u;
  // A nonzero awaitedEvent makes the apply wait for that event. Otherwise CreateApply makes it at
  // once. Both use priority 2.
  if (awaitedEvent) return kernel.SubmitApply(entity->GetId(), &params, FadeStep, awaitedEvent, flags, 0, 2);
  return kernel.CreateApply(entity->GetId(), params, FadeStep, 0, flags, 0, 2);
}

std::uint32_t ControlHost::PauseApply(std::uint32_t applyId, std::uint32_t key) {
  ApplyRecord command;
  command.flags = CMD_SUSPEND_APPLY;
  // The command reuses ApplyRecord fields: nextChained carries the apply id and wakeKey carries
  // the key.
  command.nextChained = applyId;
  command.wakeKey = key;
  Kernel().QueueCommand(command);
  // Returns the constant 999999, not a value from the kernel.
  return 999999;
}

void ControlHost::StopEntityApplies(std::uint32_t entityId, std::int32_t level, int mode) {
  ApplyRecord command;
  command.flags = CMD_CANCEL_ENTITY;
  command.nextChained = entityId;
  command.priority = level;
  // Only the low byte of mode is kept.
  command.waiting = static_cast<std::uint32_t>(mode) & 0xFF;
  Kernel().QueueCommand(command);
}

void ControlHost::ShowEntity(Entity* entity, bool show) {
  if (!entity) return;
  if (show)
    entity->Show();
  else
    entity->Hide();
  entity->Commit();
  InputControl* input = FindInputControl(Kernel());
  if (!input || !entity->IsHitTestable()) return;
  const InputState& s = input->State();
  // Showing matters only if the pointer is inside the entity. Hiding matters only if the entity
  // was the hovered one.
  const bool affected = show ? PointInsideEntity(entity->Geometry(), s.x, s.y) : s.hoveredEntity == entity->GetId();
  if (affected) input->Refresh();
}

}  // namespace engine
