// The facade's animation requests: each fills ApplyParams for one step function and
// submits it at priority 2 on its entity (after an awaited Event when one is given).
#include "engine/apply_steps.h"
#include "engine/kinds/frame_animation.h"
#include "engine/kinds/particle_emitter.h"
#include "engine/facade.h"

namespace engine {

namespace {
// Every request in this file is queued at this priority, passed as the last argument of both
// SubmitApply and CreateApply.
constexpr std::int32_t kRequestPriority = 2;

// Turns a fractional parameter into the fixed-point integer stored in an ApplyParams word,
// truncating toward zero: a speed of 2.5 scaled by 100 becomes 250, and a growth of 0.0015 scaled
// by 1000 becomes 1.
std::int32_t Scaled(double value, double factor) { return static_cast<std::int32_t>(value * factor); }
}  // namespace

// With an awaited event the params go to SubmitApply by address together with that event; without
// one they go to CreateApply by reference with 0 in that slot. A null entity gives id 0, which is
// how PostDelayed and PostAfterEvent queue requests tied to no entity. The kernel's returned id is
// passed back unchanged.
std::uint32_t CZovuVozi::SubmitOrCreate(Entity* entity, const ApplyParams& params, StepFn step, std::uint32_t awaited,
                                        std::uint32_t flags) {
  const std::uint32_t id = entity ? entity->GetId() : 0;
  if (awaited) return kernel_.SubmitApply(id, &params, step, awaited, flags, 0, kRequestPriority);
  return kernel_.CreateApply(id, params, step, 0, flags, 0, kRequestPriority);
}

namespace {
// A positive interval is used as the millisecond interval, while zero or a negative value falls
// back to the kernel's frame interval. The kernel clock, code, data and target go to
// InitApplyParams.
ApplyParams Params(GameKernel& kernel, int interval, std::uint32_t code, void* data, std::uint32_t target) {
  const std::uint32_t ms = interval > 0 ? static_cast<std::uint32_t>(interval) : kernel.GetFrameInterval();
  return InitApplyParams(kernel.Clock(), ms, code, data, target);
}
}  // namespace

std::uint32_t CZovuVozi::MoveEntityAnimated(Entity* entity, std::uint32_t awaited, int x, int y, int speed,
                                            int maxSpeed, int acceleration, double growth, int interval,
                                            std::uint32_t code, void* data, std::uint32_t target, int deleteAtEnd) {
  // A null entity returns 0 and queues nothing.
  if (!entity) return 0;
  ApplyParams p = Params(kernel_, interval, code, data, target);
  // Word slots: 4 and 5 hold the destination, 7 the speed times 100, 8 the top speed, 9 the
  // acceleration and 10 the growth times 1000. MoveEntityAtSpeed fills the same slots for the same
  // MoveStep, so they must stay in step.
  p.Word(4) = x;
  p.Word(5) = y;
  p.Word(7) = Scaled(speed, 100);
  p.Word(8) = maxSpeed;
  p.Word(9) = acceleration;
  p.Word(10) = Scaled(growth, 1000);
  // Only an immediate move cancels the entity's running applies, through a cancel command with
  // level 3 and mode 1. A move that waits for an event leaves them queued.
  if (!awaited) StopEntityApplies(entity->GetId(), 3, 1);
  // Any nonzero deleteAtEnd sets APPLY_DELETE_ENTITY as the apply's flags.
  return SubmitOrCreate(entity, p, MoveStep, awaited, deleteAtEnd ? std::uint32_t{APPLY_DELETE_ENTITY} : 0u);
}

std::uint32_t CZovuVozi::MoveEntityAtSpeed(Entity* entity, std::uint32_t awaited, int x, int y, int speed, int interval,
                                           std::uint32_t code, void* data, std::uint32_t target) {
  if (!entity) return 0;
  ApplyParams p = Params(kernel_, interval, code, data, target);
  p.Word(4) = x;
  p.Word(5) = y;
  p.Word(7) = Scaled(speed, 100);
  // Unlike MoveEntityAnimated, it sets only destination and speed and does not cancel the entity's
  // running applies first.
  return SubmitOrCreate(entity, p, MoveStep, awaited, 0);
}

std::uint32_t CZovuVozi::FadeEntity(Entity* entity, double step, double targetAlpha, std::uint32_t awaited,
                                    int interval, std::uint32_t code, void* data, int deleteAtEnd,
                                    std::uint32_t target) {
  if (!entity) return 0;
  ApplyParams p = Params(kernel_, interval, code, data, target);
  // Both values are stored times 100, so a targetAlpha of 0.5 becomes 50, and anything below 0.01
  // truncates to 0.
  p.Word(7) = Scaled(step, 100);
  p.Word(8) = Scaled(targetAlpha, 100);
  return SubmitOrCreate(entity, p, FadeStep, awaited, deleteAtEnd ? std::uint32_t{APPLY_DELETE_ENTITY} : 0u);
}

std::uint32_t CZovuVozi::ResizeEntityAnimated(Entity* entity, int startWidth, int startHeight, int targetWidth,
                                              int targetHeight, int widthStep, int heightStep, std::uint32_t awaited,
                                              int interval, std::uint32_t code, void* data, std::uint32_t target) {
  if (!entity) return 0;
  // The start size is set and committed before the request is queued, so it takes effect at once
  // even when the resize waits for an event.
  entity->SetSize(startWidth, startHeight);
  entity->Commit();
  ApplyParams p = Params(kernel_, interval, code, data, target);
  p.Word(7) = targetWidth;
  p.Word(8) = targetHeight;
  p.Word(9) = widthStep;
  p.Word(10) = heightStep;
  return SubmitOrCreate(entity, p, ResizeStep, awaited, 0);
}

std::uint32_t CZovuVozi::PlayFrameAnimation(Entity* entity, int mode, int countOrTime, int startFrame,
                                            std::uint32_t awaited, std::uint32_t code, void* data,
                                            std::uint32_t target) {
  FrameAnimation* animation = FrameAnimation::Of(entity);
  // A non-frame-animation entity or a mode outside 0 to 3 returns 0 and changes nothing.
  if (!animation || mode < 0 || mode > 3) return 0;
  animation->SetFrameAt(startFrame);
  // The interval is the start frame's duration, so a duration of 0 or less falls back to the
  // kernel frame interval in Params.
  ApplyParams p = Params(kernel_, static_cast<int>(animation->GetFrameDuration(startFrame)), code, data, target);
  p.Word(7) = mode;
  p.Word(8) = countOrTime;
  return SubmitOrCreate(entity, p, FrameAnimationStep, awaited, 0);
}

std::uint32_t CZovuVozi::RunParticleEmitter(Entity* emitter, std::uint32_t awaited, std::uint32_t code, void* data,
                                            std::uint32_t flags) {
  ParticleEmitter* kind = ParticleEmitter::Of(emitter);
  if (!kind) return 0;
  // The emitter is flagged running before its request is queued, even if that request waits on an
  // event. The caller's flags pass through unchanged, and target is 0.
  kind->SetRunning(true);
  ApplyParams p = Params(kernel_, 0, code, data, 0);
  return SubmitOrCreate(emitter, p, ParticleStep, awaited, flags);
}

std::uint32_t CZovuVozi::PostDelayed(std::uint32_t delay, std::uint32_t code, void* data, std::uint32_t target,
                                     std::uint32_t awaited) {
  ApplyParams p = Params(kernel_, 0, code, data, target);
  // The delay goes in value rather than a word slot, cast to signed, and the request belongs to no
  // entity.
  p.value = static_cast<std::int32_t>(delay);
  return SubmitOrCreate(nullptr, p, WaitStep, awaited, 0);
}

std::uint32_t CZovuVozi::PostAfterEvent(int interval, std::uint32_t code, void* data, std::uint32_t target,
                                        std::uint32_t awaited) {
  return SubmitOrCreate(nullptr, Params(kernel_, interval, code, data, target), StepDoneAtOnce, awaited, 0);
}

std::uint32_t CZovuVozi::DeleteEntityLater(Entity* entity, std::uint32_t awaited, std::uint32_t target,
                                           std::uint32_t code, void* data) {
  if (!entity) return 0;
  // Nothing is deleted in this call: the entity is handed to the kernel as a StepDoneAtOnce apply
  // carrying APPLY_DELETE_ENTITY, which can wait behind an awaited event.
  return SubmitOrCreate(entity, Params(kernel_, 0, code, data, target), StepDoneAtOnce, awaited, APPLY_DELETE_ENTITY);
}

void CZovuVozi::StopEntityApplies(std::uint32_t entityId, std::int32_t level, int mode) {
  // The cancel is packed into an ApplyRecord used as a command: nextChained carries the entity id,
  // priority the level and waiting the mode. It is queued rather than run now.
  ApplyRecord command;
  command.flags = CMD_CANCEL_ENTITY;
  command.nextChained = entityId;
  command.priority = level;
  command.waiting = static_cast<std::uint32_t>(mode);
  kernel_.QueueCommand(command);
}

int CZovuVozi::PauseApply(std::uint32_t applyId, std::uint32_t key) {
  ApplyRecord command;
  command.flags = CMD_SUSPEND_APPLY;
  command.nextChained = applyId;
  command.wakeKey = key;
  // kDone is returned as soon as the command is queued, whatever the kernel later does with it.
  kernel_.QueueCommand(command);
  return kDone;
}

}  // namespace engine
