// The engine's built-in Apply step functions. Each returns nonzero when its request is
// done. The words of ApplyParams they read are fixed by position:
//   MoveStep            4 target x, 5 target y, 7 speed (1/100 px a step, changed),
//                       8 maximum speed, 9 acceleration, 10 growth (1/1000 a step)
//   FadeStep            7 alpha step (1/100, signed), 8 target alpha (1/100)
//   ResizeStep          7 target width, 8 target height, 9 width step, 10 height step
//   WaitStep            1 delay (ms), 6 started flag, 7 start time
//   FrameAnimationStep  1 time limit / elapsed, 2 start time, 3 interval (rewritten),
//                       6 step count, 7 mode, 8 mode parameter
//   RepeatMessageStep   1 remaining count, 19..21 the message (its data stays the
//                       creator's: each post is delivered without freeing it)
#pragma once

#include <cstdint>

#include "engine/apply.h"
#include "engine/entity.h"
#include "engine/kind_content.h"
#include "engine/kind_records.h"

namespace engine {

// What FrameAnimationStep needs of a frame animation's kind data. The kind data of a
// BIT_SINGLE entity is stored as a FrameAnimationKind*.
class FrameAnimationKind : public KindContent {
 public:
  FrameAnimationKind() : KindContent(BIT_SINGLE) {}
  virtual bool HasImage() const = 0;
  virtual int GetFrameCount() const = 0;
  virtual int GetCurrentFrame() const = 0;
  // Advances one frame; the new frame's duration in ms.
  virtual std::uint32_t NextFrame() = 0;
  virtual void SetFrame(int frame) = 0;
  // Shows the frame for this elapsed time; the ms to the next change, 0 when none.
  virtual std::uint32_t SetFrameByTime(std::uint32_t elapsed) = 0;
};

// What ParticleStep needs of a particle emitter's kind data (stored as ParticleEmitterKind*).
class ParticleEmitterKind : public KindContent {
 public:
  ParticleEmitterKind() : KindContent(KIND_PARTICLE_EMITTER) {}
  virtual bool IsRunning() const = 0;
  virtual void SetRunning(bool running) = 0;
  virtual bool IsFinished() const = 0;
  virtual void SetFinished(bool finished) = 0;
  virtual void Update(std::uint32_t now) = 0;
  virtual int AliveCount() const = 0;
  virtual int RemainingToEmit() const = 0;
};

int MoveStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);
int FadeStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);
int ResizeStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);
int WaitStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);
int StepDoneAtOnce(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);
int RepeatMessageStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);
int FrameAnimationStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);
int ParticleStep(Entity* entity, ApplyParams* p, GameKernel* kernel, std::uint32_t now);

// IsStepDue on a request's words 0 and 3 with the kernel clock's mode.
int IsStepDue(ApplyParams* p, std::uint32_t now, std::int32_t clockMode);

// Parameters of the scenes' particle bursts; without a record: 10, 10, 100, 10, 1.
struct BurstParams {
  std::int32_t spreadX = 10, spreadY = 10, lifeRange = 100, speedRange = 10, accelRange = 1;
};

// A new particle (delete frees it) with a random life, base offset, speed and
// acceleration drawn with std::rand, which the engine never seeds.
Particle* BurstParticleFactory(const BurstParams* params);
// Speeds the particle up and raises it; fades with its life. Nonzero while it lives.
int BurstParticleUpdate(Particle* particle, const BurstParams* params);

// N keys cut side by side from an image strip: key i = {image, step * i, 0, duration}.
void BuildStripTrack(TrackSegment* segment, std::uint32_t n, std::uint32_t imageId, std::int32_t step,
                     std::int32_t height, std::uint32_t duration);

}  // namespace engine
