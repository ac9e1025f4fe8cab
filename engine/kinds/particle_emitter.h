// Kind 0x10000: a picture copied from an image, drawn once per live particle. A factory
// callback makes particles, an update callback moves and fades them; the particle step
// emits and updates them on the Apply clock and asks the canvas to redraw their area.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/apply_steps.h"
#include "engine/engine_clock.h"
#include "engine/entity.h"
#include "engine/layer_content.h"

namespace engine {

// The parameter record is allocated with NewMessageData; the emitter owns and frees it.
using ParticleFactoryFn = Particle* (*)(const void* params);
// Nonzero while the particle lives.
using ParticleUpdateFn = int (*)(Particle* particle, const void* params);

// All zero but alpha 1.0, life 100, motion words -5..4 each and an extra word 0..19.
Particle* DefaultParticleFactory(const void* params);
// Moves by the motion words, alpha := life before the step / 100; lives while that life
// was not 1.
int DefaultParticleUpdate(Particle* particle, const void* params);
// The scene's bursts (BurstParams records) in the emitter's callback form.
Particle* BurstFactoryCallback(const void* params);
int BurstUpdateCallback(Particle* particle, const void* params);

class ParticleEmitter : public ParticleEmitterKind {
 public:
  static constexpr std::uint32_t kDefaultInterval = 10000;
  static constexpr std::uint32_t kNoInterval = 1000000;

  ParticleEmitter(Entity& owner, ImageSource* images, EngineClock& clock)
      : owner_(owner), images_(images), clock_(clock) {}
  ~ParticleEmitter() override;

  static ParticleEmitter* Of(Entity* entity);

  // The picture is the sub-rectangle cut to the image; false without such an image.
  bool Setup(std::uint32_t imageId, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  // Takes the record (or keeps the old one when none is given).
  void Configure(std::int32_t count, std::int32_t interval, void* params);
  void SetCallbacks(ParticleFactoryFn factory, ParticleUpdateFn update);

  bool IsRunning() const override { return running_; }
  void SetRunning(bool running) override;
  bool IsFinished() const override { return finished_; }
  void SetFinished(bool finished) override { finished_ = finished; }
  void Update(std::uint32_t now) override;
  int AliveCount() const override { return alive_; }
  int RemainingToEmit() const override { return toEmit_; }

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::uint32_t Interval() const { return interval_; }
  const Particle* FirstParticle() const { return first_; }

  bool Describe(std::uint32_t frameTime, ContentView& out) override;

 private:
  void FreeParticles();
  void Emit(std::uint32_t now);
  void CopyPicture(const ImageRecord& image, std::int32_t x, std::int32_t y);

  Entity& owner_;
  ImageSource* images_;
  EngineClock& clock_;
  std::int32_t width_ = 0, height_ = 0;
  int alive_ = 0;
  std::vector<std::uint8_t> pixels_;
  Particle* first_ = nullptr;
  Particle* last_ = nullptr;
  void* params_ = nullptr;
  ParticleFactoryFn factory_ = DefaultParticleFactory;
  ParticleUpdateFn update_ = DefaultParticleUpdate;
  bool running_ = false, finished_ = false;
  std::int32_t toEmit_ = 0;
  std::uint32_t interval_ = kDefaultInterval;
  std::uint32_t lastEmission_ = 0;
  int layer_ = 0;
  std::uint32_t imageFlags_ = 0;
};

}  // namespace engine
