/*
 * Built-in Apply step functions that the kernel calls for each due request, each reading its fixed
 * words of ApplyParams by position. A step moves, fades, resizes or animates its entity, commits
 * the change, and returns nonzero once the request is done. A missing entity or missing kind data
 * ends the request at once. Some steps keep their own progress in the parameter words between
 * calls, such as a start time, a step count or a loop count. The file also has the particle-burst
 * factory and update used by the scenes, and a builder for tracks cut from an image strip.
 */
#include "engine/apply_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/engine_clock.h"
#include "engine/entity.h"
#include "engine/game_kernel.h"

namespace engine {

int IsStepDue(ApplyParams* p, std::uint32_t now, std::int32_t clockMode) {
  return IsStepDue(p->lastStepTime, p->interval, now, clockMode) ? 1 : 0;
}

namespace {

// Pixels toward the target, e at most |distance|.
std::int32_t Toward(std::int32_t from, std::int32_t to, std::int32_t e) { return to > from ? from + e : from - e; }

std::int64_t Magnitude(std::int64_t v) { return v < 0 ? -v : v; }

// Acceleration is added first, then growth in thousandths, then the speed is capped at |maxSpeed|
// keeping its sign. Example: speed 500, acceleration 100 and growth 100 give 600, then 1100 * 600
// / 1000 = 660, and a maximum of 600 caps it to 600. The 64-bit result is clamped back into int32.
void UpdateSpeed(ApplyParams* p) {
  std::int64_t speed = p->Word(7);
  const std::int64_t maxSpeed = p->Word(8), accel = p->Word(9), growth = p->Word(10);
  if (accel) speed += accel;
  if (growth) speed = (growth + 1000) * speed / 1000;
  if (maxSpeed && Magnitude(maxSpeed) < Magnitude(speed)) speed = speed < 0 ? -maxSpeed : maxSpeed;
  p->Word(7) = static_cast<std::int32_t>(std::clamp<std::int64_t>(speed, INT32_MIN, INT32_MAX));
}

}  // namespace

int MoveStep(Entity* entity, ApplyParams* p, GameKernel*, std::uint32_t) {
  if (!entity) return 1;
  std::int32_t x = entity->GetX(), y = entity->GetY();
  const std::int32_t tx = p->Word(4), ty = p->Word(5);
  if (x == tx && y == ty) return 1;
  // Speed is in hundredths of a pixel, so a speed of 250 moves 2 pixels; integer division
  // truncates.
  const std::int64_t e = p->Word(7) / 100;
  const std::int64_t dx = std::int64_t{tx} - x, dy = std::int64_t{ty} - y;
  if (x != tx) {
    // A purely horizontal move steps by e. Any other move follows the straight line, with each
    // component scaled by e / d. From (0,0) to (30,40) with e = 10, d = 50, so x gains 6 and y
    // gains 8. When e reaches d, the entity snaps to the target.
    if (y == ty && e < Magnitude(dx)) {
      x = Toward(x, tx, static_cast<std::int32_t>(e));
    } else {
      auto d = static_cast<std::int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      if (e < d) {
        x += RoundAway(static_cast<double>(e * dx) / static_cast<double>(d));
        y += RoundAway(static_cast<double>(e * dy) / static_cast<double>(d));
      } else {
        x = tx;
        y = ty;
      }
    }
  } else if (e < Magnitude(dy)) {
    y = Toward(y, ty, static_cast<std::int32_t>(e));
  } else {
    y = ty;
  }
  entity->MoveTo(x, y);
  entity->Commit();
  // The speed changes only after this move, so the new speed takes effect from the next step.
  UpdateSpeed(p);
  return 0;
}

int FadeStep(Entity* entity, ApplyParams* p, GameKernel*, std::uint32_t) {
  if (!entity) return 1;
  const double a = entity->GetAlpha(), target = p->Word(8) / 100.0;
  const std::int32_t s = p->Word(7);
  // The fade is done once alpha is at or past the target in the direction of the step; it is then
  // set exactly to the target.
  if ((a <= target && s < 0) || (a >= target && s > 0)) {
    entity->SetAlpha(target);
    entity->Commit();
    return 1;
  }
  if (s == 0) return 1;
  // Alpha moves by s / 100 and is clamped to the target. For example, alpha 0.5 with s = 20 and a
  // target of 100 gives 0.7.
  double g = a + s / 100.0;
  entity->SetAlpha(s > 0 ? std::min(g, target) : std::max(g, target));
  entity->Commit();
  return 0;
}

namespace {
std::int32_t StepToward(std::int32_t value, std::int32_t target, std::int32_t step) {
  // The sum is taken in 64 bits, so it cannot overflow before it is clamped to the target.
  std::int64_t next = std::int64_t{value} + step;
  return static_cast<std::int32_t>(step > 0 ? std::min<std::int64_t>(next, target)
                                            : std::max<std::int64_t>(next, target));
}
}  // namespace

int ResizeStep(Entity* entity, ApplyParams* p, GameKernel*, std::uint32_t) {
  if (!entity) return 1;
  const std::int32_t tw = p->Word(7), th = p->Word(8);
  if (entity->GetWidth() == tw && entity->GetHeight() == th) return 1;
  entity->SetSize(StepToward(entity->GetWidth(), tw, p->Word(9)), StepToward(entity->GetHeight(), th, p->Word(10)));
  entity->Commit();
  return 0;
}

int WaitStep(Entity*, ApplyParams* p, GameKernel*, std::uint32_t now) {
  // On the first call the current time is stored in word 7 and marked with word 6. Unsigned
  // subtraction keeps the elapsed time right across a clock wrap.
  if (!p->Word(6)) {
    p->Word(6) = 1;
    p->Word(7) = static_cast<std::int32_t>(now);
  }
  return now - static_cast<std::uint32_t>(p->Word(7)) >= static_cast<std::uint32_t>(p->value) ? 1 : 0;
}

int StepDoneAtOnce(Entity*, ApplyParams*, GameKernel*, std::uint32_t) { return 1; }

int RepeatMessageStep(Entity*, ApplyParams* p, GameKernel* kernel, std::uint32_t) {
  if (p->value <= 0) return 1;
  // Posts once per step while the count is positive. A count of 3 posts three times and ends on
  // the fourth call, and the message code is cleared at the third post.
  --p->value;
  // Every post carries the same data, so it stays its creator's: delivery never frees it.
  if (kernel) kernel->PostBorrowedMessage(p->completion);
  if (p->value == 0) p->completion.code = 0;
  return 0;
}

namespace {

// Mode 0: loop. Returns 1 when done, 0 to continue with the time-based frame, -1 when
// the step must end without choosing a frame.
int LoopMode(FrameAnimationKind& anim, ApplyParams* p, std::uint32_t now) {
  if (!anim.HasImage()) return 1;
  // A nonzero value is a time limit: once the elapsed time exceeds it, the last frame is shown and
  // the loop ends.
  if (p->value != 0 && static_cast<std::uint32_t>(p->value) < now - p->startTime) {
    anim.SetFrame(anim.GetFrameCount() - 1);
    return 1;
  }
  // Word 8 counts loops. It drops each time the last frame is current, and the loop ends when it
  // was 1; a negative count never ends.
  if (anim.GetCurrentFrame() == anim.GetFrameCount() - 1 && p->Word(8) >= 0) {
    std::int32_t was = p->Word(8)--;
    if (was == 1) return 1;
  }
  return 0;
}

}  // namespace

int FrameAnimationStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now) {
  auto* anim = entity ? dynamic_cast<FrameAnimationKind*>(KindContent::FromData(entity->GetKindData())) : nullptr;
  if (!anim) return 1;
  // The start time is taken on the request's first step, and word 6 counts the steps.
  if (p->Word(6) == 0) p->startTime = now;
  ++p->Word(6);
  // Mode 1 advances one frame per step for word 8 steps. Mode 2 records the elapsed time in value
  // and ends once it exceeds a non-negative word 8. Mode 3 shows the frame in word 8's low 16 bits
  // and ends. Mode 0 and any other mode fall through to the time-based frame.
  switch (p->Word(7)) {
    case 1:
      if (p->Word(8) <= 0) return 1;
      --p->Word(8);
      p->interval = anim->NextFrame();
      return p->Word(8) == 0 ? 1 : 0;
    case 2:
      p->value = static_cast<std::int32_t>(now - p->startTime);
      if (p->Word(8) >= 0 && static_cast<std::uint32_t>(p->Word(8)) < now - p->startTime) return 1;
      break;
    case 3:
      anim->SetFrame(p->Word(8) & 0xFFFF);
      return 1;
    case 0:
      if (LoopMode(*anim, p, now)) return 1;
      break;
    default:
      break;
  }
  // No frame is chosen at zero elapsed time.
  if (now == p->startTime) return 0;
  std::uint32_t interval = anim->SetFrameByTime(now - p->startTime);
  // When the animation reports no next change, the kernel's frame interval is used, or 40 ms
  // without a kernel.
  p->interval = interval ? interval : (kernel ? kernel->GetFrameInterval() : 40);
  return 0;
}

int ParticleStep(Entity* entity, ApplyParams*, GameKernel*, std::uint32_t now) {
  auto* emitter = entity ? dynamic_cast<ParticleEmitterKind*>(KindContent::FromData(entity->GetKindData())) : nullptr;
  if (!emitter) return 1;
  // A stopped emitter keeps the request waiting without updating.
  if (!emitter->IsRunning()) return 0;
  // The finished flag set on one step is seen on the next. Both flags are cleared so the emitter
  // can run again, and the request ends.
  if (emitter->IsFinished()) {
    emitter->SetRunning(false);
    emitter->SetFinished(false);
    return 1;
  }
  emitter->Update(now);
  if (emitter->AliveCount() == 0 && emitter->RemainingToEmit() == 0) emitter->SetFinished(true);
  return 0;
}

namespace {
// A zero or negative range would divide by zero; it draws from a range of one.
std::int32_t Range(std::int32_t range) { return range > 0 ? range : 1; }
// The range must be positive; Range and the callers' checks ensure this.
std::int32_t Draw(std::int32_t range) { return std::rand() % range; }
}  // namespace

Particle* BurstParticleFactory(const BurstParams* params) {
  const BurstParams p = params ? *params : BurstParams{};
  auto* particle = new Particle();
  particle->alpha = 1.0;
  // Life lies from 1 to lifeRange.
  particle->life = static_cast<std::uint32_t>(Draw(Range(p.lifeRange)) + 1);
  // The offset is centred on zero: a spread of 10 gives -5 to 4. A spread of zero or less leaves
  // the default.
  if (p.spreadX > 0) particle->baseX = Draw(p.spreadX) - p.spreadX / 2;
  if (p.spreadY > 0) particle->baseY = Draw(p.spreadY) - p.spreadY / 2;
  if (p.speedRange > 0) particle->motion[0] = Draw(p.speedRange) + 1;
  if (p.accelRange > 0) particle->motion[1] = Draw(p.accelRange) + 1;
  return particle;
}

int BurstParticleUpdate(Particle* particle, const BurstParams* params) {
  if (!particle) return 0;
  const std::int32_t lifeRange = params ? Range(params->lifeRange) : 100;
  // Acceleration is added to the speed, and the speed is then taken from dy, which raises the
  // particle.
  particle->motion[0] += particle->motion[1];
  particle->dy -= particle->motion[0];
  const std::uint32_t life = particle->life;
  particle->life = life - 1;
  // Alpha is the life before this step over lifeRange: life 50 of 100 gives 0.5. Without params
  // the range is 100.
  particle->alpha = static_cast<double>(life) / lifeRange;
  // Returns 0 on the step where the life was 1.
  return life != 1 ? 1 : 0;
}

void BuildStripTrack(TrackSegment* segment, std::uint32_t n, std::uint32_t imageId, std::int32_t step,
                     std::int32_t height, std::uint32_t duration) {
  if (!segment) return;
  segment->sourceWidth = step;
  segment->sourceHeight = height;
  // Existing keys are freed before the segment is rebuilt. A count of 0 leaves no keys.
  FreeTrackKeys(*segment);
  segment->keys = n ? new TrackKey[n] : nullptr;
  segment->keyCount = n;
  segment->totalDuration = 0;
  segment->reserved = 0;
  segment->next = nullptr;
  for (std::uint32_t i = 0; i < n; ++i)
    segment->keys[i] = {imageId, static_cast<std::int32_t>(static_cast<std::int64_t>(step) * i), 0, duration};
}

}  // namespace engine
